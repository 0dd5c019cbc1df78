// The TIME-protocol window in virtual time, against TIME servers of the test's own and a real
// openbsd-inetd: its log lines, the clock set, the summary, the schedule and its buttons.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cmath>

#include "NetTestSupport.h"
#include "core/DateText.h"
#include "nettime/NTP1.h"
#include "nettime/NetTimeConfig.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "platform/net/QtNetwork.h"
#include "support/CaseNames.h"
#include "support/FormTestBed.h"
#include "support/Peers.h"

using namespace tolvane;
using namespace tolvane::ui;
using tolvane::nettime::NetTimeConfig;
using tolvane::testing::pumpUntil;
using tolvane::testing::TimeServer;

namespace {

// The length is given because the last byte is zero: without it QByteArray would stop at that byte
// and hold three bytes instead of four. Read high byte first, E9 3C 6A 00 is 3913050624 seconds
// since 1900.
const QByteArray kExample("\xE9\x3C\x6A\x00", 4);  // 2023-12-31 22:30:24 UTC

// Copies the whole log in list order, so a test can compare every line and their order at once and
// a failure prints the full list.
std::vector<std::string> lines(const ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
    return out;
}

// Matches a line as a whole, leading blanks and tabs included; a line that merely begins with the
// wanted text does not count.
bool contains(const ListBox& l, const std::string& line) {
    for (int i = 0; i < l.ListCount(); ++i)
        if (l.List(i) == line) return true;
    return false;
}

// Joins a window, a virtual clock and a local TIME server. Two kinds of time are in play: network
// events need real time and are pumped, while the clock and the timers move just when a test calls
// bed.advance. An exchange that is only pumped therefore has a round trip of zero, and the time
// set is exactly the server's second.
class Ntp1Test : public ::testing::Test {
  protected:
    // Prepares everything the window reads but does not create it, because loading it already
    // starts an exchange. A test that needs another reply, port, server list or clock behaviour
    // must change it before its first call of form().
    void SetUp() override {
        net.setOnlineOverride(true);
        bed.services.network = &net;
        bed.services.desktop = &desktop;
        auto& cfg = bed.forms.state<NetTimeConfig>();
        // The test server listens on a port of its own, so the window has to be told which one
        // before it loads.
        cfg.timePort = server.port();
        cfg.timeServerList = {"127.0.0.1", "time-b.example", "time-c.example", "time-d.example",
                              "time-e.example"};
        server.reply = kExample;
    }
    // The first call loads the window and so starts an exchange; later calls return the same
    // window until it is unloaded, after which the next call loads a new one.
    NTP1& form() { return bed.forms.get<NTP1>(); }
    // Pumps real events until the log holds line (virtual time stands still).
    bool logs(const std::string& line) {
        return pumpUntil(bed.loop, [&] { return contains(form().List1, line); });
    }
    std::vector<std::string> summary() {
        NTP1& f = form();
        return {f.Text1.Text(), f.Text2.Text(), f.Text3.Text(), f.Text4.Text(), f.Text5.Text()};
    }

    // Comes first so that the zone is in force before the other members are built and until they
    // are gone. With UTC as local time, the log's local line shows the virtual clock's 12:00:00
    // unshifted.
    tolvane::testing::ScopedTz tz{"UTC"};
    platform::QtNetwork net;
    platform::ScriptedDesktop desktop;
    TimeServer server;
    // Comes last because its services point at net and desktop: members are destroyed in reverse
    // order, so the bed goes before what it points to.
    test::FormTestBed bed;  // PC clock at 2024-03-15 12:00:00 UTC
};

}  // namespace

