// The Linux serial ports against real pseudo-terminals.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "platform/loop/VirtualLoop.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/serial/PseudoTerminal.h"

using namespace tolvane::platform;
namespace fs = std::filesystem;

namespace {

// Joins a pseudo-terminal to a private folder of COMn links, so that a port opened by number
// reaches a device the test controls from the other end. Ports are created in the test bodies and
// therefore go away before the terminal and the loop they use.
class SerialPty : public ::testing::Test {
  protected:
    void SetUp() override {
        // An invalid QTemporaryDir has an empty path, which would turn portsDir_ into "/ports", so
        // the test stops here.
        ASSERT_TRUE(dir_.isValid());
        // The folder is named but not created here; a test may run without it until it makes a
        // link.
        portsDir_ = dir_.path().toStdString() + "/ports";
        ASSERT_TRUE(pty_.ok()) << pty_.error();
    }
    // Makes COMn a link to a path that does not exist.
    void linkNowhere(int n) {
        fs::create_directories(portsDir_);
        // A symlink can be made without its target. The call throws if COMn already exists, so use
        // a number once per test.
        fs::create_symlink(portsDir_ + "/nothing-here", portsDir_ + "/COM" + std::to_string(n));
    }

    QTemporaryDir dir_;
    std::string portsDir_;
    PseudoTerminal pty_;
    VirtualLoop loop_;
};

// Three ranges, checked at both ends: 1 to 4 give ttyS(n-1), 5 to 12 ttyUSB(n-5), 13 to 20
// ttyACM(n-13). COM12, for example, is ttyUSB7. Numbers outside give an empty path.
TEST(LinuxSerialPorts, DefaultTableMapsComNumbersToDevices) {
    const struct {
        int port;
        const char* device;
    } cases[] = {{1, "/dev/ttyS0"},
                 {4, "/dev/ttyS3"},
                 {5, "/dev/ttyUSB0"},
                 {12, "/dev/ttyUSB7"},
                 {13, "/dev/ttyACM0"},
                 {20, "/dev/ttyACM7"},
                 {0, ""},
                 {21, ""},
                 {-1, ""}};
    // With no links folder nothing can override the table, so devicePath() must agree with
    // defaultDevice().
    LinuxSerialPorts ports("/nonexistent/ports");
    for (const auto& c : cases) {
        EXPECT_EQ(LinuxSerialPorts::defaultDevice(c.port), c.device) << c.port;
        EXPECT_EQ(ports.devicePath(c.port), c.device) << c.port;
    }
}

TEST(LinuxSerialPorts, LinksLiveInTheUsersConfigFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);  // the test main gives every test program its own
    LinuxSerialPorts ports;
    EXPECT_EQ(ports.portsDir(), std::string(xdg) + "/TOLVANEGPSTime/ports");
}

TEST_F(SerialPty, ALinkNamesTheDeviceAndADanglingLinkMakesThePortAbsent) {
    LinuxSerialPorts ports(portsDir_);
    ASSERT_TRUE(pty_.linkAs(portsDir_, 3));
    linkNowhere(4);
    // Both sides are resolved, so the check holds whether devicePath() gives the link or its
    // target.
    EXPECT_EQ(fs::canonical(ports.devicePath(3)), fs::canonical(pty_.devicePath()));
    EXPECT_TRUE(ports.exists(3));
    EXPECT_FALSE(ports.exists(4));  // the link wins over /dev/ttyS3, and points nowhere
    EXPECT_FALSE(ports.exists(0));
    EXPECT_FALSE(ports.exists(21));

    auto port = ports.createPort();
    port->setCommPort(4);
    const SerialResult r = port->open();
    EXPECT_EQ(r.failure, SerialFailure::Absent);
    // The same code that setCommPort() gives for a number out of range; the failure value says
    // more than the code.
    EXPECT_EQ(r.code, 8002);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SerialPty, OpensReadsAndWritesThroughThePseudoTerminal) {
    LinuxSerialPorts ports(portsDir_);
    ASSERT_TRUE(pty_.linkAs(portsDir_, 7));
    auto port = ports.createPort();
    int arrivals = 0;
    // Counts without reading, so the bytes are still waiting when bytesWaiting() is checked.
    port->setOnData([&] { ++arrivals; });
    ASSERT_TRUE(port->setCommPort(7));
    ASSERT_TRUE(port->setSettings("4800,N,8,1"));
    const SerialResult r = port->open();
    ASSERT_TRUE(r) << r.message;
    EXPECT_TRUE(port->open());  // again: no change

    ASSERT_TRUE(pty_.send("$GPGGA,1*00\r\n"));
    loop_.processEvents();
    // At least one, because the terminal may hand the bytes over in several pieces.
    EXPECT_GE(arrivals, 1);
    // Eleven characters plus CR and LF; a line setting that translated or dropped either would
    // change the text read next.
    EXPECT_EQ(port->bytesWaiting(), 13u);
    EXPECT_EQ(port->readAll(), "$GPGGA,1*00\r\n");  // raw: CR LF kept as they came
    EXPECT_EQ(port->bytesWaiting(), 0u);

    ASSERT_TRUE(port->write("$PSRF103,01,00,01,01*24\r\n"));
    EXPECT_EQ(pty_.received(2000), "$PSRF103,01,00,01,01*24\r\n");

    port->close();
    port->close();  // harmless
    EXPECT_FALSE(port->isOpen());
    // On a closed port a read gives an empty string, while a write reports NotOpen.
    EXPECT_EQ(port->readAll(), "");
    EXPECT_EQ(port->write("x").failure, SerialFailure::NotOpen);
}

