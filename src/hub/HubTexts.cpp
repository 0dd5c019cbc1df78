/*
 * Turns power, countdown and GPS readings into the texts and times of day that the hub works with.
 * The functions share no state. Text or a status that cannot be read comes back as nullopt, so the
 * caller decides what to keep. hhmmss prints the TimeOfDay values that satelliteTimeOfDay and
 * syncTimeOfDay produce.
 */
#include "hub/HubTexts.h"

#include <cstdio>
#include <cstdlib>

#include "core/NumberText.h"

namespace tolvane::hub {

std::optional<std::string> powerSourceText(std::uint8_t acLineStatus) {
    if (acLineStatus == 1) return std::string(kOnAcPower);
    if (acLineStatus == 0) return std::string(kOnBatteries);
    return std::nullopt;
}

std::string batteryText(const platform::PowerStatusRecord& record) {
    // The hours to two decimals, in whole hundredths: exact, with a half going up.
    const std::int64_t seconds = record.batteryLifeSeconds;
    // Rounding works on the magnitude, because adding half a divisor before a truncating division
    // is right only for values that are not negative.
    const bool negative = seconds < 0;
    const std::int64_t magnitude = negative ? -seconds : seconds;
    // 5000 s gives 501800 / 3600 = 139 hundredths, then 39 * 60 / 100 = 23, so "1h23m". At most 99
    // hundredths remain, which is 59 minutes, never 60.
    const std::int64_t hundredths = (magnitude * 100 + 1800) / 3600;
    std::string hourPart = std::to_string(hundredths / 100);
    if (negative) hourPart.insert(0, "-");
    const int decimals = static_cast<int>(hundredths % 100);
    // d * 60 / 100 is never a half: the nearest whole number is exact.
    const int minutePart = (decimals * 60 + 50) / 100;
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02d", minutePart);
    return std::to_string(record.batteryPercent) + "% - " + hourPart + "h" + minutes + "m" +
           "  Battery Time Remaining";
}

std::string shutdownClockText(std::int32_t counter, const FormatLocale& locale) {
    const std::int64_t ms = counter;
    // Integer division drops the remainder before the conversion, so the "00" format has no
    // fraction to round up.
    const double hours = static_cast<double>(ms / 3600000);
    const double minutes = static_cast<double>((ms % 3600000) / 60000);
    const double seconds = static_cast<double>(ms % 60000) / 1000.0;
    return formatNumber(hours, "00", locale) + ":" + formatNumber(minutes, "00", locale) + ":" +
           formatNumber(seconds, "##.000", locale);
}

std::optional<int> twoDigitNumber(const std::string& text) {
    if (text.size() != 2) return std::nullopt;
    // The explicit digit test also refuses signs and blanks, such as "+5".
    if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

std::optional<TimeOfDay> satelliteTimeOfDay(const std::string& text) {
    if (text.size() < 6) return std::nullopt;
    const auto h = twoDigitNumber(text.substr(0, 2));
    const auto m = twoDigitNumber(text.substr(2, 2));
    const auto s = twoDigitNumber(text.substr(4, 2));
    // A leap second, "235960", is refused too.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return TimeOfDay{*h, *m, *s};
}

TimeOfDay syncTimeOfDay(int hour, int minute, int seconds, int offsetSeconds) {
    std::int64_t total = static_cast<std::int64_t>(hour) * 3600 + std::int64_t{minute} * 60 +
                         seconds + offsetSeconds;
    // 23:59:58 plus 3 is 86401, which wraps to 00:00:01; the result does not tell the caller that
    // the day changed.
    total %= 86400;
    if (total < 0) total += 86400;
    return TimeOfDay{static_cast<int>(total / 3600), static_cast<int>(total % 3600 / 60),
                     static_cast<int>(total % 60)};
}

std::string hhmmss(const TimeOfDay& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

}  // namespace tolvane::hub