// No virtual time passes here, so the ten-second summary has not yet replaced the text boxes'
// design texts, and the window can be checked as it stands right after loading.
TEST_F(Ntp1Test, LooksLikeItsDesign) {
    NTP1& f = form();
    EXPECT_EQ(f.Caption(),
              "TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(f.BorderStyle(), vbSizable);
    EXPECT_EQ(f.Width(), 10590);
    EXPECT_EQ(f.Height(), 6210);
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(f.Combo1.ListCount(), 5);
    EXPECT_EQ(f.Combo1.List(4), "time-e.example");
    EXPECT_EQ(f.Combo1.Text(), "127.0.0.1") << "the first server is selected at load";
    EXPECT_EQ(f.Command1.Caption(), "Set Time on Local Computer");
    EXPECT_EQ(f.Command1.BackColor(), 0x0080C0FFu);
    EXPECT_EQ(f.Command2.Caption(), "Open Date & Time Setting");
    EXPECT_EQ(f.Text1.Text(), "Text1");
    EXPECT_EQ(f.Text3.Text(), "Text3");
    EXPECT_EQ(f.Text5.Text(), "Text5");
    EXPECT_EQ(f.Text3.BorderStyle(), 0);
    EXPECT_FALSE(f.Command4.Visible());
    EXPECT_FALSE(f.Command3.Visible());
    EXPECT_EQ(f.Timer1.Interval(), 10000);
    EXPECT_EQ(f.Timer2.Interval(), 60000);
    EXPECT_TRUE(f.Timer2.Enabled());
}

// Follows one exchange from load to summary. The log is complete before virtual time moves, which
// is why the local line still shows 12:00:00 and the set value carries no milliseconds.
TEST_F(Ntp1Test, ANormalExchangeLogsEachStepAndSetsTheSystemTime) {
    NTP1& f = form();
    EXPECT_TRUE(f.Timer1.Enabled()) << "the load step starts an exchange";
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    EXPECT_EQ(lines(f.List1), (std::vector<std::string>{
                                  "target: 127.0.0.1",
                                  "opening connection",
                                  "      data received: \xC3\xA9<j.    (4 bytes)",
                                  "      system date (local) : \t15-Mar-2024 12:00:00",
                                  "      synced date (GMT) : \t31-Dec-2023 22:30:24",
                                  "      calling SetSystemTime",
                                  "clock synchronised succesfully",
                              }));
    // Seven lines have the indices 0 to 6, so index 6 is the result line.
    EXPECT_EQ(f.List1.TopIndex(), 6) << "the result line is scrolled to the top";
    EXPECT_EQ(f.Label1.Caption(), "\xC3\xA9<j.");
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    EXPECT_EQ(bed.clock.sets()[0].kind, platform::VirtualClock::SetKind::SystemTimeUtc);
    EXPECT_EQ(bed.clock.sets()[0].value, (CivilTime{2023, 12, 31, 22, 30, 24, 0}));
    EXPECT_FALSE(f.Winsock1->isOpen());

    // 10 s after the start the summary takes lines 2 to 6 and the log is cleared.
    bed.advance(9'999);
    // One millisecond before the ten seconds are up the boxes must be untouched; the next single
    // millisecond brings the summary. The pair of steps pins the delay exactly.
    EXPECT_EQ(f.Text3.Text(), "Text3");
    bed.advance(1);
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             "      data received: \xC3\xA9<j.    (4 bytes)",
                             "      system date (local) : \t15-Mar-2024 12:00:00",
                             "      synced date (GMT) : \t31-Dec-2023 22:30:24",
                             "      calling SetSystemTime",
                             "clock synchronised succesfully",
                         }));
    EXPECT_EQ(f.List1.ListCount(), 0);
    // The summary timer stops itself after firing. If it kept running, it would overwrite the
    // boxes from the emptied log ten seconds later.
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// The load step asks the first server of the list, a name under the reserved .example domain that
// leads to no TIME server. A synchronised line can therefore come only from the address typed
// afterwards.
TEST_F(Ntp1Test, AServerTypedIntoTheBoxIsTheOneAsked) {
    auto& cfg = bed.forms.state<NetTimeConfig>();
    cfg.timeServerList = {"time-a.example", "time-b.example"};
    NTP1& f = form();
    // The first exchange must have taken its server from the box before the typing changes the
    // text.
    ASSERT_TRUE(logs("target: time-a.example"));
    // The user types the names over the box's text, as real keys.
    QTest::keyClick(f.Combo1.widget(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selected the old text, so the first key replaces it. Without that selection the new
    // name would be mixed into the old one, which the check below would show.
    QTest::keyClicks(f.Combo1.widget(), QStringLiteral("time.example.org"));
    EXPECT_EQ(f.Combo1.Text(), "time.example.org");
    QTest::keyClick(f.Combo1.widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.Combo1.widget(), QStringLiteral("127.0.0.1"));
    ASSERT_EQ(f.Combo1.Text(), "127.0.0.1");
    QTest::mouseClick(f.Command1.widget(), Qt::LeftButton);
    // Checked without pumping: the press itself must log its target, before any network event is
    // handled.
    EXPECT_TRUE(contains(f.List1, "target: 127.0.0.1"));
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    ASSERT_FALSE(bed.clock.sets().empty());
    EXPECT_EQ(bed.clock.sets().back().value, (CivilTime{2023, 12, 31, 22, 30, 24, 0}));
}

// TCP may split a reply anywhere, so each piece is logged as it arrives but the time is decoded
// from all the bytes together once the server closes.
TEST_F(Ntp1Test, AReplyInTwoPiecesIsDecodedFromAllFourBytes) {
    // With hold set, the server accepts the connection and leaves sending and closing to the test.
    server.hold = true;
    NTP1& f = form();
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return !server.clients.empty(); }));
    server.send(kExample.left(3));
    // Waiting for the first piece to be logged keeps the two sends apart; sent back to back they
    // could arrive as one read of four bytes, and the case would not be tested.
    ASSERT_TRUE(logs("      data received: \xC3\xA9<j    (3 bytes)"));
    server.send(kExample.mid(3));
    // The close marks the end of the reply. Until then the window cannot know whether a fifth byte
    // will follow.
    server.close();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    EXPECT_TRUE(contains(f.List1, "      data received: .    (1 bytes)"));
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    EXPECT_EQ(bed.clock.sets()[0].value, (CivilTime{2023, 12, 31, 22, 30, 24, 0}));
    bed.advance(10'000);
    // Two data lines instead of one make eight log lines, indices 0 to 7. The summary still takes
    // 2 to 6, so its last box holds the line before the result and the success line at index 7 is
    // left out.
    EXPECT_EQ(f.Text5.Text(), "      calling SetSystemTime") << "the summary shifts by one";
}

