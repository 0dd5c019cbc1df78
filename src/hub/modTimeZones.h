#pragma once
// The time-zone module: the local zone's offset, state and name, and the text helpers that go
// with them. Every function reads the zone afresh from the time-zone service; nothing is kept
// between calls.
#include <cstdint>
#include <string>

#include "core/DateValue.h"

namespace tolvane::platform {
struct Services;
}

namespace tolvane::modTimeZones {

// The zone's offset in minutes west of UTC (central Europe in summer: -120), with the daylight
// bias added while daylight time is in force and adjustForDst is set. inHours: the offset / 60,
// rounded half to even (-330 minutes gives -6). Throws OverflowError when bias plus daylight
// bias leaves the 32-bit range. Needs services.timeZones (without it the zone reads as unknown:
// offset 0).
std::int32_t TimeZoneOffset(const platform::Services& services, bool inHours, bool adjustForDst);

// 0 no daylight rules, 1 standard time in force, 2 daylight time in force, -1 unknown zone.
std::int32_t TimeZoneState(const platform::Services& services);

// The standard-time name of the zone ("CET"), as UTF-8 text.
std::string TimeZoneStandardName(const platform::Services& services);

// NUL-terminated UTF-16 text as text of the system code page, which on Linux is UTF-8. Every
// character UTF-8 can hold is kept; an unpaired surrogate (which no encoding can hold) becomes
// "0". A null pointer gives the empty text.
std::string GetStrFromPtrW(const char16_t* text);

// The text before its first NUL character (all of it when there is none).
std::string GetStrFromANSIBuffer(std::string text);

// The day of the week of the PC clock's local date: "1" for Sunday to "7" for Saturday.
// Needs services.clock.
std::string weekdayName(const platform::Services& services);

// The present UTC time as a date value: the PC's local time plus the zone's offset, the
// daylight bias included while daylight time is in force. Needs services.clock.
DateValue UtcNow(const platform::Services& services);

// The zone's bias as a 16-bit number (OverflowError outside that range).
std::int16_t TimeZoneBias(const platform::Services& services);

// Reads the first five characters of the PC's time text ("HH:MM") as a date value and drops
// it. Needs services.clock.
void Main(const platform::Services& services);

}  // namespace tolvane::modTimeZones
