// The serial service's stamp of when a burst of input began: the first read after a quiet
// gap on the line, where a late read that brings the bytes of a busy spell is no gap.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/VirtualLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"
#include "platform/serial/SerialPort.h"

using namespace tolvane::platform;

namespace {

struct Read {
    std::int64_t atMs;  // when the bytes come (loop ms from the start)
    std::size_t bytes;
    std::int64_t burstStartMs;  // the stamp afterwards (from the start)
    const char* why;
};

class SerialBurst : public ::testing::TestWithParam<std::pair<const char*, std::vector<Read>>> {};

TEST_P(SerialBurst, TheFirstReadAfterAQuietGapStartsABurst) {
    VirtualLoop loop;
    const std::int64_t t0 = loop.monotonicMs();
    ScriptedSerialPorts ports(loop);
    ports.device(3);
    auto port = ports.createPort();
    ASSERT_TRUE(port->setCommPort(3));
    ASSERT_TRUE(port->setSettings(GetParam().first));
    port->setStampClock([&] { return loop.monotonicMs(); });
    port->setOnData([&] { port->readAll(); });
    ASSERT_TRUE(port->open());
    EXPECT_EQ(port->burstStartMs(), -1);
    for (const Read& r : GetParam().second) {
        loop.advance(t0 + r.atMs - loop.monotonicMs());
        ports.send(3, std::string(r.bytes, 'x'));
        loop.processEvents();
        EXPECT_EQ(port->burstStartMs() - t0, r.burstStartMs) << r.why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SerialBurst,
    ::testing::Values(
        // 4800 bit/s: a character is 2.08 ms; a gap is more than 20 ms.
        std::make_pair("4800,N,8,1",
                       std::vector<Read>{
                           {0, 10, 0, "the first read starts a burst"},
                           {5, 2, 0, "bytes at the line's pace"},
                           {100, 40, 0, "a late read with the 40 bytes of a busy spell"},
                           {160, 1, 160, "a read after a quiet 60 ms"},
                           {1000, 1, 1000, "the next second's burst"},
                           {1019, 1, 1000, "19 ms: no gap"},
                           {1040, 1, 1040, "21 ms: a gap"},
                       }),
        // 1200 bit/s: four characters (33 ms) make the gap.
        std::make_pair("1200,N,8,1", std::vector<Read>{
                                         {0, 1, 0, "the first read starts a burst"},
                                         {30, 1, 0, "30 ms is under four characters"},
                                         {70, 1, 70, "40 ms is over four characters"},
                                     })));

}  // namespace