// A reply of the wrong size, with the text the label must show for it. The name becomes the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct BadReply {
    const char* name;
    QByteArray bytes;
    const char* label;
};

class Ntp1BadReplies : public Ntp1Test, public ::testing::WithParamInterface<BadReply> {};

// A reply that is not exactly four bytes long must end with the not-valid line as the last one and
// leave the clock alone, while the label still shows the bytes that came.
TEST_P(Ntp1BadReplies, AreNotValidAndSetNothing) {
    server.reply = GetParam().bytes;
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kNotValid));
    EXPECT_EQ(f.Label1.Caption(), GetParam().label) << "the label shows what arrived";
    EXPECT_TRUE(bed.clock.sets().empty());
    EXPECT_EQ(f.List1.List(f.List1.ListCount() - 1), NTP1::kNotValid);
}

// One byte short, one byte over and nothing at all. In the five-byte case both 00 and 01 are
// control characters and show as dots, hence two dots after the j.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Ntp1BadReplies,
    ::testing::Values(BadReply{"ThreeBytes", QByteArray("\xE9\x3C\x6A", 3), "\xC3\xA9<j"},
                      BadReply{"FiveBytes", QByteArray("\xE9\x3C\x6A\x00\x01", 5), "\xC3\xA9<j.."},
                      BadReply{"Empty", QByteArray(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that closes without sending gives three lines: target, opening and verdict. A data line
// saying zero bytes would make it four and shift the summary.
TEST_F(Ntp1Test, AnEmptyReplyLogsNoDataLine) {
    server.reply = QByteArray();
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kNotValid));
    EXPECT_EQ(lines(f.List1), (std::vector<std::string>{"target: 127.0.0.1", "opening connection",
                                                        NTP1::kNotValid}));
}

// Replacing the last byte 00 by 20 hex adds 32 seconds, from 22:30:24 to 22:30:56. Code that
// trimmed the reply as text would be left with three bytes and refuse it.
TEST_F(Ntp1Test, ABlankByteIsDecodedLikeAnyOther) {
    server.reply = QByteArray("\xE9\x3C\x6A\x20", 4);
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    EXPECT_EQ(bed.clock.sets()[0].value, (CivilTime{2023, 12, 31, 22, 30, 56, 0}));
}

// The four bytes count one second since 1900, well below the smallest count the TIME decoder
// takes, 692657152. The size is right, so the not-valid line does not appear either, and the log
// ends at the data line.
TEST_F(Ntp1Test, ATimeBefore1921SetsNothingAndLogsNoMore) {
    server.reply = QByteArray("\x00\x00\x00\x01", 4);
    NTP1& f = form();
    ASSERT_TRUE(logs("      data received: ....    (4 bytes)"));
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return f.Label1.Caption() == "...."; }));
    // The condition is never true, so this simply handles events for 100 ms of real time. It gives
    // an unwanted further line the chance to show up before the count is checked.
    pumpUntil(
        bed.loop, [] { return false; }, 100);
    EXPECT_EQ(f.List1.ListCount(), 3);
    EXPECT_TRUE(bed.clock.sets().empty());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// The refusal is arranged before the window loads, since the first exchange already tries to set
