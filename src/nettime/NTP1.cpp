/*
 * Runs one TCP exchange at a time and feeds its result both to the system clock and to a
 * line-by-line log. Command1_Click resets the exchange's state and connects; the socket events
 * then note the times and gather the bytes, and the end of the connection hands them to
 * SetClockFromReply. The log is more than a display: Command4_Click picks lines from it by
 * position, so adding, dropping or reordering a log line changes what the text boxes show. Timer2
 * starts the next exchange, whatever became of the last one.
 */
#include "nettime/NTP1.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/DateText.h"
#include "nettime/NetTimeConfig.h"
#include "nettime/NetTimeProtocol.h"
#include "platform/clock/PcClock.h"
#include "platform/clock/ZoneRules.h"
#include "platform/desktop/Desktop.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/EventLoop.h"
#include "platform/regional/RegionalFormats.h"

namespace tolvane::ui {

namespace {

// Called from the constructor's initialiser list, where Winsock1 is made. Throwing here stops the
// window from being built, so the other methods can use the socket without a null test.
platform::Network& networkOf(FormContext& ctx) {
    platform::Network* net = ctx.forms().services().network;
    if (!net) throw std::logic_error("The TIME-protocol window needs the network service");
    return *net;
}

// The longest usual result, such as "2020-01-01 00:00:00 UTC", takes 23 characters plus the NUL
// and so fits the buffer.
std::string utcText(const CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

}  // namespace

NTP1::NTP1(FormContext& ctx) : Form(ctx, "NTP1"), Winsock1(networkOf(ctx).createTcpSocket()) {
    setCaption(nettime::kTitleLine);
    setBackColor(vbBlack);
    setBorderStyle(vbSizable);
    setControlBox(true);
    Move(0, 0, 10590, 6210);

    Combo1.setStyle(vbComboDropdown);
    Combo1.setBackColor(vbBlack);
    Combo1.setForeColor(0x0000FF00);
    Combo1.setFont({.Name = "MS Sans Serif", .Size = 13.5, .Bold = true});
    Combo1.Move(240, 240, 5055, 480);
    Combo1.setText("NTP Source");

    Command1.setCaption("Set Time on Local Computer");
    Command1.setStyle(1);
    Command1.setBackColor(0x0080C0FF);
    Command1.Move(6000, 2760, 4095, 495);

    Command2.setCaption("Open Date & Time Setting");
    Command2.setStyle(1);
    Command2.setBackColor(0x0080C0FF);
    Command2.Move(480, 1800, 4215, 1095);

    List1.setBackColor(vbBlack);
    List1.setForeColor(0x0000FF00);
    List1.Move(6000, 3480, 4095, 2010);

    Label1.setCaption("Label1");
    Label1.Move(600, 4320, 4335, 615);

    Text1.setText("Text1");
    Text1.Move(5640, 240, 4575, Text1.Height());
    Text2.setText("Text2");
    Text2.Move(5640, 840, 4575, Text2.Height());
    Text4.setText("Text4");
    Text4.Move(5640, 1560, 4575, Text4.Height());
    for (TextBox* t : {&Text3, &Text5}) {
        t->setBorderStyle(0);
        t->setBackColor(vbBlack);
        t->setForeColor(0x0000FF00);
        t->setFont({.Name = "MS Sans Serif", .Size = 9.75, .Bold = true});
    }
    Text3.setText("Text3");
    Text3.Move(360, 3600, 5295, 615);
    Text5.setText("Text5");
    Text5.Move(360, 960, 3975, 495);

    // Hidden but still in use: Timer1_Timer clicks Command4 from code to copy the log into the
    // text boxes.
    Command4.setVisible(false);
    Command3.setVisible(false);

    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
    Timer2.onTimer([this] { Timer2_Timer(); });

    Winsock1->onConnected([this] { socketEvent([&] { Winsock1_Connect(); }); });
    Winsock1->onData([this](const std::vector<std::uint8_t>& bytes) {
        socketEvent([&] { Winsock1_DataArrival(bytes); });
    });
    Winsock1->onPeerClosed([this] { socketEvent([&] { Winsock1_Close(); }); });
    Winsock1->onError([this](const platform::NetError& e) {
        socketEvent([&] { Winsock1_Error(e.number, e.description); });
    });
}

NTP1::~NTP1() = default;

// Runs the first exchange at once, as Timer2 would not start one until 60 s after it began
// counting. The list must be filled and its first entry selected before that, because
// Command1_Click connects to Combo1's text.
void NTP1::Form_Load() {
    for (const std::string& server : forms().state<nettime::NetTimeConfig>().timeServerList)
        Combo1.AddItem(server);
    if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
    List1.Clear();
    Command1_Click();
}

void NTP1::Command1_Click() {
    // The blank line parts this exchange from one still in the log. After Timer1 has cleared the
    // log there is none, and "target:" stands at index 0, which is what Command4_Click counts on.
    if (List1.ListCount() > 0) List1.AddItem("");
    List1.AddItem("target: " + Combo1.Text());
    List1.AddItem("opening connection");
    // Bytes and times left from the last exchange would make the new reply too long or its round
    // trip wrong, so all are reset before the new connection opens. A socket still open is closed
    // first.
    timeReply.clear();
    startedAtMs_ = nowMs();
    connectedAtMs_.reset();
    firstDataAtMs_.reset();
    if (Winsock1->isOpen()) Winsock1->close();
    Winsock1->connectTo(Combo1.Text(), forms().state<nettime::NetTimeConfig>().timePort);
    Timer1.setEnabled(true);  // already on: it keeps counting
}

void NTP1::Winsock1_Connect() {
    connectedAtMs_ = nowMs();
}

void NTP1::Winsock1_DataArrival(const std::vector<std::uint8_t>& bytes) {
    // Later pieces of the same reply leave this time alone, as the round trip ends with the first
    // bytes.
    if (!firstDataAtMs_) firstDataAtMs_ = nowMs();
    // Only so much of what a peer sends is kept and shown; the count is always the true one.
    const std::size_t room = kMaxReplyBytes - timeReply.size();
    // timeReply never grows past kMaxReplyBytes, so room cannot wrap below zero. With 1000 bytes
    // held and 100 arriving, room is 24: 24 are kept, the log says 100, and the exchange is cut
    // off. A reply of exactly 1024 bytes is not cut off.
    const std::size_t kept = std::min(room, bytes.size());
    const std::string received(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    timeReply += received;
    List1.AddItem("      data received: " + nettime::bytesAsText(received) + "    (" +
                  std::to_string(bytes.size()) + " bytes)");
    if (bytes.size() > room) {
        // No TIME server sends this much: end the exchange as the peer's close would.
        Winsock1->close();
        SetClockFromReply(timeReply);
    }
}

// The reply is judged only now, not as data arrives, because TCP may deliver the four bytes in
// several pieces.
void NTP1::Winsock1_Close() {
    Winsock1->close();
    SetClockFromReply(timeReply);
}

// Checks the reply in steps, each of which can end the exchange without touching the clock: its
// length, its range as a date, then its round trip. Both date lines are logged before the round
// trip is checked, so a slow reply and an accepted one put their outcome at the same log position.
void NTP1::SetClockFromReply(const std::string& reply) {
    Label1.setCaption(nettime::bytesAsText(reply));
    const auto seconds = nettime::timeReplySeconds(reply);
    if (!seconds) {
        List1.AddItem(kNotValid);
        return;
    }
    // A time before 1921-12-13 20:45:52 does not fit the count from 1990: nothing is set.
    const auto utc = nettime::timeReplyUtc(*seconds);
    const auto utcValue = nettime::timeReplyDateValue(*seconds);
    if (!utc || !utcValue) return;

    const FormatLocale loc = formats();
    platform::PcClock& clock = *services().clock;
    List1.AddItem("      system date (local) : \t" +
                  generalDate(toDateValue(clock.nowLocal()), loc));
    List1.AddItem("      synced date (GMT) : \t" + generalDate(*utcValue, loc));

    // The seconds were sent half a round trip ago; a reply slower than the bound is not used.
    const std::int64_t arrivedMs = firstDataAtMs_.value_or(nowMs());
    // Should no connect event have been noted, the time runs from the start of the exchange, which
    // can only make the round trip look longer and the check stricter.
    const std::int64_t roundTripMs = arrivedMs - connectedAtMs_.value_or(startedAtMs_);
    if (roundTripMs > nettime::kTimeMaxRoundTripMs) {
        const double tookS = static_cast<double>(roundTripMs) / 1000.0;
        const double boundS = static_cast<double>(nettime::kTimeMaxRoundTripMs) / 1000.0;
        char line[80];
        std::snprintf(line, sizeof line, "      round trip %.1f s, more than %.0f s", tookS,
                      boundS);
        List1.AddItem(line);
        List1.AddItem(kTooSlow);
        if (platform::Diagnostics* diag = services().diagnostics) {
            char text[80];
            std::snprintf(text, sizeof text, " took %.3f s there and back (more than %.0f s)",
                          tookS, boundS);
            diag->report("time-slow-reply",
                         "TIME: the reply from " + Combo1.Text() + text + "; its time is not used");
        }
        return;
    }
    // The last term adds the wait between the first bytes and this point, mostly for the server's
    // close. Connected at 1000 ms, first data at 1080 and now 1100: half of 80 plus 20 sets the
    // clock 60 ms past the server's second.
    const std::int64_t utcMs =
        nettime::timeReplyUtcMs(*seconds, roundTripMs) + (nowMs() - arrivedMs);
    const CivilTime setTo = platform::utcCivilFromEpochMs(utcMs);
    List1.AddItem("      calling SetSystemTime");
    const platform::ClockResult result = clock.setSystemTimeUtc(setTo);
    if (result.ok) {
        List1.AddItem(kSynchronised);
        List1.setTopIndex(List1.ListCount() - 1);
    } else {
        List1.AddItem(kSetFailed);
        if (platform::Diagnostics* diag = services().diagnostics)
            diag->report("time-clock-set", "TIME: could not set the system time to " +
                                               utcText(setTo) + ": " + result.reason);
    }
}

// An error does not judge the bytes gathered so far, so no time is set from a broken exchange.
// Numbers of zero or below are only logged and leave the socket as it is.
void NTP1::Winsock1_Error(int Number, const std::string& Description) {
    List1.AddItem("   error received: " + Description);
    List1.AddItem("   error received: " + std::to_string(Number));
    if (Number > 0) {
        if (Winsock1->isOpen()) {
            Winsock1->close();
        } else {
            List1.AddItem("sockets closed");
        }
    }
}

// The copy must come before the clear, or the boxes would be emptied. Switching itself off makes
// the timer fire once for each start by Command1_Click.
void NTP1::Timer1_Timer() {
    Command4.Click();
    List1.Clear();
    Timer1.setEnabled(false);
}

// Skips the target and "opening connection" lines. With the reply in one piece, Text1 gets the
// data line, Text2 the system date, Text3 the synced date, Text4 the SetSystemTime or round-trip
// line and Text5 the outcome. A reply in two pieces moves the later lines down by one box. Boxes
// with no line are emptied, so nothing stays from an earlier exchange.
void NTP1::Command4_Click() {
    TextBox* boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(i + 2 < List1.ListCount() ? List1.List(i + 2) : std::string());
}

void NTP1::Timer2_Timer() {
    Command1_Click();
}

void NTP1::Command2_Click() {
    List1.Clear();
    platform::Desktop* desktop = services().desktop;
    // Without a desktop service a default launch result takes the same path. An empty command
    // means that no program was found; otherwise the command's first element names the one that
    // failed to start.
    const platform::DesktopLaunch launch =
        desktop ? desktop->openDateTimeSettings() : platform::DesktopLaunch{};
    if (launch.started) return;
    if (launch.command.empty()) {
        MsgBox("No date and time settings program was found on this computer.", vbOKOnly);
    } else {
        MsgBox("The date and time settings (" + launch.command.front() + ") could not be started.",
               vbOKOnly);
    }
}

// A monotonic clock is needed here: the system clock is the one being set, and a step in it would
// spoil the round-trip times.
std::int64_t NTP1::nowMs() const {
    return services().loop->monotonicMs();
}

FormatLocale NTP1::formats() const {
    platform::RegionalFormats* regional = services().regional;
    return regional ? regional->formatLocale() : FormatLocale{};
}

}  // namespace tolvane::ui
