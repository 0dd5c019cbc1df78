/*
 * Shows the PC's local time as six digits inside a ring of lamps that gains one lamp a second. The
 * constructor places the digits and builds the lamps hidden; a half-second timer then does all the
 * updating. Each tick works from the clock rather than from a count of ticks, so a slow timer does
 * not make the time drift.
 */
#include "views/Form8.h"

#include <array>
#include <cstdio>

#include "platform/clock/PcClock.h"
#include "views/ViewPictures.h"

namespace tolvane::ui {

namespace {

// Colours keep red in the low byte, so 0x000000FF is pure red.
views::SevenSegmentSaved redDigit() {
    return {.segmentOnColor = 0x000000FF, .segmentWidth = 10};
}

// The ring, clockwise from one step right of the top (dot 1) to the top (dot 60).
constexpr std::array<std::array<int, 2>, 60> kDots = {{
    {5280, 30},   {5690, 110},  {6100, 240},  {6480, 360},  {6840, 600},  {7200, 840},
    {7560, 1080}, {7920, 1440}, {8160, 1800}, {8390, 2160}, {8520, 2520}, {8700, 2880},
    {8840, 3290}, {8950, 3760}, {8960, 4320}, {8940, 4720}, {8880, 5160}, {8760, 5560},
    {8520, 6000}, {8280, 6360}, {8040, 6720}, {7730, 6960}, {7440, 7200}, {7110, 7440},
    {6720, 7680}, {6360, 7860}, {6000, 7980}, {5640, 8090}, {5280, 8160}, {4920, 8190},
    {4510, 8160}, {4080, 8040}, {3720, 7920}, {3360, 7800}, {2960, 7610}, {2520, 7320},
    {2160, 7080}, {1860, 6750}, {1640, 6380}, {1440, 6000}, {1260, 5550}, {1120, 5160},
    {1040, 4800}, {960, 4300},  {960, 3840},  {980, 3360},  {1090, 2880}, {1260, 2500},
    {1440, 2160}, {1680, 1800}, {1920, 1440}, {2160, 1200}, {2400, 960},  {2760, 720},
    {3120, 480},  {3480, 320},  {3840, 170},  {4200, 90},   {4560, 10},   {4920, 0},
}};

}  // namespace

Form8::Form8(FormContext& ctx)
    : Form(ctx, "Form8"),
      SevenSegment1(*this, "SevenSegment1", 1800, 3120, 1695, 2415, redDigit()),
      SevenSegment2(*this, "SevenSegment2", 3600, 3120, 1575, 2415, redDigit()),
      SevenSegment3(*this, "SevenSegment3", 5280, 3120, 1575, 2415, redDigit()),
      SevenSegment4(*this, "SevenSegment4", 6960, 3120, 1575, 2415, redDigit()),
      SevenSegment5(*this, "SevenSegment5", 4080, 5760, 975, 1575, redDigit()),
      SevenSegment6(*this, "SevenSegment6", 5400, 5760, 975, 1575, redDigit()) {
    setCaption("Form8");
    setBorderStyle(vbSizable);
    setBackColor(vbBlack);
    Move(0, 0, 10395, 9000);

    const StdPicture lamp = views::viewPicture("form8_lamp");
    for (int k = 1; k <= 60; ++k) {
        auto box = std::make_unique<PictureBox>(*this, "Picture" + std::to_string(k + 1));
        // Lamps are added in ring order because dot(k) finds its lamp by position: k = 1 takes
        // kDots[0], is named Picture2 and lies at 5280, 30.
        const auto [left, top] = kDots[static_cast<std::size_t>(k - 1)];
        box->Move(left, top, 375, 375);
        box->setBackColor(vbBlack);
        box->setBorderStyle(k <= 5 || k >= 56 ? 0 : 1);
        box->setPicture(lamp);
        box->setVisible(false);
        dots_.push_back(std::move(box));
    }

    Timer1.onTimer([this] { Timer1_Timer(); });
}

void Form8::Timer1_Timer() {
    const CivilTime now = services().clock->nowLocal();
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    const std::array<views::SevenSegmentDigit*, 6> digits = {&SevenSegment1, &SevenSegment2,
                                                             &SevenSegment3, &SevenSegment4,
                                                             &SevenSegment5, &SevenSegment6};
    // Places of the digits in HH:MM:SS, skipping the colons at 2 and 5; 09:41:07 gives 0, 9, 4, 1,
    // 0, 7.
    const std::array<int, 6> at = {0, 1, 3, 4, 6, 7};
    for (std::size_t k = 0; k < digits.size(); ++k)
        digits[k]->setDisplayNumber(static_cast<std::int16_t>(time[at[k]] - '0'));

    const int s = services().clock->nowLocal().second;
    // A new minute clears the ring except dot 1, which second 0 lights anyway, so it does not
    // flicker.
    if (s == 0)
        for (int k = 2; k <= 60; ++k) dot(k).setVisible(false);
    // Lights the dots up to the current second, not just the newest, so a window opened at second
    // 20 shows dots 1 to 21 on its first tick.
    for (int n = 0; n <= 59; ++n)
        if (s >= n) dot(n + 1).setVisible(true);
}

}  // namespace tolvane::ui