// the clock. The log gets a short line; the diagnostics get the time that was to be set and the
// system's reason.
TEST_F(Ntp1Test, ARefusedSetIsLoggedAndReported) {
    bed.clock.setAllowSet(false);
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kSetFailed));
    EXPECT_EQ(f.List1.List(f.List1.ListCount() - 1), NTP1::kSetFailed);
    ASSERT_EQ(bed.diagnostics.reported().size(), 1u);
    EXPECT_NE(bed.diagnostics.reported()[0].find("2023-12-31 22:30:24 UTC"), std::string::npos);
    EXPECT_NE(bed.diagnostics.reported()[0].find("Operation not permitted"), std::string::npos);
    bed.advance(10'000);
    // The failure line stands at index 6, just where the success line would be, so the summary's
    // last box tells the outcome in both cases.
    EXPECT_EQ(f.Text5.Text(), NTP1::kSetFailed);
}

// A peer that never stops sending is no TIME server: what is kept of its bytes, and what the
// log shows of them, stays small, and the exchange ends as an invalid reply.
TEST_F(Ntp1Test, AServerThatKeepsSendingIsCutOffAsAnInvalidReply) {
    server.hold = true;
    NTP1& f = form();
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return !server.clients.empty(); }));
    // 256 KiB is far more than a four-byte reply and more than one read need deliver. The server
    // does not close, so the window has to end the exchange by itself.
    const QByteArray flood(256 * 1024, 'x');
    server.send(flood);
    ASSERT_TRUE(logs(NTP1::kNotValid));
    EXPECT_FALSE(f.Winsock1->isOpen()) << "the connection is closed by this side";
    // The label shows exactly the kept bytes: collecting stops at kMaxReplyBytes, and each x is
    // one character.
    EXPECT_EQ(f.Label1.Caption(), std::string(NTP1::kMaxReplyBytes, 'x'));
    EXPECT_TRUE(bed.clock.sets().empty());
    int dataLines = 0;
    for (const std::string& line : lines(f.List1)) {
        if (line.rfind("      data received: ", 0) == 0) ++dataLines;
        // The 64 leaves room for the words and the byte count around the data. A line that held a
        // whole read would go beyond it.
        EXPECT_LE(line.size(), NTP1::kMaxReplyBytes + 64u);
    }
    // How many reads the flood arrives in depends on the network stack, so only a lower bound can
    // be asked for.
    EXPECT_GE(dataLines, 1);
    EXPECT_EQ(f.List1.List(f.List1.ListCount() - 1), NTP1::kNotValid);
    // Whatever it sends later reaches nothing.
    const int count = f.List1.ListCount();
    server.send(flood);
    pumpUntil(
        bed.loop, [] { return false; }, 100);
    EXPECT_EQ(f.List1.ListCount(), count);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// A failed connection logs the error's text, then its number in Winsock's numbering, then that the
