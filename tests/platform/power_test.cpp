/*
 * Builds folder trees that imitate the kernel's power_supply directory and checks the record
 * SysfsPowerStatus reads from them. A table case travels from nested maps to files in a temporary
 * directory, then through read() into a record whose three numbers are compared. The last test
 * skips the files and gives the reader a path that does not exist, which must yield the same
 * record as an empty tree.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/power/PowerStatus.h"

using tolvane::platform::PowerStatusRecord;
using tolvane::platform::SysfsPowerStatus;
namespace fs = std::filesystem;

namespace {
using Supply = std::map<std::string, std::string>;  // attribute file -> contents

// Expected values: ac is 1 on mains and 0 on battery; percent 255 means no battery counts, and
// seconds -1 means no time left is given.
struct Case {
    const char* name;
    std::map<std::string, Supply> supplies;
    int ac, percent, seconds;
};

// An empty map writes nothing and leaves the root bare. The newline after the text means the
// reader has to cope with a line end, and the temporary stream closes with its statement, so the
// contents are written before read() runs.
void writeSupplies(const fs::path& root, const std::map<std::string, Supply>& supplies) {
    for (const auto& [dir, attrs] : supplies) {
        fs::create_directories(root / dir);
        for (const auto& [file, text] : attrs) std::ofstream(root / dir / file) << text << "\n";
    }
}
}  // namespace

TEST(SysfsPowerStatus, ReadsTheKernelPowerSupplies) {
    // Time left is the store divided by the drain, in hours, times 3600: 25000000 / 2000000 = 12.5
    // h = 45000 s, and 1 / 60 h = 60 s. While charging, 100 / 50 would give 7200 s, yet -1 is
    // expected.
    const Case cases[] = {
        {"no supply at all", {}, 1, 255, -1},
        {"desktop on mains", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, 1, 255, -1},
        {"laptop on battery, own estimate",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0",
           {{"type", "Battery"},
            {"status", "Discharging"},
            {"capacity", "80"},
            {"time_to_empty_now", "5400"}}}},
         0,
         80,
         5400},
        {"laptop on battery, energy and power",
         {{"ADP1", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT1",
           {{"type", "Battery"},
            {"status", "Discharging"},
            {"capacity", "55"},
            {"energy_now", "25000000"},
            {"power_now", "2000000"}}}},
         0,
         55,
         45000},
        {"laptop charging: no time left is given",
         {{"AC", {{"type", "Mains"}, {"online", "1"}}},
          {"BAT0",
           {{"type", "Battery"},
            {"status", "Charging"},
            {"capacity", "100"},
            {"charge_now", "100"},
            {"current_now", "50"}}}},
         1,
         100,
         -1},
        {"battery without a mains supply",
         {{"BAT0",
           {{"type", "Battery"},
            {"status", "Discharging"},
            {"capacity", "7"},
            {"charge_now", "1"},
            {"current_now", "60"}}}},
         0,
         7,
         60},
        {"a mouse battery does not count",
         {{"hidpp_battery_0",
           {{"type", "Battery"},
            {"scope", "Device"},
            {"capacity", "3"},
            {"status", "Discharging"}}}},
         1,
         255,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps one case's supplies out of the next.
        QTemporaryDir dir;
        writeSupplies(dir.path().toStdString(), c.supplies);
        PowerStatusRecord r;
        ASSERT_TRUE(SysfsPowerStatus(dir.path().toStdString()).read(r));
        EXPECT_EQ(r.acLineStatus, c.ac);
        EXPECT_EQ(r.batteryPercent, c.percent);
        EXPECT_EQ(r.batteryLifeSeconds, c.seconds);
    }
}

TEST(SysfsPowerStatus, AMissingRootReadsAsMainsWithoutBattery) {
    PowerStatusRecord r;
    // A missing folder is an answer and not a failure: read() still returns true.
    ASSERT_TRUE(SysfsPowerStatus("/nonexistent/power_supply").read(r));
    EXPECT_EQ(r.acLineStatus, 1);
    EXPECT_EQ(r.batteryPercent, 255);
    EXPECT_EQ(r.batteryLifeSeconds, -1);
}
