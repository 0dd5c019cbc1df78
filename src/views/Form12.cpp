/*
 * Shows a full-window countdown whose picture area is fed by three sources: the city buttons, a
 * timed change of city, and a slideshow of a chosen folder. The constructor places the controls
 * hidden and wires the handlers; the load step and the clicks then decide which layout is visible.
 * Timer1 refreshes the countdown, clock digits and hub values, Timer9 picks the city from the
 * minutes left, and Timer50 moves the slides on. The auto-scroll buttons and Timer9 meet only
 * through the "AutoScroll" setting, which a slideshow start sets to "0" so that the two do not
 * compete for Image1. The slide list, its index and the reference picture live in ViewState and
 * outlast a closing of the view.
 */
#include "views/Form12.h"

#include <algorithm>
#include <cctype>

#include "core/Countdown.h"
#include "core/NumberText.h"
#include "platform/folders/PictureFolders.h"
#include "platform/settings/IniStore.h"
#include "views/HubFields.h"
#include "views/ViewClock.h"
#include "views/ViewFiles.h"

namespace tolvane::ui {

namespace {

// Colours hold red in the low byte and blue in the high byte, so 0x0000FF is full red, not blue.
constexpr Color kRed = 0x0000FF;
constexpr Color kGreen = 0x008000;
constexpr Color kTeal = 0x808000;  // green and blue 80

// The view's buttons are hidden at design; the load step and the slideshow show them.
void oliveButton(CommandButton& b, const char* caption, int left, int top, int width, int height) {
    views::oliveButton(b, caption, left, top, width, height);
    b.setVisible(false);
}

// Each red label starts hidden; Command11_Click shows them and Command1_Click hides them again.
void redLabel(Label& l, const char* caption, int left, int top, int width) {
    l.setCaption(caption);
    l.Move(left, top, width, 375);
    l.setBackStyle(vbTransparent);
    l.setForeColor(kRed);
    l.setFont({.Name = "MS Sans Serif", .Size = 13.5, .Bold = true});
    l.setVisible(false);
}

// The auto-scroll bands: while minutesLeft lies strictly between the two bounds, the band's
// city is shown ("6.bmp", Paris, is not part of the rotation).
struct Band {
    int above;
    int below;
    const char* picture;
};
// Both bounds are exclusive, so at most one band matches. With 20 minutes left, 16 < 20 < 24 gives
// "3.bmp". With exactly 16 left no band matches, and the picture already shown stays; the same
// holds for 0, 58 and 59.
constexpr Band kBands[] = {{0, 8, "1.bmp"},   {8, 16, "2.bmp"},  {16, 24, "3.bmp"},
                           {24, 32, "4.bmp"}, {32, 40, "5.bmp"}, {40, 48, "7.bmp"},
                           {48, 58, "8.bmp"}};

// Returns the last three characters in upper case, or the whole name if it is shorter. "photo.jpg"
// gives "JPG", while "photo.jpeg" gives "PEG" and so is not taken as a slide. The cast to unsigned
// char is needed because toupper is undefined for negative char values.
std::string upperTail(const std::string& name) {
    std::string tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail;
}

}  // namespace

Form12::Form12(FormContext& ctx)
    : Form(ctx, "Form12"),
      SevenSegment1(*this, "SevenSegment1", 2160, 360, 1365, 1560,
                    views::clockDigit(kRed, 0, false)),
      SevenSegment2(*this, "SevenSegment2", 3600, 360, 1365, 1560,
                    views::clockDigit(kRed, 0, false)),
      SevenSegment3(*this, "SevenSegment3", 4920, 360, 1365, 1560,
                    views::clockDigit(kRed, 0, false)),
      SevenSegment4(*this, "SevenSegment4", 6240, 360, 1365, 1560,
                    views::clockDigit(kRed, 0, false)),
      SevenSegment5(*this, "SevenSegment5", 7920, 720, 780, 1125, views::clockDigit(kRed, 0, true)),
      SevenSegment6(*this, "SevenSegment6", 9000, 720, 780, 1125,
                    views::clockDigit(kRed, 0, true)) {
    setCaption("Form12");
    setBorderStyle(vbBSNone);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setBackColor(vbBlack);
    Move(0, 0, 28260, 14430);
    setPicture(views::designPicture("countdown"));

    // The picture area lies over the background, under everything else.
    Image1.Move(-120, 0, 27840, 16425);
    // The picture is scaled to the control, so the size worked out in Form_Resize holds whatever
    // the dimensions of the city or slide.
    Image1.setStretch(true);
    Image1.setVisible(false);
    Image1.ZOrder(1);

    oliveButton(Command2, "Exit", 9960, 1440, 2415, 375);
    oliveButton(London, "London", 600, 360, 1575, 375);
    oliveButton(Washington, "Washington", 2400, 360, 1575, 375);
    oliveButton(Sydney, "Sydney", 4200, 360, 1575, 375);
    oliveButton(Moscow, "Moscow", 6000, 360, 1575, 375);
    oliveButton(NewYork, "New York", 7800, 360, 1815, 375);
    oliveButton(Paris, "Paris", 600, 840, 1575, 375);
    oliveButton(Rome, "Rome", 2400, 840, 1575, 375);
    oliveButton(Berlin, "Berlin", 4200, 840, 1575, 375);
    oliveButton(AutoScrollOn, "Auto Scroll Cities On", 6000, 840, 1575, 375);
    oliveButton(AutoScrollOff, "Auto Scroll Cities Off", 7800, 840, 1815, 375);
    oliveButton(Command10, "Select Custom Folder", 9960, 1920, 2055, 615);
    oliveButton(Command12, "Start Slideshow", 10200, 360, 1815, 375);
    oliveButton(Command1, "Start Slideshow Hide Time and New Year Countdown", 9960, 840, 2415, 495);
    oliveButton(Command11, "Exit", 600, 360, 1575, 375);
    Command10.setFont({.Name = "MS Sans Serif", .Size = 8.25});
    Command1.setFont({.Name = "MS Sans Serif", .Size = 7});

    Picture3.setBorderStyle(0);
    Picture3.setBackColor(vbBlack);
    Picture3.Move(7920, 4440, 4710, 2175);
    Picture3.setPicture(views::designPicture("greeting"));
    Picture3.setVisible(false);

    redLabel(Label2, "New Year", 12480, 360, 2400);
    redLabel(Label1, "Countdown", 12480, 720, 2400);
    redLabel(Label9, "Hours Left =", 12480, 1080, 1860);
    redLabel(Label10, "", 14400, 1080, 900);
    redLabel(Label6, "Days Left =", 12480, 1440, 1860);
    redLabel(Label4, "", 14400, 1440, 900);

    for (Label* l : {&Label12, &Label13}) {
        l->setBackStyle(vbTransparent);
        l->setForeColor(kGreen);
        l->setFont({.Name = "MS Sans Serif", .Size = 13.5, .Bold = true});
        l->setVisible(false);
    }
    Label12.setCaption("Satellites in use = ");
    Label12.Move(600, 2400, 3495, 375);
    Label13.setCaption("Satellites in view = ");
    Label13.Move(600, 1920, 3495, 360);
    Label22.setCaption("GPS Windows Time Being Set Now");
    Label22.Move(12120, 1920, 2460, 855);
    Label22.setBorderStyle(1);
    Label22.setBackColor(vbBlack);
    Label22.setForeColor(kTeal);
    Label22.setWordWrap(true);
    Label22.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});
    Label22.setVisible(false);

    setDigitsVisible(false);

    Command2.onClick([this] { Command2_Click(); });
    // The file numbers do not follow the button order, and kBands uses the same numbers.
    // Renumbering a city here needs the same change there.
    Sydney.onClick([this] { City_Click("1.bmp"); });
    Washington.onClick([this] { City_Click("2.bmp"); });
    London.onClick([this] { City_Click("3.bmp"); });
    Moscow.onClick([this] { City_Click("4.bmp"); });
    NewYork.onClick([this] { City_Click("5.bmp"); });
    Paris.onClick([this] { City_Click("6.bmp"); });
    Rome.onClick([this] { City_Click("7.bmp"); });
    Berlin.onClick([this] { City_Click("8.bmp"); });
    AutoScrollOn.onClick([this] { AutoScrollOn_Click(); });
    AutoScrollOff.onClick([this] { AutoScrollOff_Click(); });
    Command10.onClick([this] { Command10_Click(); });
    Command12.onClick([this] { Command12_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command11.onClick([this] { Command11_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
    Timer1.tickInMidSecond();  // the countdown shows each of the PC's seconds
    Timer9.onTimer([this] { Timer9_Timer(); });
    Timer50.onTimer([this] { Timer50_Timer(); });
}

Form12::~Form12() = default;

std::string Form12::folderFile(const std::string& name) const {
    return forms().state<views::ViewFiles>().programFolder + "/" + name;
}

// Without a settings service the default comes back, so auto-scroll, read with the default "0",
// stays off.
std::string Form12::readSetting(const std::string& section, const std::string& key,
                                const std::string& def) const {
    platform::IniStore* s = services().settings;
    return s ? s->ReadSetting(section, key, def) : def;
}

// Without a settings service the write is dropped silently.
void Form12::writeSetting(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (platform::IniStore* s = services().settings) s->WriteSetting(section, key, value);
}

void Form12::setDigitsVisible(bool on) {
    for (views::SevenSegmentDigit* d : {&SevenSegment1, &SevenSegment2, &SevenSegment3,
                                        &SevenSegment4, &SevenSegment5, &SevenSegment6})
        d->setVisible(on);
}

void Form12::setCityButtonsVisible(bool on) {
    for (CommandButton* b :
         {&London, &Washington, &Sydney, &Moscow, &NewYork, &Paris, &Rome, &Berlin})
        b->setVisible(on);
}

void Form12::Form_Load() {
    ViewState& state = viewState();
    views::seedRandomFromClock(services());
    // This is the picture kept from an earlier opening. On the first opening it is still empty,
    // because the file is loaded only further down.
    Image1.setPicture(state.referencePicture);
    const int days = daysLeft(views::localNow(services()));
    // With 0 or 364 days left these buttons keep the hidden state from the constructor; 1 to 363
    // days show them.
    if (days > 0 && days < 364) {
        AutoScrollOn.setVisible(true);
        AutoScrollOff.setVisible(true);
        Command10.setVisible(true);
        setCityButtonsVisible(true);
    }
    Timer50.setInterval(10000);
    // Each opening starts with the slideshow stopped and auto-scroll off, though the slide list
    // and index from an earlier opening remain.
    Timer50.setEnabled(false);
    writeSetting("AutoScroll", "Auto", "0");
    Command12.setVisible(false);
    Command11.setVisible(false);
    Command2.setVisible(true);
    Image1.setStretch(true);
    // Loaded before the Move below, so that a resize caused by it finds the proportions it needs.
    state.referencePicture = views::loadPictureOrNothing(folderFile("7.bmp"));
    Move(Left(), Top(), Width() * 2, Height() * 2);
}

void Form12::Form_Resize() {
    const StdPicture& ref = viewState().referencePicture;
    const int w = ref.widthPx(), h = ref.heightPx();
    // Without "7.bmp" there are no proportions to keep: the picture area stays as it is.
    if (w <= 0 || h <= 0) return;
    // The picture area fills the window's height (a tall picture) or width (a wide one) in
    // the picture's proportions; where that would run past the other edge of the window, the
    // other edge sets the size instead, so that the whole picture shows.
    const int width = Width(), height = Height();
    // Worked out in double so that the product cannot overflow an int. For a 1600 by 900 picture
    // in a 1000 by 800 window, the height for the full width is 562, which fits, so the area
    // becomes 1000 by 562. In a 1000 by 500 window 562 is too high, so the height rules and the
    // area becomes 888 by 500. A square picture is treated as a wide one.
    const int widthForHeight = static_cast<int>(static_cast<double>(height) * w / h);
    const int heightForWidth = static_cast<int>(static_cast<double>(width) * h / w);
    const bool byHeight = h > w ? widthForHeight <= width : heightForWidth > height;
    if (byHeight) {
        Image1.Move(0, 0, widthForHeight, height);
    } else {
        Image1.Move(0, 0, width, heightForWidth);
    }
}

void Form12::Timer1_Timer() {
    const CivilTime now = views::localNow(services());
    const int days = daysLeft(now);
    if (days == 364) Picture3.setVisible(true);
    // With 57 or fewer minutes left in that hour the view closes; with 58 or 59 it stays open. The
    // return keeps the rest of the tick from working on a form that has been unloaded.
    if (days == 364 && hoursLeft(now) == 23 && minutesLeft(now) < 58) {
        Unload();
        return;
    }
    if (days != 364) Picture3.setVisible(false);
    Label4.setCaption(intToText(days));
    Label10.setCaption(intToText(hoursLeft(now)));
    const std::string digits = views::digitText(now);
    // Positions 2 and 5 are skipped as separators: "17:05:42" gives 1, 7, 0, 5, 4 and 2. The text
    // must have at least eight characters, with digits at the positions used.
    SevenSegment1.setDisplayNumber(digits[0] - '0');
    SevenSegment2.setDisplayNumber(digits[1] - '0');
    SevenSegment3.setDisplayNumber(digits[3] - '0');
    SevenSegment4.setDisplayNumber(digits[4] - '0');
    SevenSegment5.setDisplayNumber(digits[6] - '0');
    SevenSegment6.setDisplayNumber(digits[7] - '0');
    const views::HubFields hub = forms().state<views::HubFieldSource>().read(forms());
    // Only this exact text hides the two satellite counts. Label22 follows its own hub flag,
    // whatever the text says.
    const bool initialising = hub.Text33 == "INITIALISING TIME SERVER";
    if (!initialising) {
        Label12.setVisible(true);
        Label12.setCaption(hub.Label7);
    } else {
        Label12.setVisible(false);
    }
    if (!initialising) {
        Label13.setVisible(true);
        Label13.setCaption(hub.Label11);
    } else {
        Label13.setVisible(false);
    }
    Label22.setVisible(hub.Label22Visible);
}

void Form12::Timer9_Timer() {
    views::seedRandomFromClock(services());
    const CivilTime now = views::localNow(services());
    const int minutes = minutesLeft(now);
    // Holds only while secondsLeft is above 58, so the pair is drawn on the few ticks of that
    // short span, not through the whole minute.
    if (minutes == 59 && secondsLeft(now) > 58) {
        views::SurfaceCanvas canvas(*this);
        views::DrawHourlyPair(canvas, viewState().hourly);
    }
    for (const Band& band : kBands) {
        // The setting is read afresh for every band, as the user may switch it any time.
        if (val(readSetting("AutoScroll", "Auto", "0")) > 0 && minutes > band.above &&
            minutes < band.below) {
            // Read ten times a second while the band lasts, the file is decoded only when it
            // changed; the same picture handed over again repaints nothing.
            const StdPicture city = views::loadPictureOrNothing(
                forms().state<views::ViewFiles>().cities, folderFile(band.picture));
            if (!city.isEmpty()) Image1.setPicture(city);
        }
    }
}

// Shows the picture area, which starts hidden, and stops a running slideshow so that the next
// slide does not replace the city. Auto-scroll is not switched off: when it is on, the next Timer9
// tick inside a band puts that band's city back.
void Form12::City_Click(const char* picture) {
    Image1.setVisible(true);
    const StdPicture city =
        views::loadPictureOrNothing(forms().state<views::ViewFiles>().cities, folderFile(picture));
    // A picture that cannot be loaded leaves the previous one in place.
    if (!city.isEmpty()) Image1.setPicture(city);
    setAutoRedraw(true);
    setAutoRedraw(false);
    Timer50.setEnabled(false);
}

// Only the setting changes here; Timer9 acts on it at its next tick. The picture area is not made
// visible by this.
void Form12::AutoScrollOn_Click() {
    writeSetting("AutoScroll", "Auto", "1");
}

void Form12::AutoScrollOff_Click() {
    writeSetting("AutoScroll", "Auto", "0");
}

void Form12::Command2_Click() {
    Unload();
}

void Form12::Command10_Click() {
    // While the slideshow timer runs, a click only stops it and no folder is asked for.
    if (Timer50.Enabled()) {
        Timer50.setEnabled(false);
        return;
    }
    platform::PictureFolders* folders = services().folders;
    if (!folders) return;
    std::string path = folders->ChooseFolder(window(), "Set Working Folder");
    ViewState& state = viewState();
    // Exists has to be false for an empty path, because path.back() needs at least one character.
    // If the folder does not exist, the earlier slide list stays.
    if (folders->Exists(path)) {
        if (path.back() != '/') path += '/';
        // The last entry is always a free slot: a match fills it and adds a new one. Two pictures
        // lead from {""} to {a, ""} to {a, b, ""}, and the spare slot is then removed. With no
        // match the single empty entry stays, so the stored list always has at least one element.
        std::vector<std::string> files{""};
        for (const std::string& name : folders->ListFiles(path)) {
            const std::string tail = upperTail(name);
            if (tail == "BMP" || tail == "JPG" || tail == "GIF") {
                files.back() = path + name;
                files.emplace_back();
            }
        }
        // Worked out before the move below, after which the size of the vector can no longer be
        // relied on.
        const bool none = files.size() == 1;
        if (!none) files.pop_back();
        // slideIndex is not reset. An index of 5 goes on with the sixth file of a longer folder,
        // while Timer50_Timer sets it back to 0 if the new list has only three.
        state.slideFiles = std::move(files);
        if (none) return;
    }
    for (CommandButton* b : {&Command12, &Command1, &Command11})
        if (folders->Exists(path)) b->setVisible(true);
}

void Form12::Command12_Click() {
    // Timer9 also writes to Image1, so auto-scroll has to be off or it would overwrite the slides.
    writeSetting("AutoScroll", "Auto", "0");
    setDigitsVisible(true);
    Image1.setVisible(true);
    Command2.setVisible(false);
    Command11.setVisible(true);
    for (CommandButton* b : {&Command10, &Command12, &Command1, &AutoScrollOn, &AutoScrollOff})
        b->setVisible(false);
    setCityButtonsVisible(false);
    // The first slide appears when the timer first fires, after its 10 second interval; until then
    // the area keeps its last picture.
    Timer50.setEnabled(true);
}

// Starts the same slideshow as Command12_Click, but hides the digits and the countdown labels.
// Timer1 keeps running and updates the hidden controls.
void Form12::Command1_Click() {
    writeSetting("AutoScroll", "Auto", "0");
    setDigitsVisible(false);
    Image1.setVisible(true);
    Command2.setVisible(false);
    Command11.setVisible(true);
    for (CommandButton* b : {&Command10, &Command12, &Command1, &AutoScrollOn, &AutoScrollOff})
        b->setVisible(false);
    setCityButtonsVisible(false);
    for (Label* l : {&Label1, &Label2, &Label4, &Label6, &Label9, &Label22, &Label10})
        l->setVisible(false);
    Timer50.setEnabled(true);
}

// Goes back from the slideshow to the city layout. The slide index is kept, so a later start
// resumes where this one stopped, and auto-scroll stays off until its button is clicked. Label22
// is not in the list because Timer1 sets its visibility from the hub.
void Form12::Command11_Click() {
    Timer50.setEnabled(false);
    setDigitsVisible(false);
    for (CommandButton* b : {&Command10, &Command2, &Command12, &Command1}) b->setVisible(true);
    setCityButtonsVisible(true);
    for (Label* l : {&Label1, &Label2, &Label4, &Label6, &Label9, &Label10}) l->setVisible(true);
    AutoScrollOn.setVisible(true);
    AutoScrollOff.setVisible(true);
    Command11.setVisible(false);
}

void Form12::Timer50_Timer() {
    ViewState& state = viewState();
    if (!state.slideFiles) return;
    const std::vector<std::string>& files = *state.slideFiles;
    const auto last = static_cast<std::int32_t>(files.size()) - 1;
    // The list may have been replaced by a shorter one since the last tick, so the index is
    // checked before use. As the list has at least one entry, 0 is a valid index.
    if (state.slideIndex > last || state.slideIndex < 0) state.slideIndex = 0;
    const std::string& entry = files[static_cast<std::size_t>(state.slideIndex)];
    // An empty entry stands for a folder without pictures and clears the picture area.
    if (entry.empty()) {
        Image1.setPicture(StdPicture());
    } else {
        // A file that cannot be read as a picture leaves the picture area as it is; the
        // slideshow goes on with the next one.
        const StdPicture slide = views::loadPictureOrNothing(entry);
        if (!slide.isEmpty()) Image1.setPicture(slide);
    }
    state.slideIndex += 1;
    // Starts over after the last picture: with three files the index runs 0, 1, 2 and then 0
    // again.
    if (state.slideIndex > last) state.slideIndex = 0;
}

}  // namespace tolvane::ui
