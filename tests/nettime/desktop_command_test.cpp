/*
 * Checks which command opens the date and time settings, and that the scripted desktop counts
 * openings. Each table row gives desktop names, a set of installed programs and the expected
 * command, and the set stands in for the lookup of programs on the machine. No real program is
 * started.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDesktop.h"

using namespace tolvane::platform;

namespace {

using Command = std::optional<std::vector<std::string>>;

struct DesktopCase {
    const char* name;
    std::vector<std::string> desktops;
    std::set<std::string> installed;
    // The program followed by its arguments, or nullopt when nothing suitable is installed.
    Command expected;
};

class DateTimeSettings : public ::testing::TestWithParam<DesktopCase> {};

}  // namespace

TEST_P(DateTimeSettings, TheDesktopsOwnProgramFirstThenAnyInstalledOne) {
    const auto& c = GetParam();
    // count() on a set gives 0 or 1, which serves as the answer to "is it installed".
    EXPECT_EQ(dateTimeSettingsCommand(c.desktops,
                                      [&](const std::string& p) { return c.installed.count(p); }),
              c.expected);
}

// The Gnome and Kde rows share one installed set, so only the desktop name decides between them.
// XFCE falls back to the GNOME program. The row names become test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DateTimeSettings,
    ::testing::Values(
        DesktopCase{"Gnome",
                    {"ubuntu", "GNOME"},
                    {"gnome-control-center", "systemsettings"},
                    Command{{"gnome-control-center", "datetime"}}},
        DesktopCase{"Kde",
                    {"KDE"},
                    {"gnome-control-center", "systemsettings"},
                    Command{{"systemsettings", "kcm_clock"}}},
        DesktopCase{"OlderKde", {"KDE"}, {"kcmshell5"}, Command{{"kcmshell5", "clock"}}},
        DesktopCase{"Cinnamon",
                    {"X-Cinnamon"},
                    {"cinnamon-settings", "gnome-control-center"},
                    Command{{"cinnamon-settings", "calendar"}}},
        DesktopCase{"NamedDesktopWithoutItsProgram",
                    {"XFCE"},
                    {"gnome-control-center"},
                    Command{{"gnome-control-center", "datetime"}}},
        DesktopCase{"NoDesktopNamed", {}, {"lxqt-admin-time"}, Command{{"lxqt-admin-time"}}},
        DesktopCase{"NothingInstalled", {"GNOME"}, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedDesktop, RecordsEachOpening) {
    ScriptedDesktop d;
    d.answer = DesktopLaunch{false, {}, "none"};
    EXPECT_FALSE(d.openDateTimeSettings().started);
    EXPECT_EQ(d.dateTimeSettingsOpened, 1);
}
