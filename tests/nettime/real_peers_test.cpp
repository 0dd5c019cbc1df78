// The network time sources against real servers on loopback: chronyd -x serving SNTP on
// 127.0.0.1:123 and openbsd-inetd's internal TIME service on 127.0.0.1:37, each started and
// stopped by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "NetTestSupport.h"
#include "nettime/NetTimeProtocol.h"
#include "nettime/SNTPClient.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/net/QtNetwork.h"
#include "platform/ui/RuntimeError.h"
#include "support/Peers.h"

using namespace tolvane;
using namespace tolvane::nettime;
using namespace tolvane::platform;
using tolvane::testing::pumpUntil;

namespace {

// The machine's real clock now, as a date value (read only).
DateValue machineNowUtc() {
    // The count is whole milliseconds since 1970, so the result is finer than the one-second
    // tolerance it is compared with.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Day 25569 is 1970-01-01 in a date value, and the fraction is the time of day: 43,200,000 ms
    // after the epoch gives 25569.5.
    return 25569.0 + static_cast<double>(ms) / 86'400'000.0;
}

}  // namespace

// Two kinds of time meet here: the exchange with chronyd takes real time, which pumpUntil waits
// out, while the blocking interval is counted on the virtual loop and passes only when the test
// advances it.
TEST(SntpClientAgainstChrony, TheResponseIsTheMachinesTime) {
    VirtualLoop loop;
    QtNetwork net;
    tolvane::testing::ChronyPeer chrony;
    ASSERT_TRUE(chrony.start(loop)) << chrony.why();

    SNTPClient client(loop, net);  // port 123
    client.setServer("127.0.0.1");
    std::vector<DateValue> times;
    int unblocked = 0;
    // Every answer is kept, so the second exchange is told from the first by the size of the list.
    client.Response = [&](DateValue utc, const std::string&) { times.push_back(utc); };
    client.Unblocked = [&] { ++unblocked; };

    client.Query();
    ASSERT_TRUE(pumpUntil(loop, [&] { return !times.empty(); })) << "no answer from chronyd";
    EXPECT_LE(std::fabs(secondsBetween(times[0], machineNowUtc())), 1.0);

    // The blocking interval holds against a real server too, and a second exchange works.
    EXPECT_THROW(client.Query(), ui::RuntimeError);
    // No real waiting: the virtual clock jumps by the whole interval, and Unblocked must have been
    // raised once before the next Query is allowed.
    loop.advance(SNTPClient::kBlockingIntervalMs);
    EXPECT_EQ(unblocked, 1);
    client.Query();
    ASSERT_TRUE(pumpUntil(loop, [&] { return times.size() == 2; }));
    EXPECT_LE(std::fabs(secondsBetween(times[1], machineNowUtc())), 1.0);
}

// The reply comes from an address, not from the name that was set, so this also shows that the
// client matches it against the resolved address.
TEST(SntpClientAgainstChrony, AServerNameReachesIt) {
    VirtualLoop loop;
    QtNetwork net;
    tolvane::testing::ChronyPeer chrony;
    ASSERT_TRUE(chrony.start(loop)) << chrony.why();
    SNTPClient client(loop, net);
    client.setServer("localhost");
    std::optional<DateValue> utc;
    client.Response = [&](DateValue v, const std::string&) { utc = v; };
    client.Query();
    ASSERT_TRUE(pumpUntil(loop, [&] { return utc.has_value(); }));
    EXPECT_LE(std::fabs(secondsBetween(*utc, machineNowUtc())), 1.0);
}

TEST(TimeProtocolAgainstInetd, TheFourBytesAreTheMachinesTime) {
    VirtualLoop loop;
    QtNetwork net;
    tolvane::testing::InetdTimePeer inetd;
    ASSERT_TRUE(inetd.start(loop)) << inetd.why();

    auto sock = net.createTcpSocket();
    // TCP may deliver the four bytes in pieces, so they are appended here and read only after the
    // connection has closed.
    std::vector<std::uint8_t> reply;
    bool closed = false;
    std::vector<NetError> errors;
    sock->onData(
        [&](const std::vector<std::uint8_t>& d) { reply.insert(reply.end(), d.begin(), d.end()); });
    sock->onPeerClosed([&] { closed = true; });
    sock->onError([&](const NetError& e) { errors.push_back(e); });
    // The handlers are set before connecting so that no early event is missed.
    sock->connectTo("127.0.0.1", kTimePort);
    // The peer's close marks the end of the reply. An error ends the wait too, so a refused
    // connection fails at once with its description.
    ASSERT_TRUE(pumpUntil(loop, [&] { return closed || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors[0].description;

    // No value means that the bytes were not a usable reply; the failure message then gives their
    // count.
    const auto seconds = timeReplySeconds(reply);
    ASSERT_TRUE(seconds.has_value()) << reply.size() << " bytes";
    const auto utc = timeReplyDateValue(*seconds);
    ASSERT_TRUE(utc.has_value());
    // Whole seconds, cut: at most a second behind.
    EXPECT_LE(std::fabs(secondsBetween(*utc, machineNowUtc())), 1.0);
}
