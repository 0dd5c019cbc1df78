/*
 * Drives SNTPClient through whole exchanges and checks what it sends, which replies it believes
 * and when it may query again. Most tests use a real UDP socket on loopback: Query sends a
 * request, the test's server reads it and answers to its sender, and the handlers in Events record
 * what the client raises. Network traffic needs real time, which the pump helpers give it, whereas
 * the blocking interval and the time-out run on the virtual loop and move only with advance. A
 * request must therefore be received before it can be answered, and the clock advanced before the
 * next Query. The later tests use a network double for socket errors and defaults, and cover saved
 * properties and the conversion to local time.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <memory>

#include "NetTestSupport.h"
#include "nettime/SNTPClient.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/net/QtNetwork.h"
#include "platform/ui/RuntimeError.h"
#include "support/CaseNames.h"
#include "support/Peers.h"

using namespace tolvane;
using namespace tolvane::nettime;
using namespace tolvane::platform;
using tolvane::testing::answering;
using tolvane::testing::pumpUntil;
using tolvane::testing::show;
using tolvane::testing::sntpReply;

namespace {

// Seconds since 1900, as NTP counts them. Less the 2,208,988,800 seconds from 1900 to 1970 this is
// Unix time 1,704,061,824.
constexpr std::uint32_t kExample = 3913050624u;  // 2023-12-31 22:30:24 UTC

// Records what a client raises, in order. The handlers keep a pointer to this object and a
// reference to the loop, so both must stay in place while the client can still raise events.
struct Events {
    std::vector<std::pair<DateValue, std::string>> responses;
    // Virtual milliseconds at each Unblocked, so that a test can check the exact instant as well
    // as the count.
    std::vector<std::int64_t> unblockedAt;
    void attach(SNTPClient& c, const VirtualLoop& loop) {
        c.Response = [this](DateValue v, const std::string& s) { responses.emplace_back(v, s); };
        c.Unblocked = [this, &loop] { unblockedAt.push_back(loop.monotonicMs()); };
    }
};

// Error 17 or 380 from Query, as the caller sees it; 0 when Query returned.
int queryError(SNTPClient& c, std::string* source = nullptr, std::string* text = nullptr) {
    // Only RuntimeError is turned into a number; another exception would go on to the test and
    // fail it. On success source and text keep what they held.
    try {
        c.Query();
        return 0;
    } catch (const ui::RuntimeError& e) {
        if (source) *source = e.source();
        if (text) *text = e.what();
        return e.number();
    }
}

// An SNTP server of the test's own on 127.0.0.1, with the client pointed at it.
class SntpClientTest : public ::testing::Test {
  protected:
    // The server binds first: port 0 lets the system pick a free port, and the client needs that
    // number when it is made.
    void SetUp() override {
        ASSERT_TRUE(server.bind(QHostAddress::LocalHost, 0));
        client = std::make_unique<SNTPClient>(loop, net, server.localPort());
        client->setServer("127.0.0.1");
        events.attach(*client, loop);
    }

    // Waits for the client's request at the server.
    QNetworkDatagram request() {
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. If
        // nothing came, the test is marked failed and gets an empty datagram.
        QNetworkDatagram d;
        EXPECT_TRUE(pumpUntil(loop, [&] { return server.hasPendingDatagrams(); }));
        if (server.hasPendingDatagrams()) d = server.receiveDatagram();
        return d;
    }

    // Answers a request from the server's own address and port, echoing its transmit
    // timestamp as a server does.
    void answer(const QNetworkDatagram& req, const QByteArray& bytes) {
        answerAsIs(req, answering(req.data(), bytes));
    }
    // Sends the bytes untouched, for replies that are spoiled on purpose; answer would write the
    // right originate timestamp back into them.
    void answerAsIs(const QNetworkDatagram& req, const QByteArray& bytes) {
        server.writeDatagram(bytes, req.senderAddress(), static_cast<quint16>(req.senderPort()));
    }

    // Pumps until the client has taken the reply (it stops waiting) or 10 s real pass.
    bool replyTaken() {
        // The wait also ends at the time-out, so the callers check the recorded responses as well.
        return pumpUntil(loop, [&] { return !client->awaitingReply(); });
    }

    // Pumps a little real time while nothing should happen.
    void settle() {
        // The condition is never true, so this runs for the full 150 ms of real time: long enough
        // for an unwanted datagram on loopback to show itself. The virtual clock stays where it
        // is.
        pumpUntil(
            loop, [] { return false; }, 150);
    }

    // Members are destroyed in reverse order, so the client goes before the loop and the network
    // it was built on.
    VirtualLoop loop;
    QtNetwork net;
    QUdpSocket server;
    std::unique_ptr<SNTPClient> client;
    Events events;
};

}  // namespace

// Two full rounds, because one request alone cannot show that the transmit timestamp changes from
// query to query.
TEST_F(SntpClientTest, SendsOneFortyEightByteRequestWithARandomTransmitTimestamp) {
    QByteArray transmits[2];
    for (QByteArray& transmit : transmits) {
        client->Query();
        EXPECT_TRUE(client->queryBlocked());
        const QNetworkDatagram req = request();
        ASSERT_EQ(req.data().size(), 48);
        // 0x1B is 00 011 011 in bits: no leap warning, version 3, mode 3 (client). The other 39
        // bytes before the transmit timestamp must be zero.
        QByteArray expected(40, '\0');
        expected[0] = 0x1B;
        EXPECT_EQ(req.data().left(40), expected);
        transmit = req.data().mid(40);
        EXPECT_NE(transmit, QByteArray(8, '\0'));
        // The first datagram has been taken from the queue by now, so whatever is pending after
        // this pause would be a second one.
        settle();
        EXPECT_FALSE(server.hasPendingDatagrams()) << "one datagram per query";
        answer(req, sntpReply(kExample));
        ASSERT_TRUE(replyTaken());
        // Without this the Query of the second round would be refused with error 17.
        loop.advance(4100);
    }
    EXPECT_NE(transmits[0], transmits[1]);
}

// The first query is still unanswered here, so the refusal comes from the wait itself and not from
// the interval after a reply.
TEST_F(SntpClientTest, ASecondQueryIsRefusedWithError17) {
    client->Query();
    std::string source, text;
    EXPECT_EQ(queryError(*client, &source, &text), 17);
    EXPECT_EQ(source, "SNTPClient");
    EXPECT_EQ(text, "Cannot perform requested operation, 4 seconds are required between queries");
    // Takes the first query's datagram away; otherwise the check below would find it and blame the
    // refused query.
    request();
    settle();
    EXPECT_FALSE(server.hasPendingDatagrams()) << "the refused query sent nothing";
}

TEST_F(SntpClientTest, AnEmptyServerIsError380AndChangesNothing) {
    client->setServer("");
    std::string source, text;
    EXPECT_EQ(queryError(*client, &source, &text), 380);
    EXPECT_EQ(source, "SNTPClient");
    EXPECT_EQ(text, "Invalid Server property value");
    // The server is checked before the client enters its blocked state, so the caller can set a
    // good name and query again at once.
    EXPECT_FALSE(client->queryBlocked());
    client->setServer("127.0.0.1");
    EXPECT_EQ(queryError(*client), 0);
}

TEST_F(SntpClientTest, AReplyRaisesResponseWithTheTransmitTimeAndSource) {
    client->Query();
    // The fraction counts in units of 1/2^32 second, so 0x80000000 is half a second and the
    // expected time ends in .500.
    answer(request(), sntpReply(kExample, 0x80000000u));
    ASSERT_TRUE(replyTaken());
    ASSERT_EQ(events.responses.size(), 1u);
    EXPECT_EQ(show(toCivil(events.responses[0].first)), "2023-12-31 22:30:24.500");
    EXPECT_EQ(events.responses[0].second, "GPS");
    EXPECT_TRUE(client->queryBlocked()) << "blocked until the interval has passed";
}

// The request goes out at 0 and the reply arrives at 3000, so the block ends at 7100. Were the
// interval counted from the request, it would end at 4100 and the query tried at 7000 would be let
// through.
TEST_F(SntpClientTest, TheBlockingIntervalIs4100MsFromTheReplysArrival) {
    client->Query();
    const QNetworkDatagram req = request();
    loop.advance(3000);  // the reply comes 3 s after the request
    answer(req, sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    // Pumping does not move the virtual clock, so this is still the moment at which the reply was
    // taken.
    const std::int64_t arrival = loop.monotonicMs();
    loop.advance(4000);
    EXPECT_EQ(queryError(*client), 17) << "4000 ms after the reply";
    EXPECT_TRUE(events.unblockedAt.empty());
    loop.advance(100);
    ASSERT_EQ(events.unblockedAt.size(), 1u);
    EXPECT_EQ(events.unblockedAt[0], arrival + 4100);
    EXPECT_FALSE(client->queryBlocked());
    EXPECT_EQ(queryError(*client), 0) << "4100 ms after the reply";
    // A return value of 0 shows only that nothing was raised; this shows that a new request was
    // really sent.
    EXPECT_EQ(request().data().size(), 48);
}

TEST_F(SntpClientTest, ADatagramFromAnotherPortIsDroppedAndTheWaitGoesOn) {
    client->Query();
    const QNetworkDatagram req = request();
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    // The datagram echoes the request correctly, so only its source port gives it away. Its time
    // differs from kExample, so a mix-up would show in the date checked below.
    stranger.writeDatagram(answering(req.data(), sntpReply(1234567890u)), req.senderAddress(),
                           static_cast<quint16>(req.senderPort()));
    settle();
    EXPECT_TRUE(events.responses.empty());
    EXPECT_TRUE(client->awaitingReply());
    answer(req, sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    ASSERT_EQ(events.responses.size(), 1u);
    EXPECT_EQ(show(toCivil(events.responses[0].first)), "2023-12-31 22:30:24.000");
}

TEST_F(SntpClientTest, ADatagramFromAnotherAddressIsDroppedEvenFromTheServersPort) {
    client->Query();
    const QNetworkDatagram req = request();
    QUdpSocket impostor;  // 127.0.0.2, the server's port number
    ASSERT_TRUE(impostor.bind(QHostAddress("127.0.0.2"), server.localPort()));
    impostor.writeDatagram(answering(req.data(), sntpReply(1234567890u)), req.senderAddress(),
                           static_cast<quint16>(req.senderPort()));
    settle();
    EXPECT_TRUE(events.responses.empty());
    EXPECT_TRUE(client->awaitingReply());
    answer(req, sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    EXPECT_EQ(events.responses.size(), 1u);
}

struct SizeCase {
    int size;
    const char* expected;  // nullptr: no Response
};

// GoogleTest finds this through the type's namespace and prints the size instead of raw bytes when
// a case fails.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.size << " bytes";
}

class SntpReplySizes : public SntpClientTest, public ::testing::WithParamInterface<SizeCase> {};

// A reply too short to carry a transmit time is no answer: the wait goes on.
TEST_P(SntpReplySizes, OnlyAReplyWithATimeEndsTheWaitAndIsAResponse) {
    client->Query();
    // The transmit time fills bytes 40 to 47, seconds first and then the fraction, so the length
    // decides how much of it arrives.
    answer(request(), sntpReply(kExample, 0x80000000u, static_cast<std::size_t>(GetParam().size)));
    if (GetParam().expected) {
        ASSERT_TRUE(replyTaken());
        ASSERT_EQ(events.responses.size(), 1u);
        EXPECT_EQ(show(toCivil(events.responses[0].first)), GetParam().expected);
        loop.advance(4100);
    } else {
        settle();
        EXPECT_TRUE(client->awaitingReply());
        EXPECT_TRUE(events.responses.empty());
        // With no usable reply only the time-out can lift the block. Both branches thus end in the
        // same state: one Unblocked and a client ready to query.
        loop.advance(SNTPClient::kReplyTimeoutMs);
    }
    EXPECT_EQ(events.unblockedAt.size(), 1u);
    EXPECT_FALSE(client->queryBlocked());
}

// 0 is an empty datagram, 40 stops just before the transmit time, 47 lacks the last byte of its
// fraction and 60 has twelve bytes too many. That missing byte is worth less than a ten-millionth
// of a second, so 47 still reads .500.
INSTANTIATE_TEST_SUITE_P(Sizes, SntpReplySizes,
                         ::testing::Values(SizeCase{0, nullptr}, SizeCase{40, nullptr},
                                           SizeCase{47, "2023-12-31 22:30:24.500"},
                                           SizeCase{48, "2023-12-31 22:30:24.500"},
                                           SizeCase{60, "2023-12-31 22:30:24.500"}),
                         [](const auto& info) { return std::to_string(info.param.size); });

// Replies from the server's address and port that a client must not believe: each is dropped
// like a stranger's datagram, and the wait goes on to the good reply that follows.
struct SntpBadReply {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the reply they are handed.
    void (*spoil)(QByteArray& reply);
    nettime::SntpVerdict verdict;
};

class SntpBadReplies : public SntpClientTest, public ::testing::WithParamInterface<SntpBadReply> {};

TEST_P(SntpBadReplies, AreDroppedAndTheWaitGoesOn) {
    client->Query();
    const QNetworkDatagram req = request();
    // Starts from a reply that would be accepted, so the one change made by spoil is the sole
    // reason to refuse it.
    QByteArray bad = answering(req.data(), sntpReply(1234567890u));
    GetParam().spoil(bad);
    std::uint64_t transmit = 0;
    // Rebuilds the request's transmit timestamp with the highest byte first. The cast matters
    // where char is signed: a byte such as 0xF0 would otherwise be sign-extended and set all the
    // bits above it.
    for (int i = 40; i < 48; ++i)
        transmit = (transmit << 8) | static_cast<std::uint8_t>(req.data()[i]);
    // Over the socket every refusal looks alike, as silence. Judging the same bytes directly shows
    // which check refused them.
    EXPECT_EQ(nettime::judgeSntpReply(transmit, reinterpret_cast<const std::uint8_t*>(bad.data()),
                                      static_cast<std::size_t>(bad.size())),
              GetParam().verdict);
    answerAsIs(req, bad);
    settle();
    EXPECT_TRUE(events.responses.empty());
    EXPECT_TRUE(client->awaitingReply());
    EXPECT_TRUE(client->queryBlocked());
    // Answering the same request again shows that the bad reply used nothing up: the socket is
    // still open and the expected timestamp unchanged.
    answer(req, sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    ASSERT_EQ(events.responses.size(), 1u);
    EXPECT_EQ(show(toCivil(events.responses[0].first)), "2023-12-31 22:30:24.000");
}

// Bytes 24 to 31 are the originate timestamp, which must equal the request's transmit timestamp to
// the last bit. In byte 0 the low three bits are the mode: 0x1B has 3 (client), 0x1D has 5
// (broadcast), and a server sends 4. 0xDC is 11 011 100, a server reply whose leap bits say that
// its clock is not synchronised. Byte 1 is the stratum, usable from 1 to 15.
INSTANTIATE_TEST_SUITE_P(
    Checks, SntpBadReplies,
    ::testing::Values(
        SntpBadReply{"NoOriginate", [](QByteArray& r) { r.replace(24, 8, QByteArray(8, '\0')); },
                     nettime::SntpVerdict::NotOurRequest},
        SntpBadReply{"AnotherOriginate",
                     [](QByteArray& r) { r[31] = static_cast<char>(r[31] ^ 1); },
                     nettime::SntpVerdict::NotOurRequest},
        SntpBadReply{"ClientMode", [](QByteArray& r) { r[0] = 0x1B; },
                     nettime::SntpVerdict::NotServerMode},
        SntpBadReply{"BroadcastMode", [](QByteArray& r) { r[0] = 0x1D; },
                     nettime::SntpVerdict::NotServerMode},
        SntpBadReply{"Unsynchronised", [](QByteArray& r) { r[0] = static_cast<char>(0xDC); },
                     nettime::SntpVerdict::Unsynchronised},
        SntpBadReply{"KissOfDeath",
                     [](QByteArray& r) {
                         // Stratum 0 marks a kiss-o'-death packet, and the four letters in the
                         // reference identifier give its code; RATE asks the client to query less
                         // often.
                         r[1] = 0;
                         r.replace(12, 4, "RATE");
                     },
                     nettime::SntpVerdict::BadStratum},
        SntpBadReply{"Stratum16", [](QByteArray& r) { r[1] = 16; },
                     nettime::SntpVerdict::BadStratum},
        SntpBadReply{"NoTransmitTime", [](QByteArray& r) { r.replace(40, 8, QByteArray(8, '\0')); },
                     nettime::SntpVerdict::NoTransmitTime}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SntpClientTest, AReplyAfterTheWrapIn2036ReadsAsALaterDate) {
    client->Query();
    // The 32-bit count of seconds returns to 0 at 2036-02-07 06:28:16 UTC, so 1 is one second
    // later. Counted from 1900 it would read as one second into that year.
    answer(request(), sntpReply(1u));
    ASSERT_TRUE(replyTaken());
    ASSERT_EQ(events.responses.size(), 1u);
    EXPECT_EQ(show(toCivil(events.responses[0].first)), "2036-02-07 06:28:17.000");
}

TEST_F(SntpClientTest, NoReplyWithinTenSecondsEndsTheWait) {
    client->Query();
    const QNetworkDatagram req = request();
    // One millisecond short of the limit: the client must still be blocked here and free after the
    // next single step.
    loop.advance(9999);
    EXPECT_TRUE(client->queryBlocked());
    EXPECT_EQ(queryError(*client), 17);
    loop.advance(1);
    EXPECT_FALSE(client->queryBlocked());
    EXPECT_FALSE(client->awaitingReply());
    // Exactly 10000, since the virtual clock began at 0 and only the two advances have moved it.
    ASSERT_EQ(events.unblockedAt, (std::vector<std::int64_t>{10000}));
    // The old request's socket is closed: a late answer reaches nothing.
    answer(req, sntpReply(kExample));
    settle();
    EXPECT_TRUE(events.responses.empty());
    // And the control queries again.
    EXPECT_EQ(queryError(*client), 0);
    answer(request(), sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    EXPECT_EQ(events.responses.size(), 1u);
    // Long enough for both the interval after the reply and a time-out left running. The two
    // events are the first query's time-out and the end of the second query's interval; a timer
    // not stopped by the reply would add a third.
    loop.advance(20000);
    EXPECT_EQ(events.unblockedAt.size(), 2u) << "the answered query is not timed out as well";
}

TEST_F(SntpClientTest, AServerNameIsResolved) {
    client->setServer("localhost");
    client->Query();
    answer(request(), sntpReply(kExample));
    ASSERT_TRUE(replyTaken());
    EXPECT_EQ(events.responses.size(), 1u);
}

TEST_F(SntpClientTest, AServerNameThatDoesNotResolveStaysBlockedUntilTheTimeOut) {
    // The .invalid domain is reserved and never resolves.
    client->setServer("no-such-host.invalid");
    EXPECT_EQ(queryError(*client), 0) << "a failed send is not raised to the caller";
    // Gives the failed lookup real time to report back, so the checks below see the state after
    // the failure and not merely before it.
    pumpUntil(
        loop, [] { return false; }, 300);
    EXPECT_TRUE(client->queryBlocked());
    EXPECT_EQ(queryError(*client), 17);
    loop.advance(10000);
    EXPECT_FALSE(client->queryBlocked());
    EXPECT_EQ(events.unblockedAt.size(), 1u);
}

TEST_F(SntpClientTest, TheControlMayBeDestroyedInsideResponse) {
    // Replaces the recording handler set in SetUp. The client is destroyed while its own code is
    // still calling this handler, so that code must not touch the object once the call returns.
    client->Response = [this](DateValue, const std::string&) { client.reset(); };
    client->Query();
    answer(request(), sntpReply(kExample));
    // replyTaken cannot be used here: it asks the client, which no longer exists once the handler
    // has run.
    ASSERT_TRUE(pumpUntil(loop, [&] { return client == nullptr; }));
    // The loop goes on, as the program's does: the socket, which was in use when the control
    // went, is freed once its handler has returned.
    settle();
    loop.advance(20000);  // no timer of the destroyed control fires
    EXPECT_TRUE(events.unblockedAt.empty());
}

// --- with the network double ---------------------------------------------------------------

TEST(SntpClientErrors, SocketErrorsArePassedOnAsWinsockError) {
    VirtualLoop loop;
    tolvane::testing::FakeNetwork net;
    SNTPClient client(loop, net);
    std::vector<std::pair<int, std::string>> seen;
    client.WinsockError = [&](std::int16_t n, std::string& d, bool& cancel) {
        seen.emplace_back(n, d);
        cancel = true;
    };
    // Must come before the error is raised, since the query makes the socket that lastUdp points
    // to.
    client.Query();
    net.lastUdp->raiseError({net_error::kConnectionRefused, "Connection refused"});
    ASSERT_EQ(seen.size(), 1u);
    // 10061 is the Winsock number for a refused connection.
    EXPECT_EQ(seen[0].first, 10061);
    EXPECT_EQ(seen[0].second, "Connection refused");
    EXPECT_TRUE(client.queryBlocked()) << "an error changes no state";
    EXPECT_TRUE(client.awaitingReply());
}

TEST(SntpClientErrors, AFailedBindIsSilentAndTheTimeOutEndsTheWait) {
    VirtualLoop loop;
    tolvane::testing::FakeNetwork net;
    // Set before Query, because the socket is made and bound there.
    net.failBind = true;
    SNTPClient client(loop, net);
    int unblocked = 0;
    client.Unblocked = [&] { ++unblocked; };
    EXPECT_EQ(queryError(client), 0);
    EXPECT_TRUE(client.queryBlocked());
    EXPECT_TRUE(net.lastUdp->sent.empty());
    // The caller gets no error, so the time-out is the only way out of the blocked state; without
    // it the client would refuse queries for good.
    loop.advance(10000);
    EXPECT_EQ(unblocked, 1);
    EXPECT_FALSE(client.queryBlocked());
}

TEST(SntpClientErrors, TheDefaultServerAndPortAreAskedForByDefault) {
    VirtualLoop loop;
    tolvane::testing::FakeNetwork net;
    SNTPClient client(loop, net);
    // Compared with the build's own macro, so the test holds whichever server the build is set up
    // with.
    EXPECT_EQ(client.Server(), TOLVANE_SNTP_SERVER);
    client.Query();
    ASSERT_EQ(net.lastUdp->sent.size(), 1u);
    // The name is handed to the socket as it stands; the client does not look it up first.
    EXPECT_EQ(net.lastUdp->sent[0].host, TOLVANE_SNTP_SERVER);
    EXPECT_EQ(net.lastUdp->sent[0].port, 123);
    EXPECT_EQ(net.lastUdp->sent[0].data.size(), 48u);
}

// --- persistence ----------------------------------------------------------------------------

TEST(SntpClientProperties, ServerIsSavedOnlyWhenItIsNotTheDefault) {
    VirtualLoop loop;
    tolvane::testing::FakeNetwork net;
    SNTPClient client(loop, net);
    client.InitProperties();
    EXPECT_EQ(client.Server(), defaultSntpServer());
    EXPECT_FALSE(client.propertiesChanged());

    PropertyBag bag;
    client.WriteProperties(bag);
    // A default value is left out of the bag, so nothing pins a saved program to the server name
    // of one build.
    EXPECT_TRUE(bag.empty());

    client.setServer("ntp.example.org");
    EXPECT_TRUE(client.propertiesChanged());
    client.WriteProperties(bag);
    EXPECT_EQ(bag, (PropertyBag{{"Server", "ntp.example.org"}}));
    // Writing also clears the changed mark, so the flag tells whether anything differs from what
    // was last saved.
    EXPECT_FALSE(client.propertiesChanged());

    SNTPClient other(loop, net);
    other.ReadProperties(bag);
    EXPECT_EQ(other.Server(), "ntp.example.org");
    // An absent entry means the default and not "keep the current value": the name read just
    // before is replaced.
    other.ReadProperties({});
    EXPECT_EQ(other.Server(), defaultSntpServer());
}

// --- Utc2Local --------------------------------------------------------------------------------

struct ZoneCase {
    const char* tz;
    CivilTime utc;
    const char* local;
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.tz << " " << c.local;
}

class SntpUtc2Local : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(SntpUtc2Local, UsesTheZoneRulesInForceAtThatInstant) {
    // Must be in force before the conversion, since Utc2Local takes its rules from the process's
    // time zone.
    tolvane::testing::ScopedTz tz(GetParam().tz);
    VirtualLoop loop;
    tolvane::testing::FakeNetwork net;
    SNTPClient client(loop, net);
    // The time goes from civil to date value, through the conversion and back to civil, so
    // rounding on the way would show in the milliseconds.
    EXPECT_EQ(show(toCivil(client.Utc2Local(toDateValue(GetParam().utc)))), GetParam().local);
}

// London appears in July and in January: one zone with two offsets shows that the rules follow the
// date being converted and not the day on which the test runs.
INSTANTIATE_TEST_SUITE_P(
    Zones, SntpUtc2Local,
    ::testing::Values(
        // Bias 0 without daylight time: unchanged.
        ZoneCase{"UTC", CivilTime{2023, 12, 31, 22, 30, 24, 0}, "2023-12-31 22:30:24.000"},
        // Bias 0 with daylight time in force (daylight bias -60): one hour later.
        ZoneCase{"Europe/London", CivilTime{2024, 7, 1, 12, 0, 0, 500}, "2024-07-01 13:00:00.500"},
        ZoneCase{"Europe/London", CivilTime{2024, 1, 15, 12, 0, 0, 0}, "2024-01-15 12:00:00.000"},
        // West of Greenwich local time is earlier, across midnight.
        ZoneCase{"America/New_York", CivilTime{2024, 1, 1, 2, 0, 0, 0}, "2023-12-31 21:00:00.000"},
        // East of Greenwich, with a half hour.
        ZoneCase{"Asia/Kolkata", CivilTime{2023, 12, 31, 22, 30, 24, 0},
                 "2024-01-01 04:00:24.000"}),
    tolvane::test::CaseName{});