// sockets are closed. 10061 is the number for a refused connection.
TEST_F(Ntp1Test, ARefusedConnectionLogsTheErrorAndSocketsClosed) {
    // Listening on port 0 lets the system choose a free port. The probe closes at the end of the
    // inner block, so nobody listens there when the window connects, and the connection is
    // refused.
    std::uint16_t freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    bed.forms.state<NetTimeConfig>().timePort = freePort;
    NTP1& f = form();
    ASSERT_TRUE(logs("sockets closed"));
    EXPECT_EQ(lines(f.List1),
              (std::vector<std::string>{"target: 127.0.0.1", "opening connection",
                                        "   error received: Connection refused",
                                        "   error received: 10061", "sockets closed"}));
    EXPECT_TRUE(bed.clock.sets().empty());
    bed.advance(10'000);
    // The log has five lines, so indices 2 to 4 fill the first three boxes. Indices 5 and 6 do not
    // exist, and their boxes become empty instead of keeping the design text.
    EXPECT_EQ(summary(),
              (std::vector<std::string>{"   error received: Connection refused",
                                        "   error received: 10061", "sockets closed", "", ""}));
}

// Four bytes and then a reset: the peer never said the reply was complete, so it is an error
// and nothing is set, whether the reset comes with the bytes or after them.
class Ntp1Reset : public Ntp1Test, public ::testing::WithParamInterface<bool> {};

// Both cases expect the very same log, so the data line must appear even when the reset follows at
// once. Four bytes are the right size for a time, but only an orderly close makes them a reply.
TEST_P(Ntp1Reset, AfterFourBytesIsAnErrorAndSetsNothing) {
    const bool withTheBytes = GetParam();
    server.hold = true;
    NTP1& f = form();
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return !server.clients.empty(); }));
    pumpUntil(
        bed.loop, [] { return false; }, 100);  // the client sees its connection open
    server.send(kExample);
    // For the case of a reset after the bytes, the data line has to be there first; otherwise the
    // reset could overtake the reading and both cases would be the same.
    if (!withTheBytes) {
        ASSERT_TRUE(logs("      data received: \xC3\xA9<j.    (4 bytes)"));
    }
    server.resetConnection();
    ASSERT_TRUE(logs("sockets closed")) << ::testing::PrintToString(lines(f.List1));
    EXPECT_EQ(lines(f.List1),
              (std::vector<std::string>{"target: 127.0.0.1", "opening connection",
                                        "      data received: \xC3\xA9<j.    (4 bytes)",
                                        "   error received: Connection reset by peer",
                                        "   error received: 10054", "sockets closed"}));
    EXPECT_TRUE(bed.clock.sets().empty());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

INSTANTIATE_TEST_SUITE_P(WithOrAfterTheBytes, Ntp1Reset, ::testing::Bool(),
                         tolvane::test::CaseName{});

// Names under .invalid are reserved never to resolve. The exchange started at load is finished and
// its lines cleared first, so what is then in the list belongs to the failing name.
TEST_F(Ntp1Test, AHostNameThatDoesNotResolveIsAnError) {
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    f.List1.Clear();
    f.Combo1.setText("no-such-host.invalid");
    f.Command1.Click();
    // A name lookup may go out to a slow resolver, hence up to 30 seconds of real time. 11001 is
    // Winsock's number for a host that was not found.
    ASSERT_TRUE(pumpUntil(
        bed.loop, [&] { return contains(f.List1, "   error received: 11001"); }, 30'000));
    EXPECT_EQ(f.List1.List(0), "target: no-such-host.invalid");
}

// The first exchange fills indices 0 to 6, so the separating blank line is at 7 and the second
// target at 8. Pressing again must not restart the ten seconds.
TEST_F(Ntp1Test, ASecondPressWithinTenSecondsIsLoggedAfterABlankLine) {
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    bed.advance(4'000);
    f.Command1.Click();
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return bed.clock.sets().size() == 2; }));
    EXPECT_EQ(f.List1.List(7), "");
    EXPECT_EQ(f.List1.List(8), "target: 127.0.0.1");
    // The summary still comes 10 s after the first press.
    bed.advance(6'000);
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_EQ(f.Text5.Text(), NTP1::kSynchronised);
}

// The connections the server has accepted count the exchanges: one up to 59,999 ms and a second at
// 60,000. The summary emptied the log at 10 s, so the new target is at index 0.
TEST_F(Ntp1Test, AnExchangeRunsEverySixtySeconds) {
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    bed.advance(59'999);
    EXPECT_EQ(server.clients.size(), 1u);
    bed.advance(1);
    EXPECT_EQ(f.List1.List(0), "target: 127.0.0.1") << "the list was cleared: no blank line";
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return bed.clock.sets().size() == 2; }));
    EXPECT_EQ(server.clients.size(), 2u);
}

