/*
 * Turns the clock service's local time into the forms the views need: a random seed, fixed digits
 * or text in the user's format. The rest gives digits and buttons their common look. Nothing is
 * kept here between calls; only the seeding changes shared state, the program's random generator.
 */
#include "views/ViewClock.h"

#include <cstdio>

#include "core/DateText.h"
#include "core/DateValue.h"
#include "core/Random.h"
#include "platform/clock/PcClock.h"
#include "platform/regional/RegionalFormats.h"

namespace tolvane::views {

CivilTime localNow(const platform::Services& services) {
    return services.clock->nowLocal();
}

void seedRandomFromClock(const platform::Services& services) {
    const CivilTime t = localNow(services);
    // Seconds since midnight with the milliseconds as a fraction: 01:02:03.500 gives 3723.5. The
    // date plays no part.
    programRandom().randomize(t.hour * 3600.0 + t.minute * 60.0 + t.second +
                              t.millisecond / 1000.0);
}

std::string digitText(const CivilTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::string userTimeText(const platform::Services& services, const CivilTime& t) {
    // Without a regional service the default FormatLocale decides the format.
    const FormatLocale locale =
        services.regional ? services.regional->formatLocale() : FormatLocale{};
    return generalDate(timeSerial(t.hour, t.minute, t.second), locale);
}

unsigned colourRGB(unsigned rrggbb) {
    // Red and blue change places and green stays: 0xFF8000 becomes 0x0080FF. Bits above the lowest
    // 24 are dropped.
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

SevenSegmentSaved clockDigit(std::uint32_t onColor, std::int16_t backStyle, bool small) {
    return {.segmentOnColor = onColor,
            .segmentOffColor = 0x000000,
            .backColor = 0x000000,
            .backStyle = backStyle,
            .segmentWidth = static_cast<std::int16_t>(small ? 12 : 16),
            .borderWidth = static_cast<std::int16_t>(small ? 80 : 220),
            .segmentSeparation = 215,
            .enabled = true,
            .displayNumber = 10};
}

void oliveButton(ui::CommandButton& b, const char* caption, int left, int top, int width,
                 int height) {
    b.setCaption(caption);
    b.Move(left, top, width, height);
    b.setStyle(1);
    b.setBackColor(0x008080);  // red and green 80: olive
}

}  // namespace tolvane::views
