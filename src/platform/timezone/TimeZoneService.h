#pragma once
#include <cstdint>
#include <string>

namespace tolvane::platform {

class PcClock;

// The local time zone as the windows see it: offsets in minutes west of UTC (a zone east of
// UTC has a negative bias), the names of standard and daylight time, and which of them is in
// force now.
struct TimeZoneInformation {
    // Values of state.
    static constexpr int kUnknown = -1;         // the zone could not be read (all else zero)
    static constexpr int kNoDaylightRules = 0;  // the zone keeps one offset all year
    static constexpr int kStandardTime = 1;     // standard time in force
    static constexpr int kDaylightTime = 2;     // daylight time in force

    std::int32_t bias = 0;          // standard time: UTC = local + bias minutes
    std::u16string standardName;    // the C library's abbreviation, e.g. u"CET"
    std::int32_t standardBias = 0;  // added to bias in standard time: always 0 here
    std::u16string daylightName;  // e.g. u"CEST"; the standard name when there is no daylight time
    std::int32_t daylightBias = 0;  // added to bias in daylight time, usually -60; 0 without rules
    bool hasDaylightRules = false;  // the zone changes to daylight time in the current year
    int state = kUnknown;
    std::string zoneId;  // the tz identifier when known ("Europe/Berlin"), else empty

    friend bool operator==(const TimeZoneInformation&, const TimeZoneInformation&) = default;
};

// Reads the time zone afresh on every call: a change of the zone, or the start or end of
// daylight time, shows in the next answer.
class TimeZoneService {
  public:
    virtual ~TimeZoneService() = default;
    virtual TimeZoneInformation information() const = 0;
};

// The C library's zone (TZ, else /etc/localtime), read again on every call. "Now", which
// decides the year whose rules count and whether daylight time is in force, is the PC clock's:
// in tests a virtual clock decides it.
//
// The offsets come from probing the zone over the current UTC year: the standard offset is the
// one of standard time (the most frequent one, or the present one when standard time is in
// force), the daylight offset that of daylight time. A zone with no daylight time in the
// year has no daylight rules (state 0), even if it had some in the past. The names are the
// C library's abbreviations ("CET", "CEST", "IST", "EST", "UTC"); the tz identifier goes to
// zoneId, not into the names, which windows show in small places.
class LinuxTimeZones : public TimeZoneService {
  public:
    explicit LinuxTimeZones(const PcClock& clock);
    TimeZoneInformation information() const override;

    // The same for a given instant (UTC seconds since 1970).
    static TimeZoneInformation informationAt(std::int64_t utcSeconds);

  private:
    const PcClock& clock_;
};

// The double for tests: answers with the record it was given.
class FixedTimeZone : public TimeZoneService {
  public:
    FixedTimeZone() = default;
    explicit FixedTimeZone(TimeZoneInformation info) : info_(std::move(info)) {}
    TimeZoneInformation information() const override {
        ++calls_;
        return info_;
    }
    void set(TimeZoneInformation info) { info_ = std::move(info); }
    int calls() const { return calls_; }

    // Common records: a zone east of UTC by eastMinutes with daylight time an hour ahead
    // (state 1 or 2), or without daylight rules (state 0).
    static TimeZoneInformation withDaylight(int eastMinutes, bool daylightInForce,
                                            std::u16string standardName = u"STD",
                                            std::u16string daylightName = u"DST");
    static TimeZoneInformation withoutDaylight(int eastMinutes, std::u16string name = u"STD");

  private:
    TimeZoneInformation info_;
    mutable int calls_ = 0;
};

}  // namespace tolvane::platform
