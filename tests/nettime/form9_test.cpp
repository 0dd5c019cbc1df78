// The SNTP source window in virtual time: its design, its schedule, the label and the PC's
// time of day from each reply, its message boxes, a refused clock set, and a real chronyd.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <chrono>
#include <cmath>

#include "NetTestSupport.h"
#include "core/DateText.h"
#include "nettime/Form9.h"
#include "nettime/NetTimeConfig.h"
#include "platform/clock/ZoneRules.h"
#include "platform/net/QtNetwork.h"
#include "support/CaseNames.h"
#include "support/FormTestBed.h"
#include "support/Peers.h"

using namespace tolvane;
using namespace tolvane::ui;
using tolvane::nettime::NetTimeConfig;
using tolvane::testing::answering;
using tolvane::testing::FakeNetwork;
using tolvane::testing::pumpUntil;
using tolvane::testing::sntpReply;

namespace {

// Wire values count seconds from 1900. Taking off 2208988800 gives the Unix time: 3913050624
// becomes 1704061824, which is 5376 s (1 h 29 min 36 s) before kMidnight.
constexpr std::uint32_t kExample = 3913050624u;   // 2023-12-31 22:30:24 UTC
constexpr std::uint32_t kMidnight = 3913056000u;  // 2024-01-01 00:00:00 UTC
const char* kBlockedBox =
    "Error 17 in SNTPClient\r\n\r\n"
    "Cannot perform requested operation, 4 seconds are required between queries";

// Form9 with a network double: no real packets, replies raised by the test.
class Form9Fake : public ::testing::Test {
  protected:
    // Both settings must be made before the form loads, which happens at a test's first call of
    // form().
    void SetUp() override {
        bed.services.network = &net;
        bed.forms.state<NetTimeConfig>().sntpClientProperties = {{"Server", "192.0.2.1"}};
    }
    Form9& form() { return bed.forms.get<Form9>(); }
    // Counts the sends of the newest socket only: 0 before any socket exists, and from 0 again
    // once a reloaded form has made another.
    std::size_t sends() { return net.lastUdp ? net.lastUdp->sent.size() : 0; }
    // Needs a query already sent, because it answers the latest one by copying that request's
    // transmit timestamp into the reply. With nothing sent, back() would be called on an empty
    // vector.
    void reply(std::uint32_t seconds) {
        const QByteArray b = answering(net.lastUdp->sent.back().data, sntpReply(seconds));
        net.lastUdp->raiseData(
            platform::Datagram{std::vector<std::uint8_t>(b.begin(), b.end()), "192.0.2.1", 123});
    }

    // The order of these members matters: the zone is set before the bed is built, and the bed,
    // with the forms that use the network, is destroyed before net.
    tolvane::testing::ScopedTz tz{"UTC"};
    FakeNetwork net;
    test::FormTestBed bed;
};

// Form9 against an SNTP server of the test's own on 127.0.0.1.
class Form9Udp : public ::testing::Test {
  protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, which the configuration below passes on to
        // the form.
        ASSERT_TRUE(server.bind(QHostAddress::LocalHost, 0));
        // Fixes the online state, so the button's behaviour does not depend on the machine's own
        // connection.
        net.setOnlineOverride(true);
        bed.services.network = &net;
        auto& cfg = bed.forms.state<NetTimeConfig>();
        cfg.sntpPort = server.localPort();
        cfg.sntpClientProperties = {{"Server", "127.0.0.1"}};
    }
    Form9& form() { return bed.forms.get<Form9>(); }
    // Takes the next query off the server's socket, pumping the loop because real packets take
    // real time. On a timeout it records a failure and returns an empty datagram.
    QNetworkDatagram request() {
        QNetworkDatagram d;
        EXPECT_TRUE(pumpUntil(bed.loop, [&] { return server.hasPendingDatagrams(); }));
        if (server.hasPendingDatagrams()) d = server.receiveDatagram();
        return d;
    }
    // Replies to the address and port the request came from, with its transmit timestamp echoed.
    void answer(const QNetworkDatagram& req, std::uint32_t seconds) {
        server.writeDatagram(answering(req.data(), sntpReply(seconds)), req.senderAddress(),
                             static_cast<quint16>(req.senderPort()));
    }
    // Waits for the label to become non-empty, so it detects the first reply only; after that it
    // returns true at once.
    bool labelShows() {
        return pumpUntil(bed.loop, [&] { return !form().lblTime.Caption().empty(); });
    }