TEST_F(SerialPty, SettingsReachTheDeviceAtOpenAndWhileOpen) {
    LinuxSerialPorts ports(portsDir_);
    ASSERT_TRUE(pty_.linkAs(portsDir_, 1));
    auto port = ports.createPort();
    port->setCommPort(1);
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is told; speed and stop
    // bits it takes.
    const char* texts[] = {"1200,N,8,1",  "2400,N,8,2",  "4800,N,8,1", "9600,N,8,1",
                           "19200,N,8,2", "38400,N,8,1", "57600,N,8,1"};
    // Set while closed, so open() has to carry it to the device.
    port->setSettings(texts[0]);
    ASSERT_TRUE(port->open());
    EXPECT_EQ(pty_.lineSettings(), texts[0]);
    // Starts again with the text already in force, which must succeed as well.
    for (const char* t : texts) {
        const SerialResult r = port->setSettings(t);
        ASSERT_TRUE(r) << t << ": " << r.message;
        EXPECT_EQ(pty_.lineSettings(), t);
    }
    // A malformed text changes nothing on the open line.
    EXPECT_FALSE(port->setSettings("4800,N,8"));
    EXPECT_EQ(pty_.lineSettings(), "57600,N,8,1");
    // Settings the device refuses are reported, and the line keeps its old ones.
    const SerialResult refused = port->setSettings("4800,E,7,1");
    EXPECT_EQ(refused.failure, SerialFailure::IoError);
    EXPECT_EQ(port->settingsText(), "57600,N,8,1");
    EXPECT_EQ(pty_.lineSettings(), "57600,N,8,1");
    EXPECT_TRUE(port->isOpen());
}

TEST_F(SerialPty, ADeviceHeldByAnotherProgramIsInUseNotAbsent) {
    LinuxSerialPorts ports(portsDir_);
    ASSERT_TRUE(pty_.linkAs(portsDir_, 2));
    ASSERT_TRUE(pty_.holdExclusively());
    auto port = ports.createPort();
    port->setCommPort(2);
    const SerialResult r = port->open();
    EXPECT_EQ(r.failure, SerialFailure::InUse) << r.message;
    EXPECT_EQ(r.code, 8010);
    EXPECT_FALSE(port->isOpen());

    pty_.release();
    // The same object tries again without being set up anew, so a failed open must leave it closed
    // and usable.
    const SerialResult again = port->open();
    EXPECT_TRUE(again) << again.message;
}

TEST_F(SerialPty, TwoPortObjectsCannotShareOneDeviceEvenUnderTwoNames) {
    LinuxSerialPorts ports(portsDir_);
    // Two numbers lead to one device, so the exclusion has to work on the device and not on the
    // COM number.
    ASSERT_TRUE(pty_.linkAs(portsDir_, 2));
    ASSERT_TRUE(pty_.linkAs(portsDir_, 9));
    auto a = ports.createPort();
    auto b = ports.createPort();
    a->setCommPort(2);
    b->setCommPort(9);
    ASSERT_TRUE(a->open());
    EXPECT_EQ(b->open().failure, SerialFailure::InUse);
    a->close();
    // The port that was refused opens as soon as the first one lets go.
    EXPECT_TRUE(b->open());
}

TEST_F(SerialPty, AReceiverThatGoesAwayClosesThePortAndSaysSo) {
    LinuxSerialPorts ports(portsDir_);
    ASSERT_TRUE(pty_.linkAs(portsDir_, 5));
    auto port = ports.createPort();
    std::vector<SerialResult> errors;
    port->setOnError([&](const SerialResult& r) { errors.push_back(r); });
    port->setCommPort(5);
    ASSERT_TRUE(port->open());
    pty_.hangUp();
    // The hang-up reaches the port on the loop; a few rounds at most.
    for (int i = 0; i < 100 && port->isOpen(); ++i) {
        // The hang-up is noticed only while events are processed. The bound on the rounds turns a
        // missed hang-up into a failed check instead of an endless wait.
        loop_.processEvents();
        loop_.blockFor(10);
    }
    EXPECT_FALSE(port->isOpen());
    // One hang-up gives exactly one report, however many rounds ran. It is an ASSERT because
    // errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].failure, SerialFailure::IoError);
    EXPECT_NE(errors[0].message.find("COM5"), std::string::npos) << errors[0].message;
}

}  // namespace
