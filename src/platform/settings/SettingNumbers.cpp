#include "platform/settings/SettingNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/settings/IniStore.h"

namespace tolvane::platform {

namespace {

// The leading numeric part of a text: blanks, a sign, digits with at most one ".", an
// exponent; whatever follows is ignored, and a text with no digits in front reads 0.
double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            number += text[i++], digits = true;
    }
    if (!digits) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            exp += text[j++], expDigits = true;
        if (expDigits) number += exp;
    }
    // from_chars reads "." whatever the process locale says (strtod would not).
    if (number.front() == '+') number.erase(0, 1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec == std::errc::result_out_of_range) {
        if (number.find("e-") != std::string::npos) return 0.0;  // too small: reads as 0
        return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return v;
}

}  // namespace

int wholeNumberOf(const std::string& text) {
    const double v = std::nearbyint(leadingNumber(text));  // default rounding: half to even
    if (!(v >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int readNumber(const IniStore& store, const std::string& section, const std::string& key,
               const std::string& def) {
    return wholeNumberOf(store.ReadSetting(section, key, def));
}

}  // namespace tolvane::platform
