#pragma once
// Readable failure messages for calendar values in the core tests.
#include <cstdio>
#include <ostream>

#include "core/CivilTime.h"

namespace tolvane {

inline void PrintTo(const CivilTime& t, std::ostream* os) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    *os << buf;
}

}  // namespace tolvane
