/*
 * A chain of timers drives the queries: Timer2 arms Timer3, and Timer3 sends the query and
 * switches itself off until Timer2's next tick. A reply comes in through the Response callback, is
 * written to lblTime as local time and is then parsed from that caption again to set the PC clock,
 * so the label is part of the data path. Failures to read back or set the time go to diagnostics
 * when that service is present; query and socket errors open a message box.
 */
#include "nettime/Form9.h"

#include <cstdio>

#include "core/DateText.h"
#include "hub/ClockSetRules.h"
#include "nettime/NetTimeConfig.h"
#include "platform/clock/PcClock.h"
#include "platform/clock/ZoneRules.h"
#include "platform/diag/Diagnostics.h"
#include "platform/net/Network.h"
#include "platform/regional/RegionalFormats.h"

namespace tolvane::ui {

namespace {

nettime::NetTimeConfig& configOf(FormContext& ctx) {
    return ctx.forms().state<nettime::NetTimeConfig>();
}

// Pads to two digits for the diagnostic text, so 7 gives "07".
std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

Form9::Form9(FormContext& ctx)
    : Form(ctx, "Form9"),
      SNTPClient(*this, "SNTPClient", configOf(ctx).sntpClientProperties, configOf(ctx).sntpPort) {
    setCaption(nettime::kTitleLine);
    setBackColor(vbBlack);
    setBorderStyle(vbFixedSingle);
    setControlBox(true);
    setMaxButton(false);
    setStartUpPosition(vbStartUpScreen);
    Move(0, 0, 12525, 1995);
    setFont({.Name = "Tahoma", .Size = 9});

    SNTPClient.Move(120, 120);

    cmdRequestTime.setCaption("Request Time");
    cmdRequestTime.setStyle(1);
    cmdRequestTime.setBackColor(0x0000C0C0);
    cmdRequestTime.Move(960, 320, 1515, 495);
    // Disabled until Form_Load; from then on Timer1 corrects the state every half second.
    cmdRequestTime.setEnabled(false);

    lblTime.setCaption("");
    lblTime.setBackColor(vbBlack);
    lblTime.setForeColor(0x0000FF00);
    lblTime.setFont({.Name = "Tahoma", .Size = 14.25});
    lblTime.Move(3100, 240, 8035, 615);

    Label1.setCaption("Close Window if Internet Lost. This will re-sync after Internet Restored");
    Label1.setBackColor(vbBlack);
    Label1.setForeColor(0x0000FF00);
    Label1.setFont({.Name = "Tahoma", .Size = 11.25, .Bold = true});
    Label1.Move(3120, 1200, 8055, 615);

    Timer1.onTimer([this] { Timer1_Timer(); });
    Timer2.onTimer([this] { Timer2_Timer(); });
    Timer3.onTimer([this] { Timer3_Timer(); });
    cmdRequestTime.onClick([this] { cmdRequestTime_Click(); });
    SNTPClient.Response = [this](DateValue utc, const std::string& source) {
        SNTPClient_Response(utc, source);
    };
    SNTPClient.Unblocked = [this] { SNTPClient_Unblocked(); };
    SNTPClient.WinsockError = [this](std::int16_t n, std::string& d, bool& cancel) {
        SNTPClient_WinsockError(n, d, cancel);
    };
}

// Starting Timer2 here starts the whole schedule: it ticks after 5 s and arms Timer3, so the first
// query goes out about 15 s after load.
void Form9::Form_Load() {
    cmdRequestTime.setEnabled(true);
    Timer2.setEnabled(true);
}

void Form9::Timer1_Timer() {
    cmdRequestTime.setEnabled(online());
}

void Form9::Timer2_Timer() {
    Timer3.setEnabled(true);
}

// Timer3 must switch itself off, or it would query every 10 s by itself. Timer2's next tick, at
// most 5 s away, arms it again.
void Form9::Timer3_Timer() {
    cmdRequestTime_Click();  // whatever the button's enabled state
    Timer2.setEnabled(true);
    Timer3.setEnabled(false);
}

void Form9::cmdRequestTime_Click() {
    // Read before the query, so that an error gives the button back only if the PC was online when
    // the click came.
    const bool wasOnline = online();
    cmdRequestTime.setEnabled(false);
    try {
        SNTPClient.Query();
    } catch (const RuntimeError& e) {
        MsgBox("Error " + std::to_string(e.number()) + " in " + e.source() + "\r\n\r\n" + e.what(),
               vbOKOnly);
        if (wasOnline) cmdRequestTime.setEnabled(true);
    }
    // Without an error the button comes back with Unblocked, or with Timer1 while online.
}

// The caption must be written first, because setTimeOfDayFromLabel takes the time from it and gets
// only the offset as an argument.
void Form9::SNTPClient_Response(DateValue UTCDateTime, const std::string&) {
    lblTime.setCaption(generalDate(SNTPClient.Utc2Local(UTCDateTime), formats()));
    setTimeOfDayFromLabel(SNTPClient.UtcOffsetMinutes(UTCDateTime));
}

void Form9::SNTPClient_Unblocked() {
    cmdRequestTime.setEnabled(true);
}

void Form9::SNTPClient_WinsockError(std::int16_t Number, std::string& Description,
                                    bool& CancelDisplay) {
    MsgBox("Winsock error " + std::to_string(Number) + "\r\n\r\n" + Description, vbOKOnly);
    CancelDisplay = true;
}

// The PC's time of day becomes the time that lblTime shows (whole seconds; the date is not
// touched). A refused set is reported and the schedule goes on.
void Form9::setTimeOfDayFromLabel(std::int32_t utcOffsetMinutes) {
    // The caption was written with formats(), so it is read back with that same short date format.
    const FormatLocale loc = formats();
    const CivilTime now = services().clock->nowLocal();
    const auto shown = parseDateTime(lblTime.Caption(), DateReadOptions{loc.shortDate, now.year});
    platform::Diagnostics* diag = services().diagnostics;
    if (!shown) {
        if (diag)
            diag->report("sntp-clock-set", "SNTP time \"" + lblTime.Caption() +
                                               "\" could not be read back; the clock is not set");
        return;
    }
    const int h = hourOf(*shown), m = minuteOf(*shown), s = secondOf(*shown);
    // The date is the one, of yesterday, today and tomorrow, nearest to the PC's own time.
    const std::int64_t to = hub::clockset::nearestInstant(
        platform::epochMsFromUtcCivil(services().clock->nowUtc()),
        (std::int64_t{h} * 3600 + m * 60 + s) * 1000, utcOffsetMinutes);
    const platform::ClockResult result = services().clock->setLocalDateTime(
        platform::civilAtOffset(to, utcOffsetMinutes), utcOffsetMinutes);
    if (!result.ok && diag) {
        diag->report("sntp-clock-set", "SNTP: could not set the PC's time of day to " +
                                           twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s) +
                                           ": " + result.reason);
    }
}

// A missing network service counts as offline, which keeps the button disabled at each Timer1
// tick.
bool Form9::online() const {
    platform::Network* net = services().network;
    return net && net->isOnline();
}

// Without the regional service a default FormatLocale serves for both writing and reading the
// label.
FormatLocale Form9::formats() const {
    platform::RegionalFormats* regional = services().regional;
    return regional ? regional->formatLocale() : FormatLocale{};
}

}  // namespace tolvane::ui
