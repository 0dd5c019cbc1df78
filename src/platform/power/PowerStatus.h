#pragma once
#include <cstdint>
#include <string>

namespace tolvane::platform {

// The three fields of the PC's power status that the program shows.
struct PowerStatusRecord {
    std::uint8_t acLineStatus = 0;        // 0 offline, 1 online, 255 unknown
    std::uint8_t batteryPercent = 0;      // 0..100, 255 unknown
    std::int32_t batteryLifeSeconds = 0;  // seconds left, -1 unknown
};

class PowerStatus {
  public:
    virtual ~PowerStatus() = default;
    // Fills record; false (record untouched) when the status cannot be read at all.
    virtual bool read(PowerStatusRecord& record) const = 0;
};

// The power status from the kernel's power-supply class (/sys/class/power_supply, or another
// root folder for tests). A PC with no supply at all reads as mains with the battery unknown.
class SysfsPowerStatus : public PowerStatus {
  public:
    explicit SysfsPowerStatus(std::string root = "/sys/class/power_supply");
    bool read(PowerStatusRecord& record) const override;

  private:
    std::string root_;
};

// A power status that returns what a test sets.
class FixedPowerStatus : public PowerStatus {
  public:
    PowerStatusRecord record;
    bool ok = true;
    bool read(PowerStatusRecord& out) const override {
        if (ok) out = record;
        return ok;
    }
};

}  // namespace tolvane::platform
