#pragma once
// Epoch milliseconds of a UTC civil time, for benches that start the virtual PC clock at a
// given moment (in zone UTC0 also the local time).
#include <time.h>

#include <cstdint>

namespace tolvane::test {

inline std::int64_t epochMs(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + ms;
}

}  // namespace tolvane::test