// A newly loaded window has its design texts back and logs its first target before any event is
// pumped. The recorded clock sets belong to the bed and outlive the window, so the second exchange
// makes them two.
TEST_F(Ntp1Test, ClosingTheWindowAndReadingItAgainStartsAnExchange) {
    form();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    ASSERT_TRUE(bed.forms.unload<NTP1>());
    NTP1& again = form();  // the hub's next read of Text3
    EXPECT_EQ(again.Text3.Text(), "Text3");
    EXPECT_EQ(again.List1.List(0), "target: 127.0.0.1");
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return bed.clock.sets().size() == 2; }));
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// A successful launch shows no message. The second press uses an empty launch result, which must
// lead to exactly one message box.
TEST_F(Ntp1Test, Command2ClearsTheLogAndOpensTheDateAndTimeSettings) {
    NTP1& f = form();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    f.Command2.Click();
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_EQ(desktop.dateTimeSettingsOpened, 1);
    EXPECT_TRUE(bed.messages.shown().empty());

    desktop.answer = platform::DesktopLaunch{};  // nothing installed
    f.Command2.Click();
    ASSERT_EQ(bed.messages.shown().size(), 1u);
    EXPECT_EQ(bed.messages.last().text,
              "No date and time settings program was found on this computer.");
    EXPECT_EQ(bed.messages.last().title, "TOLVANEGPSTime");
}

// Uses its own set-up instead of the fixture, because a real server answers on the standard port
// with the machine's own time. The result goes to the bed's virtual clock, so the machine's clock
// is read but not changed.
TEST(Ntp1AgainstInetd, SetsTheMachinesTime) {
    tolvane::testing::ScopedTz tz("UTC");
    platform::QtNetwork net;
    test::FormTestBed bed;
    bed.services.network = &net;
    bed.forms.state<NetTimeConfig>().timeServerList = {"127.0.0.1"};  // port 37
    tolvane::testing::InetdTimePeer inetd;
    // The server must be up before the window is created, as loading connects at once.
    ASSERT_TRUE(inetd.start(bed.loop)) << inetd.why();

    const auto machineMs = [] {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    };
    // Taken before the window loads, so that the server's reading cannot be earlier than this
    // apart from its cut to whole seconds.
    const double asked = machineMs();
    NTP1& f = bed.forms.get<NTP1>();
    ASSERT_TRUE(pumpUntil(bed.loop, [&] { return bed.clock.sets().size() == 1; }))
        << f.List1.ListCount();
    const double seen = machineMs();
    EXPECT_TRUE(contains(f.List1, NTP1::kSynchronised));
    const DateValue set = toDateValue(bed.clock.sets()[0].value);
    // A DateValue counts days, and day 25569 is 1970-01-01. For example, 45291.93777 less 25569 is
    // 19722.93777 days, or 1704061824 seconds since 1970, which is 2023-12-31 22:30:24.
    const double setMs = (set - 25569.0) * 86'400'000.0;
    // The server answers in whole seconds, read between the ask and the set; the window adds
    // half the round trip. So the time set lies from a second before the ask to the moment
    // the set was seen plus half the wait, however slow the machine (a few ms for rounding).
    EXPECT_GE(setMs, asked - 1000.0 - 5.0);
    EXPECT_LE(setMs, seen + (seen - asked) / 2.0 + 5.0);
    // The GMT line shows the same time.
    const std::string gmt = f.List1.List(4);
    ASSERT_EQ(gmt.rfind("      synced date (GMT) : \t", 0), 0u) << gmt;
    const auto shown = parseDateTime(gmt.substr(gmt.find('\t') + 1), DateReadOptions{});
    ASSERT_TRUE(shown.has_value()) << gmt;
    // The log shows whole seconds while the time set can carry milliseconds, so the two may differ
    // by a part of a second.
    EXPECT_LE(std::fabs(secondsBetween(*shown, set)), 0.5);
}

// ---- slow replies ----

struct SlowTimeCase {
    const char* name;
    std::int64_t roundTripMs;  // from the connection opening to the reply's arrival
    bool set;
};

class Ntp1SlowReply : public Ntp1Test, public ::testing::WithParamInterface<SlowTimeCase> {};

