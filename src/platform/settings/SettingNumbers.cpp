#include "platform/settings/SettingNumbers.h"

#include <limits>

#include "core/NumberText.h"
#include "platform/settings/IniStore.h"

namespace tolvane::platform {

int wholeNumberOf(const std::string& text) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    double v = 0.0;
    try {
        v = roundHalfEven(val(text));
    } catch (const OverflowError&) {
        // Beyond any double: held at the end of the range on the number's side.
        const auto first = text.find_first_not_of(" \t\r\n");
        return first != std::string::npos && text[first] == '-' ? kMin : kMax;
    }
    if (!(v >= kMin)) return kMin;  // also NaN, which val never gives
    if (v > kMax) return kMax;
    return static_cast<int>(v);
}

int readNumber(const IniStore& store, const std::string& section, const std::string& key,
               const std::string& def) {
    return wholeNumberOf(store.ReadSetting(section, key, def));
}

}  // namespace tolvane::platform
