/*
 * Checks the reading of "speed,parity,data,stop" texts, then the rules a port object keeps, with
 * scripted ports in place of devices. parse() gives either settings or a reason; setSettings()
 * turns a refusal into a result with a code and leaves the old settings standing. Scripted devices
 * must be declared with device(n) before a port can open them, and their input arrives when the
 * virtual loop processes events.
 */
#include <gtest/gtest.h>

#include "platform/loop/VirtualLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"
#include "platform/serial/SerialPort.h"

using namespace tolvane::platform;

namespace {

// canonical is what text() must give back for the settings read from text: spaces gone and the
// parity letter in upper case, so " 38400 , M , 6 , 2 " becomes "38400,M,6,2".
struct GoodCase {
    const char* text;
    const char* canonical;
    std::int32_t speed;
    Parity parity;
    int dataBits;
    StopBits stopBits;
};

TEST(SerialSettings, ReadsWellFormedTexts) {
    const GoodCase cases[] = {
        {"4800,N,8,1", "4800,N,8,1", 4800, Parity::None, 8, StopBits::One},
        {"9600,E,7,1", "9600,E,7,1", 9600, Parity::Even, 7, StopBits::One},
        {"1200,o,5,1.5", "1200,O,5,1.5", 1200, Parity::Odd, 5, StopBits::OneAndHalf},
        {" 38400 , M , 6 , 2 ", "38400,M,6,2", 38400, Parity::Mark, 6, StopBits::Two},
        {"115200,s,8,2", "115200,S,8,2", 115200, Parity::Space, 8, StopBits::Two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled by parse() on a refusal, and shown if a text that should be read is not.
        std::string why;
        auto s = SerialSettings::parse(c.text, &why);
        ASSERT_TRUE(s) << why;
        EXPECT_EQ(s->speed, c.speed);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.dataBits);
        EXPECT_EQ(s->stopBits, c.stopBits);
        EXPECT_EQ(s->text(), c.canonical);
    }
}

TEST(SerialSettings, RefusesMalformedTextsAndSaysWhy) {
    // mentions is a fragment of the reason, which shows that the right part was blamed.
    // "4800,,8,1" still has four parts, so its empty parity is at fault and not the count. Stop
    // bits "1.0" are refused although "1.5" is a valid text.
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"", "four parts"},          {"4800,N,8", "four parts"},  {"4800,N,8,1,1", "four parts"},
        {"fast,N,8,1", "speed"},     {"-4800,N,8,1", "speed"},    {"0,N,8,1", "speed"},
        {"48.00,N,8,1", "speed"},    {"99999999,N,8,1", "speed"}, {"4800,X,8,1", "parity"},
        {"4800,NO,8,1", "parity"},   {"4800,,8,1", "parity"},     {"4800,N,4,1", "data bits"},
        {"4800,N,9,1", "data bits"}, {"4800,N,8,3", "stop bits"}, {"4800,N,8,1.0", "stop bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(SerialSettings::parse(c.text, &why));
        EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
    }
}

TEST(SerialPort, InvalidValuesFailWithError380AndKeepTheOldSettings) {
    VirtualLoop loop;
    ScriptedSerialPorts ports(loop);
    auto port = ports.createPort();
    ASSERT_TRUE(port->setSettings("4800,N,8,1"));
    // Without commas the whole text is a single part.
    const SerialResult bad = port->setSettings("4800;N;8;1");
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.failure, SerialFailure::InvalidValue);
    EXPECT_EQ(bad.code, 380);
    EXPECT_EQ(port->settingsText(), "4800,N,8,1");

    // 3 is the highest value taken; 4 and -1 fail, and the 3 set here stays in force.
    EXPECT_TRUE(port->setHandshaking(3));
    const SerialResult badHs = port->setHandshaking(4);
    EXPECT_EQ(badHs.code, 380);
    EXPECT_EQ(port->handshaking(), 3);
    EXPECT_EQ(port->setHandshaking(-1).code, 380);
}

TEST(SerialPort, PortNumbersAreOneToTwentyAndFixedWhileOpen) {
    VirtualLoop loop;
    ScriptedSerialPorts ports(loop);
    ports.device(2);
    auto port = ports.createPort();
    // A number out of range is refused when it is set, before any open.
    EXPECT_EQ(port->setCommPort(0).code, 8002);
    EXPECT_EQ(port->setCommPort(21).code, 8002);
    ASSERT_TRUE(port->setCommPort(2));
    ASSERT_TRUE(port->open());
    EXPECT_EQ(port->setCommPort(3).failure, SerialFailure::AlreadyOpen);
    EXPECT_TRUE(port->setCommPort(2));  // the same number is fine
    port->close();
    // No device 3 is declared, yet the number is accepted: whether a device exists is decided by
    // open().
    EXPECT_TRUE(port->setCommPort(3));
}

TEST(ScriptedSerialPorts, DeliversThroughTheLoopAndKeepsPortsExclusive) {
    VirtualLoop loop;
    ScriptedSerialPorts ports(loop);
    // device() gives access to the scripted device, so the script is set before a port opens it.
    // The greeting is queued by the open and read after the loop has run.
    ports.device(1).greeting = "hello";
    ports.device(2).inUse = true;
    auto a = ports.createPort();
    auto b = ports.createPort();
    int arrivals = 0;
    a->setOnData([&] { ++arrivals; });
    a->setCommPort(1);
    ASSERT_TRUE(a->open());
    EXPECT_EQ(a->bytesWaiting(), 0u);  // not before the loop runs
    loop.processEvents();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(a->readAll(), "hello");
    EXPECT_EQ(a->readAll(), "");

    b->setCommPort(1);
    // Three reasons to fail: device 1 is held by a, device 2 is marked as in use, and device 3 was
    // never declared. After a failed open the port is still closed, so its number can be changed.
    EXPECT_EQ(b->open().failure, SerialFailure::InUse);
    b->setCommPort(2);
    EXPECT_EQ(b->open().failure, SerialFailure::InUse);
    b->setCommPort(3);
    EXPECT_EQ(b->open().failure, SerialFailure::Absent);

    EXPECT_EQ(b->write("x").failure, SerialFailure::NotOpen);
    EXPECT_TRUE(a->write("$PSRF103*00\r\n"));
    EXPECT_EQ(ports.device(1).written, "$PSRF103*00\r\n");

    // Bytes sent to a port that closes before the loop runs are lost.
    ports.send(1, "late");
    a->close();
    loop.processEvents();
    EXPECT_EQ(arrivals, 1);
}

}  // namespace
