#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/power/PowerStatus.h"

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {
std::optional<std::string> readLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::optional<long long> readNumber(const fs::path& file) {
    auto text = readLine(file);
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    long long v = std::strtoll(text->c_str(), &end, 10);
    if (end == text->c_str()) return std::nullopt;
    return v;
}

// Seconds of charge left from the battery's own estimate, or from its energy or charge
// and the present drain; nullopt when the battery does not say.
std::optional<long long> secondsLeft(const fs::path& bat) {
    if (auto t = readNumber(bat / "time_to_empty_now")) return *t;
    if (auto e = readNumber(bat / "energy_now"))
        if (auto p = readNumber(bat / "power_now"); p && *p > 0) return *e * 3600 / *p;
    if (auto c = readNumber(bat / "charge_now"))
        if (auto i = readNumber(bat / "current_now"); i && *i > 0) return *c * 3600 / *i;
    return std::nullopt;
}
}  // namespace

SysfsPowerStatus::SysfsPowerStatus(std::string root) : root_(std::move(root)) {}

bool SysfsPowerStatus::read(PowerStatusRecord& record) const {
    std::error_code ec;
    bool sawMains = false, mainsOnline = false;
    std::optional<fs::path> battery;
    for (const auto& entry : fs::directory_iterator(root_, ec)) {
        const auto type = readLine(entry.path() / "type").value_or("");
        if (type == "Battery") {
            // Peripheral batteries (a mouse, a headset) say scope=Device; they do not power the PC.
            if (readLine(entry.path() / "scope").value_or("") == "Device") continue;
            if (!battery || entry.path() < *battery) battery = entry.path();
        } else if (type == "Mains" || type == "USB" || type == "USB_C" || type == "USB_PD") {
            sawMains = true;
            if (readNumber(entry.path() / "online").value_or(0) == 1) mainsOnline = true;
        }
    }

    PowerStatusRecord r{1, 255, -1};  // no supply at all: mains, battery unknown
    if (battery) {
        const std::string status = readLine(*battery / "status").value_or("");
        if (sawMains)
            r.acLineStatus = mainsOnline ? 1 : 0;
        else if (status == "Discharging")
            r.acLineStatus = 0;
        else if (status == "Charging" || status == "Full" || status == "Not charging")
            r.acLineStatus = 1;
        else
            r.acLineStatus = 255;
        if (auto cap = readNumber(*battery / "capacity"))
            r.batteryPercent = static_cast<std::uint8_t>(std::clamp<long long>(*cap, 0, 100));
        // The time left is known only while the battery drains the PC.
        if (r.acLineStatus == 0)
            if (auto s = secondsLeft(*battery); s && *s >= 0 && *s <= INT32_MAX)
                r.batteryLifeSeconds = static_cast<std::int32_t>(*s);
    } else if (sawMains) {
        r.acLineStatus = mainsOnline ? 1 : 0;
    }
    record = r;
    return true;
}

}  // namespace tolvane::platform
