#pragma once
// Small helpers shared by the speaking clock and countdown views.
#include <string>

#include "core/CivilTime.h"
#include "platform/Services.h"
#include "platform/ui/Ui.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::views {

// The PC's local date and time.
CivilTime localNow(const platform::Services& services);
// Seeds the program's random generator from the time of day.
void seedRandomFromClock(const platform::Services& services);
// The fixed eight-character 24-hour time "HH:MM:SS", whatever the user's format.
std::string digitText(const CivilTime& t);
// The time of day as text in the user's time format (the general conversion of a time).
std::string userTimeText(const platform::Services& services, const CivilTime& t);
// A platform colour from six hexadecimal digits in the order red, green, blue.
unsigned colourRGB(unsigned rrggbb);

// The saved look of a clock digit of these views: lit in onColor on black, starting blank; the
// big digits (hours, minutes) with segment width 16 and border width 220, the small ones
// (seconds) with 12 and 80.
SevenSegmentSaved clockDigit(std::uint32_t onColor, std::int16_t backStyle, bool small);
// An olive command button (graphical style) with its caption, place and size in twips.
void oliveButton(ui::CommandButton& b, const char* caption, int left, int top, int width,
                 int height);

}  // namespace tolvane::views