    tolvane::testing::ScopedTz tz{"UTC"};
    platform::QtNetwork net;
    QUdpSocket server;
    test::FormTestBed bed;
};

}  // namespace

TEST_F(Form9Fake, LooksLikeItsDesign) {
    Form9& f = form();
    EXPECT_EQ(f.Caption(),
              "TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(f.BorderStyle(), vbFixedSingle);
    EXPECT_FALSE(f.MaxButton());
    EXPECT_EQ(f.Width(), 12525);
    EXPECT_EQ(f.Height(), 1995);
    EXPECT_EQ(f.BackColor(), vbBlack);
    EXPECT_FALSE(f.Visible()) << "loaded hidden";
    EXPECT_EQ(f.cmdRequestTime.Caption(), "Request Time");
    // Colours are in the order blue, green, red from the high byte down, so 0x0000C0C0 is a dark
    // yellow and the label's 0x0000FF00 is green.
    EXPECT_EQ(f.cmdRequestTime.BackColor(), 0x0000C0C0u);
    EXPECT_EQ(f.cmdRequestTime.Left(), 960);
    EXPECT_EQ(f.cmdRequestTime.Width(), 1515);
    EXPECT_EQ(f.lblTime.Caption(), "");
    EXPECT_EQ(f.lblTime.ForeColor(), 0x0000FF00u);
    EXPECT_EQ(f.lblTime.FontName(), "Tahoma");
    EXPECT_EQ(f.Label1.Caption(),
              "Close Window if Internet Lost. This will re-sync after Internet Restored");
    EXPECT_EQ(f.Timer1.Interval(), 500);
    EXPECT_TRUE(f.Timer1.Enabled());
    EXPECT_EQ(f.Timer2.Interval(), 5000);
    EXPECT_EQ(f.Timer3.Interval(), 10000);
    EXPECT_FALSE(f.Timer3.Enabled());
    // The SNTP client control keeps itself 480 by 480 twips.
    EXPECT_EQ(f.SNTPClient.Left(), 120);
    EXPECT_EQ(f.SNTPClient.Width(), 480);
    // Move asks for 2000 by 900, and the control must go back to its fixed size.
    f.SNTPClient.Move(120, 120, 2000, 900);
    EXPECT_EQ(f.SNTPClient.Width(), 480);
    EXPECT_EQ(f.SNTPClient.Height(), 480);
    EXPECT_EQ(f.SNTPClient.Server(), "192.0.2.1");
}

TEST_F(Form9Fake, TheSavedServerIsTheDefaultWhenNoneIsSaved) {
    // Cleared before the first form() call, since the control takes its saved properties when the
    // form loads.
    bed.forms.state<NetTimeConfig>().sntpClientProperties.clear();
    EXPECT_EQ(form().SNTPClient.Server(), TOLVANE_SNTP_SERVER);
}

TEST_F(Form9Fake, TheFirstQueryComesFifteenSecondsAfterLoadThenEveryFifteen) {
    form();
    EXPECT_TRUE(form().cmdRequestTime.Enabled()) << "the load step enables the button";
    // One millisecond short of 15 s, then the last one: this pins the query to exactly 15 s rather
    // than to some time around it.
    bed.advance(14'999);
    EXPECT_EQ(sends(), 0u);
    bed.advance(1);
    EXPECT_EQ(sends(), 1u);
    // No reply: the control gives up after 10 s and the next scheduled query goes out.
    bed.advance(14'999);
    EXPECT_EQ(sends(), 1u);
    bed.advance(1);
    EXPECT_EQ(sends(), 2u);
    bed.advance(15'000);
    EXPECT_EQ(sends(), 3u);
    // Queries 15 s apart stay well clear of the 4 s blocking interval, so no error 17 box may
    // appear.
    EXPECT_TRUE(bed.messages.shown().empty()) << "the schedule never meets the blocking";
}

TEST_F(Form9Fake, ASocketErrorIsAWinsockErrorBoxAndItsOwnDisplayIsCancelled) {
    form();
    bed.advance(15'000);
    // The box must show 10061, the Winsock number for a refused connection, whatever the
    // platform's own number is.
    net.lastUdp->raiseError({platform::net_error::kConnectionRefused, "Connection refused"});
    ASSERT_EQ(bed.messages.shown().size(), 1u);
    EXPECT_EQ(bed.messages.last().text, "Winsock error 10061\r\n\r\nConnection refused");
    EXPECT_EQ(bed.messages.last().title, "TOLVANEGPSTime");
    EXPECT_EQ(bed.messages.last().buttons, platform::MsgButtons::OK);
    // Calls the handler directly with cancel false. It must come back true, which stops the
    // control from showing a second box of its own; the single box counted above depends on this.
    std::string description = "x";
    bool cancel = false;
    form().SNTPClient.WinsockError(5, description, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form9Fake, ARefusedClockSetIsReportedOnceAMinuteAndTheScheduleGoesOn) {
    // The clock now refuses each set but still records the attempt, which is why five sets are
    // expected below.
    bed.clock.setAllowSet(false);
    form();
    for (int i = 0; i < 5; ++i) {  // queries at 15, 30, 45, 60 and 75 s
        bed.advance(15'000);
        reply(kExample);
    }
    EXPECT_EQ(sends(), 5u);
    EXPECT_EQ(bed.clock.sets().size(), 5u);
    EXPECT_EQ(form().lblTime.Caption(), "31-Dec-2023 22:30:24");
    // The first refusal, at 15 s, is reported. Those at 30, 45 and 60 s fall 15, 30 and 45 s after
    // it and are held back; the one at 75 s comes a full minute later and is reported again.
    ASSERT_EQ(bed.diagnostics.reported().size(), 2u) << "at 15 s and again at 75 s";
    const std::string& first = bed.diagnostics.reported()[0];
    EXPECT_NE(first.find("22:30:24"), std::string::npos) << first;
    EXPECT_NE(first.find("Operation not permitted"), std::string::npos) << first;
    EXPECT_NE(bed.diagnosticsOut.str().find("22:30:24"), std::string::npos);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form9Fake, ClosingTheWindowWhileAReplyIsLostStartsAFreshControl) {
    form();
    bed.advance(15'000);
    ASSERT_EQ(sends(), 1u);
    // A query without a reply also blocks the control, and this is the state that must not survive
    // the reload.
    EXPECT_TRUE(form().SNTPClient.queryBlocked());
    // Read before the unload, so that the one socket made by the new form can be told apart.
    const int socketsBefore = net.udpCreated;
    ASSERT_TRUE(bed.forms.unload<Form9>());
    EXPECT_FALSE(bed.forms.isLoaded<Form9>());
    // The hub's next read brings it back, hidden, with a fresh control and schedule.
    Form9& again = form();
    EXPECT_FALSE(again.Visible());
    EXPECT_EQ(net.udpCreated, socketsBefore + 1);
    EXPECT_FALSE(again.SNTPClient.queryBlocked());
    again.cmdRequestTime.Click();
    // The count belongs to the new socket, so 1 means its first query, not the one sent before the
    // window closed.
    EXPECT_EQ(sends(), 1u) << "the new control queries at once";
    EXPECT_TRUE(bed.messages.shown().empty());
}

TEST_F(Form9Udp, AReplySetsTheLabelAndThePCsTimeOfDay) {
    form();
    bed.advance(15'000);
    // The reply is dated 31 December 2023 while the PC's clock stands at 15 March 2024, so the
    // checks below can tell a set of the time of day from a set of the whole date.
    answer(request(), kExample);
    ASSERT_TRUE(labelShows());
    EXPECT_EQ(form().lblTime.Caption(), "31-Dec-2023 22:30:24");
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    const auto& set = bed.clock.sets()[0];
    EXPECT_EQ(set.kind, platform::VirtualClock::SetKind::LocalTime);
    EXPECT_EQ(set.value.hour, 22);
    EXPECT_EQ(set.value.minute, 30);
    EXPECT_EQ(set.value.second, 24);
    const CivilTime now = bed.clock.nowLocal();
    EXPECT_EQ(now.year, 2024) << "the date is not touched";
    EXPECT_EQ(now.month, 3);
    EXPECT_EQ(now.day, 15);
    EXPECT_EQ(now.hour, 22);
}

TEST_F(Form9Udp, LocalMidnightShowsTheDateAloneAndSetsMidnight) {
    form();
    bed.advance(15'000);
    answer(request(), kMidnight);
    ASSERT_TRUE(labelShows());
    // A value whose time part is zero is shown as the date alone. The set must still happen, with
    // 0:00:00 and not be skipped as empty.
    EXPECT_EQ(form().lblTime.Caption(), "01-Jan-2024");
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    EXPECT_EQ(bed.clock.sets()[0].value.hour, 0);
    EXPECT_EQ(bed.clock.sets()[0].value.minute, 0);
    EXPECT_EQ(bed.clock.sets()[0].value.second, 0);
}

TEST_F(Form9Udp, TheLabelIsLocalTime) {
    // Replaces the fixture's UTC for this test. Berlin is one hour ahead in winter, so 22:30:24
    // UTC must read 23:30:24.
    tolvane::testing::ScopedTz berlin("Europe/Berlin");
    form();
    bed.advance(15'000);
    answer(request(), kExample);
    ASSERT_TRUE(labelShows());
    EXPECT_EQ(form().lblTime.Caption(), "31-Dec-2023 23:30:24");
    EXPECT_EQ(bed.clock.sets()[0].value.hour, 23);
}

// The hour that comes twice when Berlin's clocks go back: a reply in either pass sets the PC
// clock to the reply's own instant, not to whichever one the local time could also mean.
class Form9UdpFallBack : public Form9Udp, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(Form9UdpFallBack, TheSetIsTheRepliesInstant) {
    tolvane::testing::ScopedTz berlin("Europe/Berlin");
    const std::int64_t utcMs = GetParam();
    // The PC starts 5 s before the reply's instant and runs 15 s until the query, so it is 10 s
    // fast when the reply comes. Choosing the wrong pass would leave it off by 3600 s.
    bed.clock.setEpochMs(utcMs - 5'000);
    form();
    bed.advance(15'000);
    // Milliseconds become seconds and then move to the 1900 epoch: 1729989036000 gives 3938977836,
    // which still fits in 32 bits.
    answer(request(), static_cast<std::uint32_t>(utcMs / 1000 + 2'208'988'800LL));
    ASSERT_TRUE(labelShows());
    // Both passes give this same text, so the label cannot tell them apart; only the clock's epoch
    // value below can.
    EXPECT_EQ(form().lblTime.Caption(), "27-Oct-2024 02:30:36");
    EXPECT_EQ(bed.clock.epochMs(), utcMs)
        << "off by " << (bed.clock.epochMs() - utcMs) / 1000 << " s";
}

// 2024-10-27 00:30:36 UTC (summer time) and 01:30:36 UTC (winter time).
INSTANTIATE_TEST_SUITE_P(BothPasses, Form9UdpFallBack,
                         ::testing::Values(1'729'989'036'000, 1'729'992'636'000),
                         tolvane::test::CaseName{});

TEST_F(Form9Udp, AClickInsideTheBlockingIntervalShowsError17ThenEnablesTheButton) {
    form();
    // A click queries at once, without waiting for the 15 s schedule.
    form().cmdRequestTime.Click();
    EXPECT_FALSE(form().cmdRequestTime.Enabled()) << "a click disables the button";
    answer(request(), kExample);
    ASSERT_TRUE(labelShows());
    // Exactly 4.0 s after the reply is still inside the blocking, so this click brings the box
    // instead of a query.
    bed.advance(4'000);
    form().cmdRequestTime.Click();
    ASSERT_EQ(bed.messages.shown().size(), 1u);
    EXPECT_EQ(bed.messages.last().text, kBlockedBox);
    EXPECT_EQ(bed.messages.last().title, "TOLVANEGPSTime");
    EXPECT_EQ(bed.messages.last().buttons, platform::MsgButtons::OK);
    EXPECT_TRUE(form().cmdRequestTime.Enabled()) << "online: enabled again after the box";
    bed.advance(100);
    form().cmdRequestTime.Click();
    EXPECT_EQ(bed.messages.shown().size(), 1u) << "4.1 s after the reply a query is accepted";
    // The unchanged box count alone would not prove that a query went out; the 48-byte packet at
    // the server does.
    EXPECT_EQ(request().data().size(), 48);
}

TEST_F(Form9Udp, OfflineTheButtonIsDisabledButTheScheduleStillQueries) {
    net.setOnlineOverride(false);
    form();
    EXPECT_TRUE(form().cmdRequestTime.Enabled());
    // Timer1 ticks every 500 ms, and its first tick is what disables the button that loading had
    // enabled.
    bed.advance(500);
    EXPECT_FALSE(form().cmdRequestTime.Enabled()) << "within 500 ms";
    // Completes the 15 s to the first scheduled query, which must go out although the override
    // says offline.
    bed.advance(14'500);
    const QNetworkDatagram req = request();
    ASSERT_EQ(req.data().size(), 48);
    answer(req, kExample);
    ASSERT_TRUE(labelShows());
    // The moment of the reply on the loop's own clock, needed below to find the next Timer1 tick.
    const std::int64_t arrival = bed.loop.monotonicMs();
    // Unblocked enables it 4.1 s after the reply; the next Timer1 tick disables it again.
    bed.advance(4'099);
    EXPECT_FALSE(form().cmdRequestTime.Enabled());
    bed.advance(1);
    EXPECT_TRUE(form().cmdRequestTime.Enabled());
    // Advances to the next multiple of 500 ms, where Timer1 ticks. With arrival at 15000 the loop
    // stands at 19100, the remainder is 100, and 400 ms more reach 19500.
    bed.advance(500 - (arrival + 4'100) % 500);
    EXPECT_FALSE(form().cmdRequestTime.Enabled());
    // A click while offline that meets the blocking leaves the button disabled.
    net.setOnlineOverride(false);
    // The blocking has ended, so the first click sends a query and only the second meets the
    // blocking, giving one box. Online, the button would be enabled after that box.
    form().cmdRequestTime.Click();
    form().cmdRequestTime.Click();
    EXPECT_EQ(bed.messages.shown().size(), 1u);
    EXPECT_FALSE(form().cmdRequestTime.Enabled());
}

TEST(Form9AgainstChrony, ShowsAndSetsTheMachinesLocalTime) {
    tolvane::testing::ScopedTz tz("America/New_York");
    platform::QtNetwork net;
    net.setOnlineOverride(true);
    test::FormTestBed bed;
    bed.services.network = &net;
    bed.forms.state<NetTimeConfig>().sntpClientProperties = {{"Server", "127.0.0.1"}};
    tolvane::testing::ChronyPeer chrony;
    ASSERT_TRUE(chrony.start(bed.loop)) << chrony.why();

    Form9& f = bed.forms.get<Form9>();
    bed.advance(15'000);
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return !f.lblTime.Caption().empty(); }));
    const auto shown = parseDateTime(f.lblTime.Caption(), DateReadOptions{"dd-MMM-yyyy", 0});
    ASSERT_TRUE(shown.has_value()) << f.lblTime.Caption();
    // The machine's real clock is read after the label has filled, as chronyd serves real time
    // while the bed's clock is virtual.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    const DateValue machineLocal = toDateValue(platform::localCivilFromEpochMs(ms));
    // One second of tolerance covers the label's whole seconds and the short delay since the
    // reply.
    EXPECT_LE(std::fabs(secondsBetween(*shown, machineLocal)), 1.0) << f.lblTime.Caption();
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    // The set is compared with the label, not with the machine's clock, which may have passed into
    // the next second.
    EXPECT_EQ(bed.clock.sets()[0].value.hour, hourOf(*shown));
    EXPECT_EQ(bed.clock.sets()[0].value.minute, minuteOf(*shown));
    EXPECT_EQ(bed.clock.sets()[0].value.second, secondOf(*shown));
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}
