#include "platform/timezone/TimeZoneService.h"

#include <unistd.h>

#include <sys/stat.h>
#include <QString>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "platform/clock/PcClock.h"
#include "platform/clock/ZoneRules.h"

namespace tolvane::platform {

namespace {

std::u16string toUtf16(const char* text) {
    return text ? QString::fromUtf8(text).toStdU16String() : std::u16string();
}

struct Probe {
    long offset = 0;  // seconds east of UTC
    bool daylight = false;
    std::string name;
};

bool probe(std::time_t t, Probe& out) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return false;
    out.offset = tm.tm_gmtoff;
    out.daylight = tm.tm_isdst > 0;
    out.name = tm.tm_zone ? tm.tm_zone : "";
    return true;
}

std::string zoneDir() {
    const char* dir = std::getenv("TZDIR");
    return dir && dir[0] ? dir : "/usr/share/zoneinfo";
}

// The tz identifier of the zone in use, when it names a zone file ("Europe/Berlin"); empty for
// a POSIX rule text in TZ or when nothing says.
std::string zoneIdentifier() {
    auto afterZoneinfo = [](const std::string& p) -> std::string {
        const auto at = p.find("zoneinfo/");
        return at == std::string::npos ? std::string() : p.substr(at + 9);
    };
    if (const char* tz = std::getenv("TZ")) {
        std::string id = tz;
        if (!id.empty() && id.front() == ':') id.erase(0, 1);
        if (id.empty()) return {};
        if (id.front() == '/') return afterZoneinfo(id);
        struct stat st {};
        if (id.find("..") == std::string::npos && stat((zoneDir() + "/" + id).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            return id;
        return {};
    }
    char buf[PATH_MAX];
    const ssize_t n = readlink("/etc/localtime", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = 0;
        if (std::string id = afterZoneinfo(buf); !id.empty()) return id;
    }
    std::ifstream in("/etc/timezone");
    std::string line;
    if (in && std::getline(in, line)) return line;
    return {};
}

// The offset seen most often among the probes of one kind, with its name.
const Probe* mostFrequent(const std::vector<Probe>& probes, bool daylight) {
    std::map<long, int> counts;
    const Probe* best = nullptr;
    int bestCount = 0;
    for (const auto& p : probes) {
        if (p.daylight != daylight) continue;
        const int c = ++counts[p.offset];
        if (c > bestCount) best = &p, bestCount = c;
    }
    return best;
}

}  // namespace

LinuxTimeZones::LinuxTimeZones(const PcClock& clock) : clock_(clock) {}

TimeZoneInformation LinuxTimeZones::information() const {
    const std::int64_t ms = epochMsFromUtcCivil(clock_.nowUtc());
    return informationAt(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

TimeZoneInformation LinuxTimeZones::informationAt(std::int64_t utcSeconds) {
    tzset();  // a TZ changed since the last call counts now
    TimeZoneInformation info;
    Probe now;
    if (!probe(static_cast<std::time_t>(utcSeconds), now)) return info;  // unknown: all zero

    // One probe a day at noon UTC through the current UTC year finds both offsets of any zone
    // whose daylight time lasts longer than a day.
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::tm jan1{};
    jan1.tm_year = utc.tm_year;
    jan1.tm_mon = 0;
    jan1.tm_mday = 1;
    jan1.tm_hour = 12;
    const std::time_t start = timegm(&jan1);
    const int year = utc.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The year's probes depend only on the zone's rules and the year. The C library reads a
    // zone's rules again only when TZ changes, so for the same TZ and year they are the same
    // as last time: kept, rather than 366 conversions on every call (the hub asks several
    // times a tick). Slot 0 is the probe of the instant asked about.
    struct YearProbes {
        bool valid = false;
        std::string tz;
        int year = 0;
        std::vector<Probe> probes;
    };
    static YearProbes cache;
    const char* tzEnv = std::getenv("TZ");
    const std::string tz = tzEnv ? std::string(1, '=') + tzEnv : std::string();
    if (!cache.valid || cache.tz != tz || cache.year != year) {
        cache.probes.clear();
        cache.probes.reserve(367);
        cache.probes.push_back(now);
        for (int day = 0; day < (leap ? 366 : 365); ++day) {
            Probe p;
            if (probe(start + static_cast<std::time_t>(day) * 86400, p))
                cache.probes.push_back(std::move(p));
        }
        cache.valid = true;
        cache.tz = tz;
        cache.year = year;
    }
    cache.probes[0] = now;
    const std::vector<Probe>& probes = cache.probes;

    const Probe* standard = now.daylight ? mostFrequent(probes, false) : &now;
    const Probe* daylight = now.daylight ? &now : mostFrequent(probes, true);
    if (!standard) {
        // Daylight time all year: in effect the zone's one offset.
        standard = daylight;
        daylight = nullptr;
    }
    bool daylightNow = now.daylight && daylight;
    // Some zones count their winter time as the daylight one (a negative saving, as Ireland
    // does); the record, like everyone's idea of the zone, calls the lower offset standard.
    if (daylight && daylight->offset < standard->offset) {
        std::swap(standard, daylight);
        daylightNow = !daylightNow;
    }
    info.bias = static_cast<std::int32_t>(-standard->offset / 60);
    info.standardName = toUtf16(standard->name.c_str());
    info.standardBias = 0;
    if (daylight) {
        info.hasDaylightRules = true;
        info.daylightName = toUtf16(daylight->name.c_str());
        info.daylightBias = static_cast<std::int32_t>(-(daylight->offset - standard->offset) / 60);
        info.state =
            daylightNow ? TimeZoneInformation::kDaylightTime : TimeZoneInformation::kStandardTime;
    } else {
        info.daylightName = info.standardName;
        info.state = TimeZoneInformation::kNoDaylightRules;
    }
    info.zoneId = zoneIdentifier();
    return info;
}

TimeZoneInformation FixedTimeZone::withDaylight(int eastMinutes, bool daylightInForce,
                                                std::u16string standardName,
                                                std::u16string daylightName) {
    TimeZoneInformation i;
    i.bias = -eastMinutes;
    i.standardName = std::move(standardName);
    i.daylightName = std::move(daylightName);
    i.daylightBias = -60;
    i.hasDaylightRules = true;
    i.state =
        daylightInForce ? TimeZoneInformation::kDaylightTime : TimeZoneInformation::kStandardTime;
    return i;
}

TimeZoneInformation FixedTimeZone::withoutDaylight(int eastMinutes, std::u16string name) {
    TimeZoneInformation i;
    i.bias = -eastMinutes;
    i.standardName = name;
    i.daylightName = std::move(name);
    i.state = TimeZoneInformation::kNoDaylightRules;
    return i;
}

}  // namespace tolvane::platform
