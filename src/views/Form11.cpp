/*
 * Runs a maximised skyline window with a clock, drifting banners, fireworks, an alarm and a
 * speaking clock, driven by timers. Form_Load obtains the voice and starts the fireworks; Timer1
 * refreshes the clock, and Timer9 watches the hour, switching the banner timers on and, once an
 * hour, resetting them. Timers 2 to 8 start one another in turn, the even ones moving a banner.
 * Timers 13 and 14 each wait for one second of the minute and then click a hidden button, whose
 * handler speaks or plays a sound. The visible buttons switch timers, swap the background or close
 * the window.
 */
#include "views/Form11.h"

#include "core/Countdown.h"
#include "core/NumberText.h"
#include "hub/modTimeZones.h"
#include "platform/settings/IniStore.h"
#include "platform/speech/Speech.h"
#include "views/HubFields.h"
#include "views/ViewClock.h"
#include "views/ViewFiles.h"

namespace tolvane::ui {

namespace {

constexpr Color kGreen = 0x00FF00;
constexpr Color kDarkRed = 0x0000C0;

const char* const kSpeakingOn = "The Speaking Clock Sponsored by Tolvane Software is turned on";
const char* const kSpeakingOff = "The Speaking Clock Sponsored by Tolvane Software is turned off";

void banner(PictureBox& p, const std::string& picture, int left, int top) {
    p.setBorderStyle(0);
    p.setBackColor(vbBlack);
    // AutoSize is set before the picture, so the box takes the picture's size and Move need give
    // only a position.
    p.setAutoSize(true);
    p.setPicture(views::designPicture(picture));
    p.Move(left, top);
}

int digitAt(const std::string& text, std::size_t pos) {
    return text[pos] - '0';
}

}  // namespace

Form11::Form11(FormContext& ctx)
    : Form(ctx, "Form11"),
      SevenSegment1(*this, "SevenSegment1", 4725, 7695, 1725, 2760,
                    views::clockDigit(kGreen, 1, false)),
      SevenSegment2(*this, "SevenSegment2", 6600, 7695, 1725, 2760,
                    views::clockDigit(kGreen, 1, false)),
      SevenSegment3(*this, "SevenSegment3", 8790, 7695, 1725, 2760,
                    views::clockDigit(kGreen, 1, false)),
      SevenSegment4(*this, "SevenSegment4", 10620, 7695, 1725, 2760,
                    views::clockDigit(kGreen, 1, false)),
      SevenSegment5(*this, "SevenSegment5", 1185, 7170, 1020, 1365,
                    views::clockDigit(kGreen, 1, true)),
      SevenSegment6(*this, "SevenSegment6", 2355, 7155, 1020, 1365,
                    views::clockDigit(kGreen, 1, true)) {
    setCaption("Form11");
    setBorderStyle(vbBSNone);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setBackColor(vbBlack);
    Move(0, 0, 19080, 11520);
    setPicture(views::designPicture("skyline"));

    views::oliveButton(Command1, "Exit", 13710, 9915, 555, 375);
    views::oliveButton(Command2, "Turn off Fireworks", 13575, 10440, 825, 810);
    views::oliveButton(Command8, "Turn On Speaking Clock", 12735, 3690, 2175, 420);
    views::oliveButton(Command6, "Turn Off Speaking Clock", 12750, 3030, 2160, 420);
    views::oliveButton(Command5, "Alarm Set On", 12285, 10530, 1095, 855);
    views::oliveButton(Command7, "Alarm Set Off", 10935, 10515, 1110, 855);
    Command2.setFont({.Name = "MS Sans Serif", .Size = 8.25});
    Command5.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});
    Command7.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});
    // Command3 and Command4 are hidden because they are triggers for code: Timer13 and Timer14
    // call their Click.
    Command3.setCaption("Command3");
    Command3.setVisible(false);
    Command4.setCaption("Command4");
    Command4.setVisible(false);

    Label8.setCaption("Enter Alarm Time Below in Format 00:00");
    Label8.Move(12810, 4680, 1935, 855);
    Label8.setBackColor(vbBlack);
    Label8.setForeColor(kGreen);
    Label8.setWordWrap(true);
    Label8.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});

    Text3.setText("00:00");
    Text3.Move(12885, 5670, 1425, 705);
    Text3.setBackColor(vbBlack);
    Text3.setForeColor(kGreen);
    Text3.setAlignment(vbCenter);
    Text3.setFont({.Name = "MS Sans Serif", .Size = 24});

    Text4.setText("Alarm is Off");
    Text4.Move(12795, 4215, 1965, 480);
    Text4.setBorderStyle(0);
    Text4.setBackColor(vbBlack);
    Text4.setForeColor(kGreen);
    Text4.setFont({.Name = "MS Sans Serif", .Size = 13.5, .Bold = true});

    Text5.setText(kSpeakingOff);
    Text5.Move(6135, 11130, 4920, 285);
    Text5.setBorderStyle(0);
    Text5.setBackColor(vbBlack);
    Text5.setForeColor(kGreen);

    // Hidden: it only stores the sentence that Command3_Click speaks before the time.
    Text2.setText("At the third stroke The time sponsored by tolvane software is");
    Text2.setVisible(false);
    WindowsMediaPlayer1.Move(0, 0, 195, 150);
    WindowsMediaPlayer1.setVisible(false);

    Label6.setCaption("GPS Atomic Time Sync. In Progress");
    Label6.Move(5520, 6435, 7290, 840);
    Label6.setBackColor(vbBlack);
    Label6.setForeColor(kGreen);
    Label6.setFont({.Name = "Courier New", .Size = 15.75, .Bold = true});

    Label14.setCaption("");
    Label14.Move(8700, 10680, 1815, 615);
    Label14.setBackColor(vbBlack);
    Label14.setForeColor(kGreen);
    Label14.setFont({.Name = "MS Sans Serif", .Size = 13.5});
    // A label lies on the window's surface, beneath the boxes: its black box reaches into the
    // speaking clock's message and must not hide it.
    Label14.ZOrder(1);

    Frame1.setCaption("");
    Frame1.setBorderStyle(0);
    Frame1.setBackColor(vbBlack);
    Frame1.Move(-4440, -15, 179579, 2714);
    // The moving banners begin at negative left positions, to the left of their container's edge,
    // and the timers carry them right.
    banner(Picture1, "sleigh", -4995, 30);
    Picture1.setVisible(false);
    banner(Picture5, "spaceship", -5655, 105);
    banner(Picture2, "airliner", -3120, 435);
    banner(Picture4, "spacecraft", -5000, 750);
    banner(Picture8, "moon", 15, 1665);
    // AutoSize goes off before the second Move, so the fixed 975 by 990 holds in place of the
    // picture's own size.
    Picture8.setAutoSize(false);
    Picture8.Move(15, 1665, 975, 990);

    Label5.setCaption("Heathrow Air Traffic Control : UFO sightings over London !!");
    Label5.Move(5160, 1440, 14280, 600);
    Label5.setBackColor(vbBlack);
    Label5.setForeColor(kDarkRed);
    Label5.setFont({.Name = "MS Sans Serif", .Size = 24, .Bold = true});
    Label5.setVisible(false);

    banner(Picture7, "figure", 8550, 195);
    Picture7.setAutoSize(false);
    Picture7.Move(8550, 195, 690, 1260);
    Picture7.setVisible(false);
    banner(Picture6, "figure", 4605, 10485);
    Picture6.setAutoSize(false);
    Picture6.Move(4605, 10485, 690, 1260);
    Picture6.setVisible(false);
    banner(Picture3, "greeting", 6570, 3735);
    Picture3.setAutoSize(false);
    Picture3.Move(6570, 3735, 4710, 2010);
    Picture3.setVisible(false);

    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command3.onClick([this] { Command3_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Command5.onClick([this] { Command5_Click(); });
    Command6.onClick([this] { Command6_Click(); });
    Command7.onClick([this] { Command7_Click(); });
    Command8.onClick([this] { Command8_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
    Timer9.onTimer([this] { Timer9_Timer(); });
    Timer10.onTimer([this] { Timer10_Timer(); });
    Timer11.onTimer([] {});
    Timer12.onTimer([this] { Timer12_Timer(); });
    Timer30.onTimer([this] { Timer30_Timer(); });
    Timer13.onTimer([this] { Timer13_Timer(); });
    Timer14.onTimer([this] { Timer14_Timer(); });
    // The speaking clock and the alarm look for one second of the minute: one tick in each.
    Timer13.tickInMidSecond();
    Timer14.tickInMidSecond();
    Timer2.onTimer([this] { Timer2_Timer(); });
    Timer3.onTimer([this] { Timer3_Timer(); });
    Timer4.onTimer([this] { Timer4_Timer(); });
    Timer5.onTimer([this] { Timer5_Timer(); });
    Timer6.onTimer([this] { Timer6_Timer(); });
    Timer7.onTimer([this] { Timer7_Timer(); });
    Timer8.onTimer([this] { Timer8_Timer(); });
}

Form11::~Form11() = default;

void Form11::Form_Load() {
    seedFromClock();
    Picture7.setVisible(true);
    Label5.setVisible(true);
    // Form_Load is the one place that starts the fireworks, so once Timer9 or Command2_Click stops
    // them they stay off.
    Timer30.setEnabled(true);
    Timer13.setEnabled(false);
    // Without a voice the view still opens, only without its speaking clock: the view is
    // the stored start-up view, and ending here would end every later start as well.
    std::string why = "no speech service";
    // The text set above remains when there is no speech service at all; otherwise CreateVoice can
    // replace it with its own reason.
    if (platform::Speech* speech = services().speech) voice_ = speech->CreateVoice(&why);
    if (!voice_) {
        Text5.setText("The Speaking Clock is not available: " + why);
        Command8.setEnabled(false);
        Command6.setEnabled(false);
    }
    // The window's first sizing: the fireworks' coordinates, then maximised.
    Form_Resize();
}

void Form11::Form_Resize() {
    // Left 0, top 1, right 1, bottom 0: y grows upwards, as the fireworks expect, so a rocket's
    // peak of 0.75 is three quarters of the way up.
    Scale(0, 1, 1, 0);
    setWindowState(vbMaximized);
}

void Form11::Form_Unload(bool&) {
    // The voice is released when the window unloads, without waiting for the object's destruction;
    // Command3_Click then returns at its null test.
    voice_.reset();
}

void Form11::seedFromClock() {
    views::seedRandomFromClock(services());
}

std::string Form11::timeText() const {
    return views::userTimeText(services(), views::localNow(services()));
}

void Form11::play(const std::string& file) {
    // Setting the player's address starts playing it; a missing file only means no sound.
    WindowsMediaPlayer1.setURL(forms().state<views::ViewFiles>().programFolder + "/" + file);
    WindowsMediaPlayer1.controls_play();
}

void Form11::Timer1_Timer() {
    const CivilTime now = views::localNow(services());
    const int days = daysLeft(now);
    // The greeting appears while daysLeft is 365, hoursLeft is 23 and minutesLeft is above 0, and
    // then stays until daysLeft leaves 365: shown at 365 days, 23 hours, 5 minutes, still there at
    // 365 days, 10 hours, gone at 364 days.
    if (days == 365 && hoursLeft(now) == 23 && minutesLeft(now) > 0) Picture3.setVisible(true);
    if (days != 365) Picture3.setVisible(false);
    if (days < 25) Picture1.setVisible(true);
    const std::string digits = views::digitText(now);
    SevenSegment1.setDisplayNumber(digitAt(digits, 0));
    SevenSegment2.setDisplayNumber(digitAt(digits, 1));
    SevenSegment3.setDisplayNumber(digitAt(digits, 3));
    SevenSegment4.setDisplayNumber(digitAt(digits, 4));
    SevenSegment5.setDisplayNumber(digitAt(digits, 6));
    SevenSegment6.setDisplayNumber(digitAt(digits, 7));
    Label6.setCaption(forms().state<views::HubFieldSource>().read(forms()).Label13);
    Label14.setCaption(modTimeZones::TimeZoneState(services()) == 2 ? "DST" : "");
}

void Form11::Timer9_Timer() {
    // The hourly rockets have seed 0 and so draw from the running sequence; this seeding gives
    // them their places.
    seedFromClock();
    const CivilTime now = views::localNow(services());
    const int minutes = minutesLeft(now);
    // The test holds for a whole second, so the block runs on several ticks; each run repeats the
    // same resets, and DrawHourlyPair starts both rockets afresh.
    if (minutes == 59 && secondsLeft(now) > 58) {
        // Second 1 of minute 0: the banners go back, the fireworks stop for good and the
        // hourly rockets rise.
        for (PictureBox* p : {&Picture1, &Picture2, &Picture4, &Picture5}) p->setLeft(-6000);
        Timer30.setEnabled(false);
        views::SurfaceCanvas canvas(*this);
        views::DrawHourlyPair(canvas, forms().state<Rockets>().hourly);
        // Stopping the chain keeps the banners at -6000 for the rest of this minute, because the
        // branch below restarts it only when minutesLeft is no longer 59.
        for (Timer* t : {&Timer2, &Timer3, &Timer4, &Timer5, &Timer6, &Timer7, &Timer8})
            t->setEnabled(false);
    }
    if (minutes != 59) {
        // Switching on a running timer keeps its count, so the chain is not held back by
        // these ten calls a second.
        Timer2.setEnabled(true);
        Timer3.setEnabled(true);
    }
}

void Form11::Timer10_Timer() {
    Picture7.setVisible(false);
    Label5.setVisible(false);
    Picture6.setVisible(true);
    Timer11.setEnabled(true);
}

void Form11::Timer12_Timer() {
    Picture8.setLeft(Picture8.Left() + 1);
}

void Form11::Timer30_Timer() {
    // The clock's seed matters on the very first frame, when the pair draws its own seeds;
    // afterwards each rocket re-seeds the generator from its state.
    seedFromClock();
    views::SurfaceCanvas canvas(*this);
    views::DrawAnimatedPair(canvas, forms().state<Rockets>().animated);
}

void Form11::Timer2_Timer() {
    Timer3.setEnabled(true);
    Picture1.setLeft(Picture1.Left() + 50);
}

void Form11::Timer3_Timer() {
    // Timers 3, 5 and 7 move nothing; each only delays the start of the next banner by its own
    // interval.
    Timer4.setEnabled(true);
}

void Form11::Timer4_Timer() {
    Timer5.setEnabled(true);
    Picture5.setLeft(Picture5.Left() + 50);
}

void Form11::Timer5_Timer() {
    Timer6.setEnabled(true);
}

void Form11::Timer6_Timer() {
    Timer7.setEnabled(true);
    Picture2.setLeft(Picture2.Left() + 50);
}

void Form11::Timer7_Timer() {
    Timer8.setEnabled(true);
}

void Form11::Timer8_Timer() {
    Picture4.setLeft(Picture4.Left() + 50);
}

void Form11::Timer13_Timer() {
    const CivilTime now = views::localNow(services());
    // Ten seconds before the minute ends, that is at second 50, so that the announcement can name
    // the minute to come.
    if (secondsLeft(now) != 10) return;
    const std::string text = timeText();
    // Fewer than five characters hold no full minutes. Minute 59 is passed over because the
    // announcement adds 1 and would say 60 with the old hour.
    if (text.size() < 5 || val(text.substr(3, 2)) == 59) return;
    Command3.Click();
}

void Form11::Timer14_Timer() {
    const CivilTime now = views::localNow(services());
    if (secondsLeft(now) != 30) return;
    // The comparison is of text, not of times: when the time text begins "07:30", an entry of
    // "7:30" does not match.
    if (Text3.Text() == timeText().substr(0, 5)) Command4.Click();
}

void Form11::Command3_Click() {
    if (!voice_) return;
    // Each text is spoken to its end before the next; the whole program waits meanwhile.
    voice_->Speak(Text2.Text());
    voice_->Speak(timeText().substr(0, 2));
    const std::string text = timeText();
    // The minute spoken is the next one: "10:14" is announced as 10, then 15.
    voice_->Speak(intToText(
        static_cast<std::int64_t>(val(text.size() >= 5 ? text.substr(3, 2) : std::string())) + 1));
    play("beep.mp3");
}

void Form11::Command4_Click() {
    play("1.mp3");
}

void Form11::Command1_Click() {
    Unload();
}

void Form11::Command2_Click() {
    // Stopped before the picture changes, since another frame would clear the surface and draw on
    // it again.
    Timer30.setEnabled(false);
    const views::ViewFiles& files = forms().state<views::ViewFiles>();
    const StdPicture scene = views::loadPictureOrNothing(files.programFolder + "/scene.bmp");
    if (!scene.isEmpty()) {
        setPicture(scene);
    } else {
        // No scene to show: the fireworks still go, and the skyline stays.
        Cls();
    }
}

void Form11::Command5_Click() {
    Text4.setText("Alarm is On");
    // Text3 is read when Timer14 makes its check, so the alarm time can still be changed while the
    // alarm is on.
    Timer14.setEnabled(true);
}

void Form11::Command7_Click() {
    Text4.setText("Alarm is Off");
    Timer14.setEnabled(false);
}

void Form11::Command8_Click() {
    if (!voice_) return;
    Text5.setText(kSpeakingOn);
    Timer13.setEnabled(true);
}

void Form11::Command6_Click() {
    if (!voice_) return;
    Text5.setText(kSpeakingOff);
    Timer13.setEnabled(false);
}

}  // namespace tolvane::ui
