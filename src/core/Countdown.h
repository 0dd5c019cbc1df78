#pragma once
// Countdown values of the clock views, from the PC's local date and time (whole seconds; the
// milliseconds are not looked at).
#include "core/CivilTime.h"

namespace tolvane {

// 86400 - (3600 h + 60 m + s): 1 .. 86400 (86400 exactly at midnight).
int secondsToMidnight(const CivilTime& now);
// Whole days after today up to 1 January of the next year: 0 on 31 December, 364 on
// 1 January of a common year, 365 of a leap year (today itself counts in secondsToMidnight).
int daysLeft(const CivilTime& now);
int hoursLeft(const CivilTime& now);    // secondsToMidnight / 3600, 0 .. 24
int minutesLeft(const CivilTime& now);  // (secondsToMidnight - 3600 hoursLeft) / 60, 0 .. 59
int secondsLeft(const CivilTime& now);  // secondsToMidnight mod 60, 0 .. 59

}  // namespace tolvane
