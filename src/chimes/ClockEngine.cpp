/*
 * Runs a clock window from its timers: one tick updates the countdown and starts the chime, strike
 * or redrawing due at that second, another shows the digits and the hub's texts, and a third
 * applies the quiet rules. The visibility of labels doubles as state: play sounds nothing unless
 * the label passed to it is visible, and ApplyChimeRules and the sound buttons show or hide
 * Label16 and Label17. The user's choice is kept in the caption of Label25, which the rules read
 * back.
 */
#include "chimes/ClockEngine.h"

#include <cstdio>

#include "chimes/ChimeSchedule.h"
#include "chimes/Embed.h"
#include "chimes/HandDrawing.h"
#include "core/DateText.h"
#include "core/DateValue.h"
#include "hub/HubTexts.h"
#include "platform/clock/PcClock.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/settings/IniStore.h"
#include "views/HubFields.h"

namespace tolvane::chimes {

namespace {

CivilTime nowLocal(ui::Form& form) {
    return form.services().clock->nowLocal();
}

}  // namespace

int ClockEngine::waveDevices() {
    return waveOutGetNumDevs(c_.form.services());
}

void ClockEngine::play(ui::Label& flag, std::int16_t id) {
    // Needs both an output device and a visible flag label, so hiding the label is what mutes the
    // sound.
    if (waveDevices() > 0 && flag.Visible()) PlaySoundResource(c_.form.services(), id, true);
}

void ClockEngine::Timer1_Timer() {
    // One reading serves the countdown, the time text and the event, so they cannot disagree
    // within a tick.
    const CivilTime now = nowLocal(c_.form);
    const TickValues v = tickValues(now.hour, now.minute, now.second);
    c_.Label9.setCaption(countdownText(v.secondsLeft));
    // Label27 is optional; a window without it skips the time text. Without a regional service the
    // default format is used.
    if (c_.Label27) {
        platform::RegionalFormats* regional = c_.form.services().regional;
        const FormatLocale loc = regional ? regional->formatLocale() : FormatLocale{};
        c_.Label27->setCaption(longTime(toDateValue(now), loc));
    }
    const ScheduledEvent e = scheduledEvent(v);
    switch (e.action) {
        case ChimeAction::FourQuarterhourChime:
            FourQuarterhourChime();
            break;
        case ChimeAction::ThreeQuarterhourChime:
            ThreeQuarterhourChime();
            break;
        case ChimeAction::HalfhourChime:
            HalfhourChime();
            break;
        case ChimeAction::QuarterhourChime:
            QuarterhourChime();
            break;
        case ChimeAction::Bells:
            Bells(e.strokes);
            break;
        case ChimeAction::DrawHands:
            Command1_Click();
            break;
        case ChimeAction::None:
            break;
    }
}

// Draws both hands afresh into Picture2. Clearing comes first, or the previous hands would remain;
// the minute hand is drawn second onto the same pixels, and Refresh follows once both are in
// place.
void ClockEngine::Command1_Click() {
    c_.Picture4.setVisible(false);
    c_.Picture2.Cls();
    const CivilTime now = nowLocal(c_.form);
    bmp_rotate(c_.Picture3.Picture().image(), c_.Picture2.pixels(),
               hourAngle(now.hour, now.minute));
    const CivilTime again = nowLocal(c_.form);
    bmp_rotate(c_.Picture1.Picture().image(), c_.Picture2.pixels(), minuteAngle(again.minute));
    c_.Picture2.Refresh();
}

void ClockEngine::Timer13_Timer() {
    ApplyChimeRules(nowLocal(c_.form).hour);
}

// Brings the labels and sound buttons into line with the hub's texts, the stored sound state and
// the hour.
void ClockEngine::ApplyChimeRules(int hour) {
    const views::HubFields hub =
        c_.form.forms().state<views::HubFieldSource>().read(c_.form.forms());
    const std::string& q = hub.Label16;
    const std::string& g = hub.Label5;
    // An empty result means that no rule applied, and both labels keep their visibility. That
    // differs from false, which hides them.
    if (const auto flags = chimeFlagsAfterRules(c_.Label25.Caption(), q, hour)) {
        c_.Label16.setVisible(*flags);
        c_.Label17.setVisible(*flags);
    }
    // Any other text, such as an empty one, leaves these two labels as they are.
    if (g == hub::kGpsOn) {
        c_.Label18.setVisible(true);
        c_.Label19.setVisible(true);
    } else if (g == hub::kGpsOff) {
        c_.Label18.setVisible(false);
        c_.Label19.setVisible(false);
    }
    // Read after the rules, so the click follows the resulting state, including one that was left
    // unchanged.
    if (c_.Label16.Visible())
        c_.SoundsOn.Click();
    else
        c_.SoundsOff.Click();
}

void ClockEngine::SoundsOn_Click() {
    const int n = waveDevices();
    // Without a device the flags are not raised, and the caption reports the missing sound card
    // instead.
    if (n > 0) {
        c_.Label16.setVisible(true);
        c_.Label17.setVisible(true);
    }
    c_.Label15.setVisible(true);
    c_.Label15.setCaption(n > 0 ? kSoundsOn : kNoSoundCard);
}

void ClockEngine::SoundsOff_Click() {
    // Switching off clears the flags with or without a device; the count only selects the caption.
    const int n = waveDevices();
    c_.Label15.setVisible(true);
    c_.Label16.setVisible(false);
    c_.Label17.setVisible(false);
    c_.Label15.setCaption(n > 0 ? kSoundsOff : kNoSoundCard);
}

void ClockEngine::storeSoundState(const std::string& state) {
    // The caption is what ApplyChimeRules reads, so the choice counts from its next run. Without a
    // settings store it still works but is not saved.
    c_.Label25.setCaption(state);
    if (platform::IniStore* settings = c_.form.services().settings)
        settings->WriteSetting("tolvanesound", "state", state);
}

void ClockEngine::Timer9_Timer() {
    const CivilTime now = nowLocal(c_.form);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    // Positions of the digits, skipping the colons at 2 and 5. For 09:41:27, Image2(0) to
    // Image2(5) take the pictures of Image1 numbered 0, 9, 4, 1, 2 and 7.
    const int timeChars[6] = {0, 1, 3, 4, 6, 7};
    for (int k = 0; k < 6; ++k)
        c_.Image2(k).setPicture(c_.Image1(time[timeChars[k]] - '0').Picture());
    char date[16];
    // The text is month first, with the day at 3 and the year at 6. For 03-15-2024, Image2(6) and
    // (7) show 15, (8) and (9) show 03, and (10) to (13) show 2024.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
    // The order of day and month could be swapped; nothing swaps it, so the row reads day,
    // month, year.
    constexpr bool swapDayMonth = false;
    const int monthAt = swapDayMonth ? 6 : 8, dayAt = swapDayMonth ? 8 : 6;
    for (int k = 0; k < 2; ++k) {
        c_.Image2(monthAt + k).setPicture(c_.Image1(date[k] - '0').Picture());
        c_.Image2(monthAt + k).setToolTipText("Month");
        c_.Image2(dayAt + k).setPicture(c_.Image1(date[3 + k] - '0').Picture());
        c_.Image2(dayAt + k).setToolTipText("Day");
    }
    for (int k = 0; k < 4; ++k)
        c_.Image2(10 + k).setPicture(c_.Image1(date[6 + k] - '0').Picture());
    // Read anew on each tick, so the window follows the hub. Only captions are set here; whether
    // Label18 and Label19 are visible is decided in ApplyChimeRules.
    const views::HubFields hub =
        c_.form.forms().state<views::HubFieldSource>().read(c_.form.forms());
    c_.Label12.setCaption(hub.Label13);
    c_.Label13.setCaption(hub.Label5);
    c_.Label18.setCaption(hub.LabelStatus);
    c_.Label19.setCaption(hub.Text1);
}

void AddMinimizeBox(ui::Form& form) {
    form.setMinButton(true);
}

}  // namespace tolvane::chimes
