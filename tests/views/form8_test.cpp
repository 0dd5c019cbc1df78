// The six-digit clock window: red digits and the ring of 60 lamps that fills with the seconds
// and clears on a tick at second 0, in virtual time.
#include <gtest/gtest.h>

#include <string>

#include "DigitalViewBed.h"
#include "views/Form8.h"

namespace tolvane::viewstest {
namespace {

// The ring as a text: '#' for a shown dot, '.' for a hidden one, dot 1 first.
std::string ring(ui::Form8& f) {
    std::string s;
    // Dots are numbered from 1, so character k - 1 of the text stands for dot k. A gap in the ring
    // shows up at its own position, which a plain count of visible dots would hide.
    for (int k = 1; k <= 60; ++k) s += f.dot(k).Visible() ? '#' : '.';
    return s;
}
std::string shown(int upTo) {
    // `upTo` must stay within 0 to 60: a negative count on either side would turn into a huge size
    // in the cast, and the string constructor would throw.
    return std::string(static_cast<std::size_t>(upTo), '#') +
           std::string(static_cast<std::size_t>(60 - upTo), '.');
}

class Form8Test : public ::testing::Test {
  protected:
    // Runs before each test body, so the registration is done by the time a test shows Form8 with
    // its six digits.
    void SetUp() override { registerLumivex(); }
    DigitalViewBed v;
};

TEST_F(Form8Test, ShownMidMinuteTheFirstTickFillsTheRingAtOnce) {
    v.at(10, 15, 30, 200);
    auto& f = v.bed.forms.show<ui::Form8>();
    // Showing the window draws no time yet: ring and digits stay at their start values until the
    // first timer tick.
    EXPECT_EQ(ring(f), shown(0));
    EXPECT_EQ(f.SevenSegment1.DisplayNumber(), 0);
    v.bed.advance(500);
    const int digits[] = {f.SevenSegment1.DisplayNumber(), f.SevenSegment2.DisplayNumber(),
                          f.SevenSegment3.DisplayNumber(), f.SevenSegment4.DisplayNumber(),
                          f.SevenSegment5.DisplayNumber(), f.SevenSegment6.DisplayNumber()};
    // Comparing whole vectors prints all six digits when one is wrong. The extra parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(std::vector<int>(std::begin(digits), std::end(digits)),
              (std::vector<int>{1, 0, 1, 5, 3, 0}));
    // The lamp count is the second plus one: the tick at 30.7 s shows dots 1 to 31, including
    // those for seconds that passed before the window opened.
    EXPECT_EQ(ring(f), shown(31));
}

TEST_F(Form8Test, TheRingFillsThroughTheMinuteAndClearsOnSecondZero) {
    v.at(10, 15, 57, 100);
    auto& f = v.bed.forms.show<ui::Form8>();
    struct Step {
        int advanceMs;
        int dots;
    };
    // Ticks at .6 and .1 of each second: 57.6, 58.1, 58.6, 59.1, 59.6, 0.1, 0.6, 1.1.
    const Step steps[] = {{500, 58}, {500, 59}, {500, 59}, {500, 60},
                          {500, 60}, {500, 1},  {500, 1},  {500, 2}};
    // The steps build on each other, as clock and ring carry over. Both ticks within second 0 must
    // give one dot: the ring clears and dot 1 is lit again in the same tick.
    for (const Step& s : steps) {
        v.bed.advance(s.advanceMs);
        EXPECT_EQ(ring(f), shown(s.dots)) << "at second " << v.bed.clock.nowLocal().second;
    }
    EXPECT_FALSE(v.bed.forms.failed()) << v.bed.forms.fatalError();
}

TEST_F(Form8Test, AMissedSecondZeroLeavesTheRingFullUntilALaterOne) {
    v.at(10, 15, 58, 100);
    auto& f = v.bed.forms.show<ui::Form8>();
    v.bed.advance(500);
    EXPECT_EQ(ring(f), shown(59));
    v.at(10, 16, 1, 100);  // the thread was held across second 0
    v.bed.advance(500);
    // The clock jumped from 58.6 to 1.1 with no tick in second 0. The tick at 1.6 needs only dots
    // 1 and 2, and hides none of the 59 already shown.
    EXPECT_EQ(ring(f), shown(59));
    v.at(10, 16, 59, 100);
    v.bed.advance(500);
    EXPECT_EQ(ring(f), shown(60));
    v.bed.advance(500);  // 10:17:00.1
    EXPECT_EQ(ring(f), shown(1));
}

TEST_F(Form8Test, TheWindowAndItsLampsLookAsDesigned) {
    auto& f = v.bed.forms.show<ui::Form8>();
    EXPECT_EQ(f.Caption(), "Form8");
    EXPECT_EQ(f.BorderStyle(), ui::vbSizable);
    EXPECT_EQ(f.Width(), 10395);
    EXPECT_EQ(f.Height(), 9000);
    // The control names run one ahead of the dot numbers: dot k is Picture(k + 1).
    EXPECT_EQ(f.dot(1).Name(), "Picture2");
    EXPECT_EQ(f.dot(60).Name(), "Picture61");
    struct Dot {
        int k, left, top, border;
    };
    // Dot 60 is at the top with dot 30 straight below it, both at left 4920, and the numbers run
    // clockwise. The samples include both sides of the border changes, 5 to 6 and 55 to 56.
    for (const Dot d :
         {Dot{1, 5280, 30, 0}, Dot{5, 6840, 600, 0}, Dot{6, 7200, 840, 1}, Dot{30, 4920, 8190, 1},
          Dot{55, 3120, 480, 1}, Dot{56, 3480, 320, 0}, Dot{60, 4920, 0, 0}}) {
        EXPECT_EQ(f.dot(d.k).Left(), d.left) << d.k;
        EXPECT_EQ(f.dot(d.k).Top(), d.top) << d.k;
        EXPECT_EQ(f.dot(d.k).Width(), 375) << d.k;
        EXPECT_EQ(f.dot(d.k).BorderStyle(), d.border) << d.k;
        EXPECT_EQ(f.dot(d.k).Picture().widthPx(), 17) << d.k;
        EXPECT_EQ(f.dot(d.k).Picture().heightPx(), 23) << d.k;
    }
    // The six digits as saved with the window: red on black, segment width 10, and the
    // control's own defaults for the rest.
    for (views::SevenSegmentDigit* d : {&f.SevenSegment1, &f.SevenSegment2, &f.SevenSegment3,
                                        &f.SevenSegment4, &f.SevenSegment5, &f.SevenSegment6}) {
        namespace id = lumivex::dispid;
        // Control colours hold red in the low byte, so 0x0000FF is red here, while the pixel count
        // further down takes red as 0xFF0000.
        EXPECT_EQ(digitProperty(*d, id::kSegmentOnColor), 0x0000FF) << d->Name();
        EXPECT_EQ(digitProperty(*d, id::kSegmentOffColor), 0) << d->Name();
        EXPECT_EQ(digitProperty(*d, id::kBackColor), 0) << d->Name();
        EXPECT_EQ(digitProperty(*d, id::kSegmentWidth), 10) << d->Name();
    }
    struct Place {
        views::SevenSegmentDigit* digit;
        int left, top, width, height;
    };
    for (const Place p : {Place{&f.SevenSegment1, 1800, 3120, 1695, 2415},
                          Place{&f.SevenSegment2, 3600, 3120, 1575, 2415},
                          Place{&f.SevenSegment3, 5280, 3120, 1575, 2415},
                          Place{&f.SevenSegment4, 6960, 3120, 1575, 2415},
                          Place{&f.SevenSegment5, 4080, 5760, 975, 1575},
                          Place{&f.SevenSegment6, 5400, 5760, 975, 1575}}) {
        const auto& d = *p.digit;
        // Left, top, width and height are compared together, so a failure shows the whole
        // rectangle.
        EXPECT_EQ((std::vector<int>{d.Left(), d.Top(), d.Width(), d.Height()}),
                  (std::vector<int>{p.left, p.top, p.width, p.height}))
            << d.Name();
    }
    // The digits are red: an 8 in the hour tens lights red pixels.
    v.at(8, 0, 0);
    v.bed.advance(500);
    // The snapshot is in pixels and the design in twips, 15 to a pixel: the first digit's box
    // becomes 113 by 161 pixels at (120, 208).
    EXPECT_GT(
        countPixels(f.snapshot(), QRect(1800 / 15, 3120 / 15, 1695 / 15, 2415 / 15), 0xFF0000),
        500);
}

}  // namespace
}  // namespace tolvane::viewstest
