#pragma once
// The user's regional formats that text conversions follow (given by the regional-formats
// service; core only reads them).
#include <string>

namespace tolvane {

struct FormatLocale {
    // Windows-style pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss,
    // t tt and 'quoted' literals.
    std::string shortDate = "dd-MMM-yyyy";
    std::string longDate = "dddd, d MMMM yyyy";
    std::string time = "HH:mm:ss";
    char decimalSeparator = '.';
    char dateSeparator = 0;  // 0: the first separator character of shortDate ('/' if none)
    char timeSeparator = 0;  // 0: the first separator character of time (':' if none)
    std::string am = "AM";
    std::string pm = "PM";

    // The separators actually used ("/" and ":" in legacy patterns stand for these).
    char effectiveDateSeparator() const;
    char effectiveTimeSeparator() const;
};

}  // namespace tolvane
