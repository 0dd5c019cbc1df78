#include "views/Form7.h"

#include <string>

#include "core/NumberText.h"
#include "platform/clock/PcClock.h"
#include "views/HubFields.h"
#include "views/ViewPictures.h"

namespace tolvane::ui {

namespace {

constexpr Color kGreen = 0x0000FF00;
constexpr Color kDisplayText = 0x0060FF60;  // the display window's own captions
constexpr Color kNotice = 0x0000FFFF;       // yellow
constexpr Color kDotFill = 0x00E0E0E0;
constexpr Color kBeam = 0x0080FF80;
constexpr int kBeamTargetX = 3480, kBeamTargetY = 4560;

struct Place {
    int dotLeft, dotTop, beamX, beamY;
};
constexpr Place kPlaces[11] = {
    {1560, 3960, 1800, 4080}, {1480, 4680, 1680, 4800}, {1560, 5280, 1680, 5400},
    {1920, 5880, 2040, 6000}, {2460, 6240, 2640, 6240}, {3120, 6520, 3240, 6600},
    {3960, 6480, 4080, 6480}, {4680, 6120, 4800, 6240}, {5040, 5640, 5160, 5760},
    {5280, 5040, 5400, 5160}, {5280, 4440, 5280, 4560},
};

FontSpec sansBold(double points) {
    return {.Name = "MS Sans Serif", .Size = points, .Bold = true};
}

void label(Label& l, int left, int top, int width, int height, const std::string& caption,
           Color fore, const FontSpec& font, bool transparent) {
    l.Move(left, top, width, height);
    l.setCaption(caption);
    l.setForeColor(fore);
    l.setBackColor(vbBlack);
    l.setFont(font);
    l.setBackStyle(transparent ? vbTransparent : vbOpaque);
}

void dataBox(TextBox& t, int top) {
    t.Move(8880, top, 3240, 330);
    t.setBorderStyle(0);
    t.setForeColor(kGreen);
    t.setBackColor(vbBlack);
    t.setFont(sansBold(12));
    t.setText("No Data");
}

// The number as the decimal digits alone, as a count text that matches k exactly.
bool isExactly(const std::string& text, int k) {
    return text == std::to_string(k);
}

}  // namespace

Form7::Form7(FormContext& ctx) : Form(ctx, "Form7") {
    setCaption("TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    setBorderStyle(vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    Move(0, 0, 12255, 6825);

    Picture1.Move(0, 0, 12855, 6855);
    Picture1.setBorderStyle(0);
    Picture1.setBackColor(vbBlack);
    Picture1.setPicture(views::viewPicture("form7_panel"));

    const FontSpec plain{};
    label(label10, 3840, 1080, 1800, 255, "GPS Time", kDisplayText, plain, true);
    label(Label3, 3840, 1440, 2400, 375, "", kGreen, sansBold(13.5), true);
    label(Label1, 3840, 2520, 1800, 255, "Local Time", kDisplayText, plain, true);
    label(loctime, 3840, 2880, 2400, 375, "", kGreen, sansBold(13.5), true);
    label(satsinuse, 4680, 1920, 3480, 375, "Satellites in use = ", kGreen, sansBold(13.5), true);
    label(Label41, 1200, 1440, 2280, 330, "", kGreen, sansBold(12), true);
    label(Label46, 8880, 600, 3240, 660, "Administrator Rights required to Set Time", kNotice,
          sansBold(12), true);
    Label46.setWordWrap(true);
    Label46.setVisible(false);
    label(Label9, 2640, 3720, 4680, 255, "Locking on Location", vbWhite, sansBold(8.25), true);
    label(Label11, 7920, 3600, 1815, 375, "Planet Earth", vbWhite, sansBold(13.5), false);
    const int tops[4] = {5400, 5760, 6120, 6480};
    Label* captions[4] = {&Label6, &Label7, &Label18, &Label8};
    const char* texts[4] = {"Latitude DMS:", "Latitude DEC:", "Longtitude DMS:", "Longtitude DEC:"};
    for (int i = 0; i < 4; ++i)
        label(*captions[i], 6840, tops[i], 2000, 330, texts[i], vbWhite, sansBold(12), false);
    dataBox(Text23, 5400);
    dataBox(TextLat, 5760);
    dataBox(Text24, 6120);
    dataBox(TextLon, 6480);
    label(Label2, 10920, 3840, 1290, 420, "GPS Time Sync Now", kGreen, plain, false);
    // Too long for one line between its place and the window's edge: two centred lines.
    Label2.setWordWrap(true);
    Label2.setAlignment(vbCenter);
    Label2.setVisible(false);
    Label4.setVisible(false);
    Label5.setVisible(false);

    for (int k = 1; k <= 11; ++k) {
        const Place& p = kPlaces[k - 1];
        auto line = std::make_unique<Line>(Picture1, "Line" + std::to_string(k));
        line->setBorderColor(kBeam);
        line->setBorderWidth(2);
        line->setPoints(p.beamX, p.beamY, kBeamTargetX, kBeamTargetY);
        line->setVisible(false);
        lines_[static_cast<std::size_t>(k - 1)] = std::move(line);
        auto shape = std::make_unique<Shape>(Picture1, "Shape" + std::to_string(k));
        shape->setShape(vbShapeCircle);
        shape->setFillStyle(vbFSSolid);
        shape->setFillColor(kDotFill);
        shape->setBorderColor(kDotFill);
        shape->Move(p.dotLeft, p.dotTop, 255, 255);
        shape->setVisible(false);
        shapes_[static_cast<std::size_t>(k - 1)] = std::move(shape);
    }

    Timer1.onTimer([this] { Timer1_Timer(); });
    Timer1.tickInMidSecond();  // one mirror of the hub in each of the PC's seconds
    Timer2.onTimer([this] { Timer2_Timer(); });
    Timer3.onTimer([this] { Timer3_Timer(); });
}

void Form7::Form_Load() {
    // Notices shown before the view opened are not this view's to show.
    label22Shown_ = forms().state<views::HubFieldSource>().read(forms()).Label22Shown;
    if (services().clock && services().clock->canSetTime()) {
        Label41.setCaption("Admin Mode");
        Label46.setVisible(false);
        Timer2.setEnabled(false);
        Timer3.setEnabled(false);
    } else {
        Label41.setCaption("User Mode");
        Label46.setVisible(true);
        // Timer2 shows the notice and Timer3 hides it, each once a second. Ticking together
        // they would leave it hidden for good after the first second; Timer3's first tick comes
        // half a second early instead, so the notice flashes: on for the first half of every
        // second, off for the second half.
        Timer2.setEnabled(true);
        Timer3.setInterval(500);
        Timer3.setEnabled(true);
    }
}

void Form7::Timer2_Timer() {
    Label46.setVisible(true);
}

void Form7::Timer3_Timer() {
    Label46.setVisible(false);
    if (Timer3.Interval() != 1000) Timer3.setInterval(1000);
}

void Form7::Timer1_Timer() {
    const views::HubFields hub = forms().state<views::HubFieldSource>().read(forms());
    Label3.setCaption(hub.Text19);
    loctime.setCaption(hub.Text14);
    satsinuse.setCaption(hub.Label7);
    Text23.setText(hub.Text23);
    TextLat.setText(hub.TextLat);
    Text24.setText(hub.Text24);
    TextLon.setText(hub.TextLon);
    Label4.setCaption(hub.txtSat);
    Label5.setCaption(hub.txtSatView);
    Label9.setCaption(hub.Text33);

    // The notice shows for the second after any clock set, also one that the hub's notice
    // came and went for between two ticks.
    Label2.setVisible(hub.Label22Visible || hub.Label22Shown != label22Shown_);
    label22Shown_ = hub.Label22Shown;

    if (hub.txtSat.empty())
        for (int k = 1; k <= 11; ++k) beam(k).setVisible(false);
    if (hub.txtSatView.empty())
        for (int k = 1; k <= 11; ++k) dot(k).setVisible(false);

    const std::string& inUse = Label4.Caption();
    const double u = val(inUse);
    for (int k = 11; k >= 1; --k)
        if (u < k) beam(k).setVisible(false);
    for (int k = 1; k <= 11; ++k)
        if (u > k || isExactly(inUse, k)) beam(k).setVisible(true);
    for (int k = 11; k >= 1; --k)
        if (u < k) beam(k).setVisible(false);

    const std::string& inView = Label5.Caption();
    const double w = val(inView);
    for (int k = 11; k >= 1; --k)
        if (w < k) dot(k).setVisible(false);
    for (int k = 1; k <= 11; ++k)
        if (w > k || isExactly(inView, k)) dot(k).setVisible(true);
}

}  // namespace tolvane::ui
