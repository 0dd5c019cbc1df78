/*
 * Splits the time left in the year into whole days after today and the hours, minutes and seconds
 * to midnight.
 */
#include "core/Countdown.h"

#include "core/DateValue.h"

namespace tolvane {

// At 21:58:30 this is 86400 - 79110 = 7290, which the functions below split into 2 h, 1 min and 30
// s.
int secondsToMidnight(const CivilTime& now) {
    return 86400 - (3600 * now.hour + 60 * now.minute + now.second);
}

int daysLeft(const CivilTime& now) {
    const DateValue today = toDateValue(CivilTime{now.year, now.month, now.day});
    const DateValue newYear = toDateValue(CivilTime{now.year + 1, 1, 1});
    return static_cast<int>(newYear - today) - 1;
}

int hoursLeft(const CivilTime& now) {
    return secondsToMidnight(now) / 3600;
}

int minutesLeft(const CivilTime& now) {
    return (secondsToMidnight(now) - 3600 * hoursLeft(now)) / 60;
}

int secondsLeft(const CivilTime& now) {
    return secondsToMidnight(now) % 60;
}

}  // namespace tolvane
