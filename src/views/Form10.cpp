/*
 * Builds a black window with a six-digit green clock and refills it at each tick of its timer. The
 * constructor sets fixed places, fonts and colours and connects the two handlers; after that
 * Timer1_Timer does the updating. A tick turns the local time into digits, formats the date, and
 * copies one reading of the hub's fields into labels whose names differ from their sources. The
 * handler keeps no state of its own between ticks, so a missed one is made good by the next.
 */
#include "views/Form10.h"

#include <array>
#include <cstdio>

#include "core/DateText.h"
#include "core/DateValue.h"
#include "hub/modTimeZones.h"
#include "platform/clock/PcClock.h"
#include "platform/regional/RegionalFormats.h"
#include "views/HubFields.h"
#include "views/ViewPictures.h"

namespace tolvane::ui {

namespace {

// Colours hold red in the lowest byte and blue in the third, so 0x00008080 is equal red and green:
// olive.
constexpr Color kGreen = 0x0000FF00;
constexpr Color kColon = 0x0000C000;
constexpr Color kOlive = 0x00008080;

// The large digits (hours, minutes) and the small ones (seconds), as saved with the window.
views::SevenSegmentSaved bigDigit() {
    // Fields not named here keep the defaults of SevenSegmentSaved.
    return {.segmentWidth = 16, .borderWidth = 220, .segmentSeparation = 215};
}
views::SevenSegmentSaved smallDigit() {
    return {.segmentWidth = 12, .borderWidth = 80, .segmentSeparation = 215};
}

// Labels made without a caption stay blank until the first tick fills them.
void greenLabel(Label& l, int left, int top, int width, int height, const FontSpec& font,
                const std::string& caption = {}) {
    l.Move(left, top, width, height);
    l.setFont(font);
    l.setForeColor(kGreen);
    l.setBackColor(vbBlack);
    // Green on the black window: see-through, so the artwork behind stays whole.
    l.setBackStyle(vbTransparent);
    l.setCaption(caption);
}

// The local time as "HH:MM:SS", whatever the regional time format.
std::string clockText(const CivilTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace

Form10::Form10(FormContext& ctx)
    : Form(ctx, "Form10"),
      SevenSegment1(*this, "SevenSegment1", 720, 4920, 1725, 2760, bigDigit()),
      SevenSegment2(*this, "SevenSegment2", 2640, 4920, 1725, 2760, bigDigit()),
      SevenSegment3(*this, "SevenSegment3", 5280, 4920, 1725, 2760, bigDigit()),
      SevenSegment4(*this, "SevenSegment4", 7080, 4920, 1725, 2760, bigDigit()),
      SevenSegment5(*this, "SevenSegment5", 10200, 6120, 1125, 1560, smallDigit()),
      SevenSegment6(*this, "SevenSegment6", 11760, 6120, 1125, 1560, smallDigit()) {
    setCaption("Form1");
    setBorderStyle(vbBSNone);
    setShowInTaskbar(false);
    setStartUpPosition(vbStartUpScreen);
    Move(0, 0, 19005, 11700);
    setBackColor(vbBlack);
    setPicture(views::viewPicture("form10_background"));

    const FontSpec courier20{.Name = "Courier New", .Size = 20.25, .Bold = true};
    const FontSpec courier27{.Name = "Courier New", .Size = 27.75, .Bold = true};
    // This caption and the next last only until the first tick, which puts the hub's texts in
    // their place; "Latitude:" below is not changed again.
    greenLabel(Label8, 720, 120, 6495, 615, courier20, "Satellites in Use");
    greenLabel(Label9, 7680, 120, 7215, 615, courier20, "Satellites in View");
    greenLabel(Label10, 720, 720, 2295, 615, courier20, "Latitude:");
    greenLabel(Label12, 3000, 720, 4215, 615, courier20);
    greenLabel(Label11, 7680, 720, 2775, 615, courier20, "Longtitude:");
    greenLabel(Label13, 10440, 720, 4455, 615, courier20);
    greenLabel(Label4, 720, 1320, 6735, 735, courier27);
    greenLabel(Label5, 7680, 1320, 7215, 735, courier27);
    greenLabel(Label3, 13080, 3240, 1815, 855, {.Name = "MS Sans Serif", .Size = 24});
    greenLabel(Label16, 720, 4200, 12255, 615, courier20);
    greenLabel(Label14, 9030, 4800, 5025, 615, {.Name = "MS Sans Serif", .Size = 12});
    greenLabel(Label17, 8670, 7935, 5025, 615, {.Name = "MS Sans Serif", .Size = 12});
    greenLabel(Label1, 720, 8640, 12735, 975, courier27);
    greenLabel(Label6, 1320, 9960, 7575, 615, {.Name = "Courier New", .Size = 9.75, .Bold = true});
    greenLabel(Label7, 720, 10920, 13455, 495, {.Name = "Courier New", .Size = 8.25, .Bold = true});

    // The colon between hours and minutes: two squares 255 wide at 4680, in the gap between the
    // second digit's right edge (2640 + 1725 = 4365) and the third's left edge at 5280.
    for (Shape* s : {&Shape1, &Shape2}) {
        s->setShape(vbShapeRectangle);
        s->setFillStyle(vbFSSolid);
        s->setFillColor(kColon);
        s->setBorderColor(kColon);
    }
    Shape1.Move(4680, 5760, 255, 255);
    Shape2.Move(4680, 6600, 255, 255);

    Command1.Move(14085, 8175, 555, 375);
    Command1.setCaption("Exit");
    Command1.setStyle(1);
    Command1.setBackColor(kOlive);

    Command1.onClick([this] { Command1_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
}

void Form10::Timer1_Timer() {
    // One reading serves the digits and the date, so they cannot disagree at midnight.
    const CivilTime now = services().clock->nowLocal();
    const std::string time = clockText(now);
    const std::array<views::SevenSegmentDigit*, 6> digits = {&SevenSegment1, &SevenSegment2,
                                                             &SevenSegment3, &SevenSegment4,
                                                             &SevenSegment5, &SevenSegment6};
    // Positions of the digits in the text, passing over the colons at 2 and 5: "09:41:07" gives 0,
    // 9, 4, 1, 0, 7.
    const std::array<int, 6> at = {0, 1, 3, 4, 6, 7};
    for (std::size_t k = 0; k < digits.size(); ++k)
        digits[k]->setDisplayNumber(static_cast<std::int16_t>(time[at[k]] - '0'));

    // Without a regional service the date uses the default formats.
    const FormatLocale formats =
        services().regional ? services().regional->formatLocale() : FormatLocale{};
    Label1.setCaption(longDate(dateSerial(now.year, now.month, now.day), formats));

    // Read once for the hub captions below, so that they come from the same reading.
    const views::HubFields hub = forms().state<views::HubFieldSource>().read(forms());
    Label6.setCaption(hub.Label13);
    Label4.setCaption(hub.LabelStatus);
    Label5.setCaption(hub.Text1);
    Label7.setCaption(hub.Text8);
    Label8.setCaption(hub.Label7);
    Label9.setCaption(hub.Label11);
    Label12.setCaption(hub.TextLat);
    Label13.setCaption(hub.TextLon);
    Label16.setCaption(modTimeZones::TimeZoneStandardName(services()));
    Label14.setCaption(hub.lbl_BatteryLife);
    Label17.setCaption(hub.lbl2);

    // AM/PM from a fresh reading, as the digits had theirs.
    const std::string again = clockText(services().clock->nowLocal());
    // The text is zero-padded 24-hour time: "13" gives 1 * 10 + 3 = 13 and PM, "00" gives AM and
    // "12" gives PM.
    const int hour = (again[0] - '0') * 10 + (again[1] - '0');
    Label3.setCaption(hour < 12 ? "AM" : "PM");
}

void Form10::Command1_Click() {
    Unload();
}

}  // namespace tolvane::ui