// Half the round trip is added as the estimate of how old the server's seconds are on arrival: 200
// ms adds 100, 900 adds 450 and 1500 adds 750. At 3000 ms the estimate is too loose, and the reply
// is logged and reported but not used.
TEST_P(Ntp1SlowReply, SetsItsSecondsPlusHalfTheRoundTripOrDropsAReplySlowerThanTwoSeconds) {
    const SlowTimeCase& c = GetParam();
    server.hold = true;
    NTP1& f = form();
    // Both ends must see the connection before time is advanced. If the window had not yet noted
    // its opening time, the delay would fall before it and count as no round trip at all.
    ASSERT_TRUE(pumpUntil(
        bed.loop, [&] { return !server.clients.empty() && f.connectedAtMs().has_value(); }));
    // The server's seconds, sent as it accepted, reach the window a round trip after the
    // connection opened.
    bed.advance(c.roundTripMs);
    server.send(kExample);
    server.close();
    const std::int64_t sentMs = 1'704'061'824'000;  // 2023-12-31 22:30:24 UTC
    if (c.set) {
        ASSERT_TRUE(logs(NTP1::kSynchronised));
        ASSERT_EQ(bed.clock.sets().size(), 1u);
        EXPECT_EQ(bed.clock.sets()[0].toEpochMs, sentMs + c.roundTripMs / 2);
        EXPECT_EQ(f.List1.List(5), "      calling SetSystemTime");
        EXPECT_TRUE(bed.diagnostics.reported().empty());
    } else {
        // The local line shows 12:00:03 because the clock ran on for the three seconds of waiting.
        // The GMT line shows the server's bare seconds, without half a round trip added.
        ASSERT_TRUE(logs(NTP1::kTooSlow));
        EXPECT_TRUE(bed.clock.sets().empty()) << "the clock was set";
        EXPECT_EQ(lines(f.List1), (std::vector<std::string>{
                                      "target: 127.0.0.1",
                                      "opening connection",
                                      "      data received: \xC3\xA9<j.    (4 bytes)",
                                      "      system date (local) : \t15-Mar-2024 12:00:03",
                                      "      synced date (GMT) : \t31-Dec-2023 22:30:24",
                                      "      round trip 3.0 s, more than 2 s",
                                      "Reply too slow. Clock not synchronised",
                                  }));
        ASSERT_EQ(bed.diagnostics.reported().size(), 1u);
        EXPECT_NE(bed.diagnostics.reported()[0].find("3.000 s"), std::string::npos)
            << bed.diagnostics.reported()[0];
        // The hub's two lines: the reply's time and why it was not used.
        bed.advance(10'000 - c.roundTripMs);
        EXPECT_EQ(f.Text3.Text(), "      synced date (GMT) : \t31-Dec-2023 22:30:24");
        EXPECT_EQ(f.Text5.Text(), "Reply too slow. Clock not synchronised");
    }
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// Three delays below the limit of two seconds and one above it; the limit itself is not tried.
INSTANTIATE_TEST_SUITE_P(Delays, Ntp1SlowReply,
                         ::testing::Values(SlowTimeCase{"RoundTrip200ms", 200, true},
                                           SlowTimeCase{"RoundTrip900ms", 900, true},
                                           SlowTimeCase{"RoundTrip1500ms", 1500, true},
                                           SlowTimeCase{"RoundTrip3s", 3000, false}),
                         [](const ::testing::TestParamInfo<SlowTimeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Ntp1Test, TheRoundTripRunsFromTheConnectionOpeningNotFromTheStart) {
    // The exchange starts at load; the connection opens a second later (a slow name lookup
    // or set-up), and the reply comes 0.4 s after that: only those 0.4 s are its round trip.
    server.hold = true;
    NTP1& f = form();
    // Time moves before events are pumped, so the window notes its connection as opened at 1,000
    // ms although the exchange began at 0.
    bed.advance(1'000);
    ASSERT_TRUE(pumpUntil(
        bed.loop, [&] { return !server.clients.empty() && f.connectedAtMs().has_value(); }));
    EXPECT_EQ(*f.connectedAtMs(), 1'000);
    bed.advance(400);
    server.send(kExample);
    server.close();
    ASSERT_TRUE(logs(NTP1::kSynchronised));
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    // Half of 400 ms is 200. Counted from the start of the exchange, the round trip would be 1,400
    // ms and the time set 700 ms ahead.
    EXPECT_EQ(bed.clock.sets()[0].toEpochMs, 1'704'061'824'000 + 200);
}
