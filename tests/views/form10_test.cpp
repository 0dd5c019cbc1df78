// The seven-segment clock view: six digits from the control library, AM/PM, the long date,
// the zone's name and the hub's fields mirrored every 500 ms, in virtual time.
#include <gtest/gtest.h>

#include <array>

#include "DigitalViewBed.h"
#include "hub/ViewWindows.h"
#include "support/HubFieldsFixture.h"
#include "views/Form10.h"

namespace tolvane::viewstest {
namespace {

// Runs the seven-segment clock window against a settable PC clock and settable hub fields, and
// reads back its digits and labels. A test sets the time with at() or fills v.hub, then advances
// the loop by 500 ms so that the window's timer copies both to the screen. Until that tick the
// window still shows its design values, so the order of set, advance and check matters. The
// control library must be registered before the window is shown; the fixture does this, and the
// last test stands outside the fixture because it needs the library unregistered.
std::array<int, 6> digitsOf(ui::Form10& f) {
    return {f.SevenSegment1.DisplayNumber(), f.SevenSegment2.DisplayNumber(),
            f.SevenSegment3.DisplayNumber(), f.SevenSegment4.DisplayNumber(),
            f.SevenSegment5.DisplayNumber(), f.SevenSegment6.DisplayNumber()};
}

// The bed v is built before SetUp runs, so the library is registered after the bed exists but
// before a test body shows the window. If registration fails, the fatal assertion in SetUp makes
// GoogleTest skip the body. Registering for each test also undoes an unregistration made earlier.
class Form10Test : public ::testing::Test {
  protected:
    void SetUp() override { registerLumivex(); }
    DigitalViewBed v;
};

TEST_F(Form10Test, DigitsShowThe24HourTimeAndTheLabelSaysAmOrPm) {
    struct Case {
        int h, m, s;
        std::array<int, 6> digits;
        const char* ampm;
    };
    // The cases sit on both sides of noon: 11:59:59 is the last AM second and 12:00:00 the first
    // PM one. Half past midnight must read 00 30 00 with AM, not 12 30, since the digits stay on
    // the 24-hour clock.
    const Case cases[] = {
        {13, 5, 9, {1, 3, 0, 5, 0, 9}, "PM"},   {12, 0, 0, {1, 2, 0, 0, 0, 0}, "PM"},
        {12, 59, 59, {1, 2, 5, 9, 5, 9}, "PM"}, {0, 30, 0, {0, 0, 3, 0, 0, 0}, "AM"},
        {11, 59, 59, {1, 1, 5, 9, 5, 9}, "AM"}, {23, 59, 58, {2, 3, 5, 9, 5, 8}, "PM"},
    };
    auto& f = v.bed.forms.show<ui::Form10>();
    for (const Case& c : cases) {
        // Starting 100 ms into the second leaves room for the advance: even if the clock moves
        // with the loop, it reads 600 ms at the tick and the second is unchanged.
        v.at(c.h, c.m, c.s, 100);
        v.bed.advance(500);
        EXPECT_EQ(digitsOf(f), c.digits) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_EQ(f.Label3.Caption(), c.ampm) << c.h << ":" << c.m << ":" << c.s;
    }
    EXPECT_FALSE(v.bed.forms.failed()) << v.bed.forms.fatalError();
}

TEST_F(Form10Test, BeforeTheFirstTickTheDesignStateShows) {
    // The time and the hub text are set before the window is shown, so a window that read them
    // while loading would fail the checks below.
    v.at(13, 5, 9);
    v.hub.Label7 = "Satellites in use = 9";
    auto& f = v.bed.forms.show<ui::Form10>();
    EXPECT_EQ(digitsOf(f), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.Label3.Caption(), "");
    EXPECT_EQ(f.Label8.Caption(), "Satellites in Use");
    EXPECT_EQ(f.Label9.Caption(), "Satellites in View");
    // 499 ms and then 1 ms pin the first update to exactly 500 ms after showing, neither earlier
    // nor later.
    v.bed.advance(499);
    EXPECT_EQ(f.Label8.Caption(), "Satellites in Use");
    v.bed.advance(1);
    EXPECT_EQ(f.Label8.Caption(), "Satellites in use = 9");
    EXPECT_EQ(digitsOf(f), (std::array<int, 6>{1, 3, 0, 5, 0, 9}));
}

TEST_F(Form10Test, EveryTickMirrorsTheHubFieldsAsTheyStand) {
    auto& f = v.bed.forms.show<ui::Form10>();
    // The bed's reader returns hub as it is at the moment of the call, so fields assigned after
    // the window opened are seen at the next tick.
    v.hub = test::hubWithFix();
    v.bed.advance(500);
    // The label numbers of the two windows do not match: Label8 here shows the hub's Label7, while
    // Label7 here shows Text8. Pair them by this table, not by number.
    const std::pair<ui::Label*, std::string> expected[] = {
        {&f.Label6, v.hub.Label13},
        {&f.Label4, v.hub.LabelStatus},
        {&f.Label5, v.hub.Text1},
        {&f.Label7, v.hub.Text8},
        {&f.Label8, v.hub.Label7},
        {&f.Label9, v.hub.Label11},
        {&f.Label12, v.hub.TextLat},
        {&f.Label13, v.hub.TextLon},
        {&f.Label14, v.hub.lbl_BatteryLife},
        {&f.Label17, v.hub.lbl2},
    };
    for (const auto& [label, text] : expected) EXPECT_EQ(label->Caption(), text) << label->Name();
    // The zone rule starts summer time on the last Sunday of March, the 31st in 2024, so 15 March
    // still gives CET and not CEST.
    EXPECT_EQ(f.Label16.Caption(), "CET");
    // No time is set in this test, so the date is the one the bed's clock starts with. The text
    // has the form of the bed's long date format, "dddd, d MMMM yyyy".
    EXPECT_EQ(f.Label1.Caption(), "Friday, 15 March 2024");

    // The hub before any GPS data: empty texts empty the labels.
    v.hub = views::HubFields{};
    v.hub.LabelStatus = "GPS Status";
    v.bed.advance(500);
    EXPECT_EQ(f.Label4.Caption(), "GPS Status");
    // Label8 has a design caption, so finding it empty proves that the tick writes an empty text
    // too and does not fall back to the design.
    for (ui::Label* l : {&f.Label5, &f.Label7, &f.Label8, &f.Label12, &f.Label6})
        EXPECT_EQ(l->Caption(), "") << l->Name();
}

TEST_F(Form10Test, TheWindowLooksAsDesignedWithGreenDigits) {
    auto& f = v.bed.forms.show<ui::Form10>();
    EXPECT_EQ(f.Caption(), "Form1");
    EXPECT_EQ(f.BorderStyle(), ui::vbBSNone);
    EXPECT_FALSE(f.ShowInTaskbar());
    // Sizes are in twips, 15 to a pixel: 19005 x 11700 is 1267 x 780 pixels, a little more than
    // the 1024 x 768 picture.
    EXPECT_EQ(f.Width(), 19005);
    EXPECT_EQ(f.Height(), 11700);
    EXPECT_EQ(f.Picture().widthPx(), 1024);
    EXPECT_EQ(f.Picture().heightPx(), 768);
    EXPECT_EQ(f.Label4.FontName(), "Courier New");
    EXPECT_EQ(f.Label3.FontName(), "MS Sans Serif");
    EXPECT_EQ(f.Command1.Caption(), "Exit");
    EXPECT_EQ(f.SevenSegment5.Left(), 10200);
    v.at(8, 8, 8);
    v.bed.advance(500);
    const QImage img = f.snapshot();
    // An 8 lights every segment of a large digit in pure green; the colon is darker green.
    const QRect hourTens(720 / 15, 4920 / 15, 1725 / 15, 2760 / 15);
    // The box is that of SevenSegment1, 115 x 184 pixels at (48, 328). Pure green has the same
    // number whether red is the high or the low byte.
    EXPECT_GT(countPixels(img, hourTens, 0x00FF00), 800);
    EXPECT_GT(countPixels(img, QRect(4680 / 15, 5760 / 15, 17, 17), 0x00C000), 200);
    // The hour's tens digit is 0 at 08:08:08 and 1 at 10:00:00. A 0 lights six segments and a 1
    // only two, about a third, so the count must fall below half.
    const int eight = countPixels(img, hourTens, 0x00FF00);
    v.at(10, 0, 0);
    v.bed.advance(500);
    EXPECT_LT(countPixels(f.snapshot(), hourTens, 0x00FF00), eight / 2);  // a 1: two segments
}

TEST_F(Form10Test, EveryLabelAndDigitSitsAtItsPlaceInItsFont) {
    auto& f = v.bed.forms.show<ui::Form10>();
    struct Text {
        ui::Label* label;
        int left, top, width, height;
        const char* font;
        double points;
        bool bold;
        const char* caption;
    };
    const char* courier = "Courier New";
    const char* sans = "MS Sans Serif";
    const Text texts[] = {
        {&f.Label8, 720, 120, 6495, 615, courier, 20.25, true, "Satellites in Use"},
        {&f.Label9, 7680, 120, 7215, 615, courier, 20.25, true, "Satellites in View"},
        {&f.Label10, 720, 720, 2295, 615, courier, 20.25, true, "Latitude:"},
        {&f.Label12, 3000, 720, 4215, 615, courier, 20.25, true, ""},
        {&f.Label11, 7680, 720, 2775, 615, courier, 20.25, true, "Longtitude:"},
        {&f.Label13, 10440, 720, 4455, 615, courier, 20.25, true, ""},
        {&f.Label4, 720, 1320, 6735, 735, courier, 27.75, true, ""},
        {&f.Label5, 7680, 1320, 7215, 735, courier, 27.75, true, ""},
        {&f.Label3, 13080, 3240, 1815, 855, sans, 24, false, ""},
        {&f.Label16, 720, 4200, 12255, 615, courier, 20.25, true, ""},
        {&f.Label14, 9030, 4800, 5025, 615, sans, 12, false, ""},
        {&f.Label17, 8670, 7935, 5025, 615, sans, 12, false, ""},
        {&f.Label1, 720, 8640, 12735, 975, courier, 27.75, true, ""},
        {&f.Label6, 1320, 9960, 7575, 615, courier, 9.75, true, ""},
        {&f.Label7, 720, 10920, 13455, 495, courier, 8.25, true, ""},
    };
    for (const Text& t : texts) {
        const ui::Label& l = *t.label;
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Comparing all four values at once shows the whole rectangle when one is off.
        EXPECT_EQ((std::array<int, 4>{l.Left(), l.Top(), l.Width(), l.Height()}),
                  (std::array<int, 4>{t.left, t.top, t.width, t.height}))
            << l.Name();
        EXPECT_EQ(l.FontName(), t.font) << l.Name();
        // The sizes are whole or quarter points, which binary floating point holds exactly, so an
        // exact comparison works.
        EXPECT_EQ(l.FontSize(), t.points) << l.Name();
        EXPECT_EQ(l.FontBold(), t.bold) << l.Name();
        EXPECT_EQ(l.ForeColor(), 0x0000FF00u) << l.Name();
        EXPECT_EQ(l.Caption(), t.caption) << l.Name();
    }
    struct Digit {
        views::SevenSegmentDigit* digit;
        int left, top, width, height;
    };
    // The four hour and minute digits are large and the two seconds digits small, but all share a
    // bottom edge: 4920 + 2760 = 7680 and 6120 + 1560 = 7680.
    for (const Digit d : {Digit{&f.SevenSegment1, 720, 4920, 1725, 2760},
                          Digit{&f.SevenSegment2, 2640, 4920, 1725, 2760},
                          Digit{&f.SevenSegment3, 5280, 4920, 1725, 2760},
                          Digit{&f.SevenSegment4, 7080, 4920, 1725, 2760},
                          Digit{&f.SevenSegment5, 10200, 6120, 1125, 1560},
                          Digit{&f.SevenSegment6, 11760, 6120, 1125, 1560}}) {
        auto& c = *d.digit;
        EXPECT_EQ((std::array<int, 4>{c.Left(), c.Top(), c.Width(), c.Height()}),
                  (std::array<int, 4>{d.left, d.top, d.width, d.height}))
            << c.Name();
        // What the window saved for each digit, as the control loaded it.
        namespace id = lumivex::dispid;
        const bool big = d.width == 1725;
        // digitProperty starts its result at -1, so a value that cannot be converted does not pass
        // for the expected 0 of the next two checks.
        EXPECT_EQ(digitProperty(c, id::kSegmentOnColor), 0x00FF00) << c.Name();
        EXPECT_EQ(digitProperty(c, id::kSegmentOffColor), 0) << c.Name();
        EXPECT_EQ(digitProperty(c, id::kBackColor), 0) << c.Name();
        EXPECT_EQ(digitProperty(c, id::kSegmentWidth), big ? 16 : 12) << c.Name();
        EXPECT_EQ(digitProperty(c, id::kBorderWidth), big ? 220 : 80) << c.Name();
        EXPECT_EQ(digitProperty(c, id::kSegmentSeparation), 215) << c.Name();
    }
    // The two colon dots stand one above the other in the gap between the hours, which end at 2640
    // + 1725 = 4365, and the minutes, which begin at 5280.
    EXPECT_EQ(
        (std::array<int, 4>{f.Shape1.Left(), f.Shape1.Top(), f.Shape2.Left(), f.Shape2.Top()}),
        (std::array<int, 4>{4680, 5760, 4680, 6600}));
    EXPECT_EQ(f.Shape1.FillColor(), 0x0000C000u);
    EXPECT_EQ((std::array<int, 4>{f.Command1.Left(), f.Command1.Top(), f.Command1.Width(),
                                  f.Command1.Height()}),
              (std::array<int, 4>{14085, 8175, 555, 375}));
    EXPECT_EQ(f.Command1.BackColor(), 0x00008080u);
    // The 500 ms steps in these tests rely on this interval; changing it means changing them too.
    EXPECT_EQ(f.Timer1.Interval(), 500);
    EXPECT_TRUE(f.Timer1.Enabled());
}

TEST_F(Form10Test, ExitUnloadsAndTheNextOpeningStartsFromTheDesign) {
    v.at(13, 5, 9);
    auto& f = v.bed.forms.show<ui::Form10>();
    v.bed.advance(500);
    f.Command1.Click();
    v.bed.advance(500);
    EXPECT_FALSE(v.bed.forms.isLoaded<ui::Form10>());
    // The first opening had reached 13:05 with PM, so an empty label and a 0 show that nothing was
    // carried over.
    auto& again = v.bed.forms.show<ui::Form10>();
    EXPECT_EQ(again.Label3.Caption(), "");
    EXPECT_EQ(again.SevenSegment1.DisplayNumber(), 0);
}

TEST_F(Form10Test, TheHubsViewTableOpensAndClosesIt) {
    hub::showViewWindow(v.bed.forms, hub::ViewWindow::Form10);
    // This must come before get, which can load a window by itself and would then hide a table
    // entry that opened nothing.
    ASSERT_TRUE(v.bed.forms.isLoaded<ui::Form10>());
    EXPECT_TRUE(v.bed.forms.get<ui::Form10>().Visible());
    hub::unloadViewWindow(v.bed.forms, hub::ViewWindow::Form10);
    v.bed.advance(10);
    EXPECT_FALSE(v.bed.forms.isLoaded<ui::Form10>());
}

TEST(Form10WithoutLibrary, AnUnregisteredLibraryEndsTheProgramWithAnErrorMessage) {
    registerLumivex(/*unregister=*/true);
    DigitalViewBed v;
    // Showing the window inside invoke lets the error be recorded in the registry, where failed()
    // and fatalError() report it, and the test goes on to check the message.
    v.bed.forms.invoke(nullptr, [&] { v.bed.forms.show<ui::Form10>(); });
    EXPECT_TRUE(v.bed.forms.failed());
    EXPECT_NE(v.bed.forms.fatalError().find("not registered"), std::string::npos)
        << v.bed.forms.fatalError();
    // The message names the library's file and the command that enters it.
    EXPECT_NE(v.bed.forms.fatalError().find("library Lumivex.ocx"), std::string::npos)
        << v.bed.forms.fatalError();
    EXPECT_NE(v.bed.forms.fatalError().find("regsvr Lumivex.ocx"), std::string::npos)
        << v.bed.forms.fatalError();
    // A window that failed while being built must not stay behind as loaded.
    EXPECT_FALSE(v.bed.forms.isLoaded<ui::Form10>());
}

}  // namespace
}  // namespace tolvane::viewstest
