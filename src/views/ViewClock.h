#pragma once
// Small helpers shared by the speaking clock and countdown views.
#include <string>

#include "core/CivilTime.h"
#include "platform/Services.h"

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

}  // namespace tolvane::views
