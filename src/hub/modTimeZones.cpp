/*
 * Answers questions about the PC's time zone, UTC time and weekday from the platform services
 * passed in. Nothing is cached: each call reads the zone or clock again, so a change of zone or
 * daylight time shows at the next call. Offsets follow the bias convention, minutes to add to
 * local time to get UTC, so zones east of Greenwich are negative. Zone names pass from UTF-16 to
 * UTF-8 on the way out.
 */
#include "hub/modTimeZones.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/DateText.h"
#include "core/Errors.h"
#include "core/NumberText.h"
#include "platform/Services.h"
#include "platform/clock/PcClock.h"
#include "platform/timezone/TimeZoneService.h"

namespace tolvane::modTimeZones {

namespace {

using platform::TimeZoneInformation;

// A fresh record on every call; without a service it reads as an unknown zone (all zero).
TimeZoneInformation readZone(const platform::Services& services) {
    return services.timeZones ? services.timeZones->information() : TimeZoneInformation{};
}

const platform::PcClock& clockOf(const platform::Services& services) {
    // A missing clock throws, unlike a missing zone service, because no default time would make
    // sense.
    if (!services.clock) throw std::logic_error("modTimeZones: no PC clock service");
    return *services.clock;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Picks the shortest UTF-8 form: the lead byte carries the length and top bits, each following
    // byte six more bits. U+00E9 becomes C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::int32_t TimeZoneOffset(const platform::Services& services, bool inHours, bool adjustForDst) {
    const TimeZoneInformation zone = readZone(services);
    std::int64_t offset = zone.bias;
    if (zone.state == TimeZoneInformation::kDaylightTime && adjustForDst) {
        offset += zone.daylightBias;
        // The sum is made in 64 bits so that leaving the 32-bit range is detected here instead of
        // wrapping.
        if (offset < std::numeric_limits<std::int32_t>::min() ||
            offset > std::numeric_limits<std::int32_t>::max())
            throw OverflowError();
    }
    // A bias of -60 with a daylight bias of -60 gives -2. Half hours go to the even hour: -330
    // minutes is -5.5 and becomes -6, so ask for minutes where the exact offset matters.
    if (inHours) return toInt32(roundHalfEven(static_cast<double>(offset) / 60.0));
    return static_cast<std::int32_t>(offset);
}

std::int32_t TimeZoneState(const platform::Services& services) {
    return readZone(services).state;
}

std::string TimeZoneStandardName(const platform::Services& services) {
    const TimeZoneInformation zone = readZone(services);
    return GetStrFromPtrW(zone.standardName.c_str());
}

std::string GetStrFromPtrW(const char16_t* text) {
    if (!text) return {};
    std::string out;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        const char16_t u = text[i];
        // Looking one unit ahead stays in bounds, since the terminating zero fails the range test.
        // D83D DE00 combines to U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += '0';  // an unpaired surrogate: no character to show
        } else {
            appendUtf8(out, u);
        }
    }
    return GetStrFromANSIBuffer(std::move(out));
}

std::string GetStrFromANSIBuffer(std::string text) {
    const auto nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

std::string weekdayName(const platform::Services& services) {
    const CivilTime now = clockOf(services).nowLocal();
    // The result is the weekday's number as text, not a word.
    return std::to_string(weekdayOf(dateSerial(now.year, now.month, now.day)));
}

DateValue UtcNow(const platform::Services& services) {
    const TimeZoneInformation zone = readZone(services);
    std::int64_t offset = zone.bias;
    if (zone.state == TimeZoneInformation::kDaylightTime) offset += zone.daylightBias;
    // Local time plus bias gives UTC: 14:00 with -60 and a daylight -60 becomes 12:00. Without a
    // zone service the offset is 0 and local time is returned.
    return dateAdd(DateUnit::Minute, offset, toDateValue(clockOf(services).nowLocal()));
}

std::int16_t TimeZoneBias(const platform::Services& services) {
    // The base bias in minutes, leaving out the daylight part that TimeZoneOffset can add.
    return toInt16(static_cast<double>(readZone(services).bias));
}

void Main(const platform::Services& services) {
    const CivilTime now = clockOf(services).nowLocal();
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    (void)readDateTime(std::string_view(timeText, 5), DateReadOptions{});
}

}  // namespace tolvane::modTimeZones
