// The browser-emulation value in a registry store of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "platform/process/Executable.h"
#include "platform/settings/IniStore.h"
#include "platform/settings/RegistryValue.h"
#include "support/FormTestBed.h"
#include "views/WebBrowserIE9.h"

namespace {

using namespace tolvane;
using views::EmulationValue;
using views::kBrowserEmulationKey;

// Checks that WebBrowser_IE9 adds the number 9000 under "<program>.exe" in the browser-emulation
// key when no such value exists, and otherwise leaves the store alone. Its result tells the cases
// apart: Written, Present or Failed. The registry is an INI file in a temporary folder, so a test
// can look at a value through the registry functions and also, with fileText, as the raw text on
// disk. The last test covers the "dword:" text form in which those numbers are stored.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BrowserEmulation : public ::testing::Test {
  protected:
    // Each member is built from the one before it, so their order must stay. Every test gets a new
    // fixture and so starts with an empty store.
    QTemporaryDir dir;
    std::string path = dir.filePath("registry.ini").toStdString();
    platform::IniStore registry{path};
};

TEST_F(BrowserEmulation, FirstLoadWritesTheValueAndTheSecondWritesNothing) {
    EXPECT_EQ(views::WebBrowser_IE9(&registry, "TOLVANEGPSTime"), EmulationValue::Written);
    EXPECT_EQ(platform::ReadRegistryDword(registry, kBrowserEmulationKey, "TOLVANEGPSTime.exe"),
              9000u);
    const std::string text = fileText(path);
    // The raw text is checked too, because reading back through the same library would not notice
    // a wrong section or number format. 9000 is 0x2328, padded to eight digits: 00002328.
    EXPECT_NE(text.find("[Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\"
                        "FEATURE_BROWSER_EMULATION]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("TOLVANEGPSTime.exe=dword:00002328"), std::string::npos) << text;

    // The inode reveals a file replaced by an equal copy, and the text comparison reveals one
    // changed in place; together they back up the Present result.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(views::WebBrowser_IE9(&registry, "TOLVANEGPSTime"), EmulationValue::Present);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // Not rewritten: the same file, unchanged.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(fileText(path), text);
}

// A value of that name that is already there stays as it is, whatever it holds.
TEST_F(BrowserEmulation, AnExistingValueIsKept) {
    const std::string longText(400, 'x');  // longer than any fixed buffer would take
    const struct {
        const char* what;
        std::string stored;
        std::string name;  // the spelling in the store
    } cases[] = {
        {"another number", platform::DwordText(11001), "TOLVANEGPSTime.exe"},
        {"zero", platform::DwordText(0), "TOLVANEGPSTime.exe"},
        {"a string value", "9000", "TOLVANEGPSTime.exe"},
        {"an empty string", "", "TOLVANEGPSTime.exe"},
        {"a long value", longText, "TOLVANEGPSTime.exe"},
        {"another spelling of the name", platform::DwordText(7000), "tolvanegpstime.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, since a value left by an earlier case would make the next one
        // Present for the wrong reason.
        QTemporaryDir d;
        platform::IniStore store(d.filePath("registry.ini").toStdString());
        ASSERT_TRUE(store.WriteSetting(kBrowserEmulationKey, c.name, c.stored));
        EXPECT_EQ(views::WebBrowser_IE9(&store, "TOLVANEGPSTime"), EmulationValue::Present);
        // The default "<absent>" keeps the empty-string case meaningful: an empty value that is
        // there reads as "", a lost one does not.
        EXPECT_EQ(store.ReadSetting(kBrowserEmulationKey, c.name, "<absent>"), c.stored);
        // With "tolvanegpstime.EXE" stored, a lookup that minded case would add a second entry
        // beside it and the count would be 2.
        EXPECT_EQ(store.Keys(kBrowserEmulationKey).size(), 1u);
    }
}

TEST_F(BrowserEmulation, TheNameFollowsTheExecutable) {
    EXPECT_EQ(views::WebBrowser_IE9(&registry, "TOLVANEGPSTime"), EmulationValue::Written);
    // The key already exists by now, but what counts is the value's own name: a renamed copy gets
    // its own entry, and the first one stays.
    EXPECT_EQ(views::WebBrowser_IE9(&registry, "Tolvane-copy"), EmulationValue::Written);
    EXPECT_EQ(views::WebBrowser_IE9(&registry, "Tolvane-copy"), EmulationValue::Present);
    EXPECT_EQ(platform::ReadRegistryDword(registry, kBrowserEmulationKey, "Tolvane-copy.exe"),
              9000u);
    EXPECT_EQ(registry.Keys(kBrowserEmulationKey),
              (std::vector<std::string>{"TOLVANEGPSTime.exe", "Tolvane-copy.exe"}));
}

TEST_F(BrowserEmulation, AWindowUsesTheRunningProgramsOwnName) {
    // This test program is the running executable here.
    EXPECT_EQ(platform::ExecutableFileName(), "test_views");
    test::FormTestBed bed;
    // The overload for a window is given neither store nor name: it finds the store through the
    // form's services and takes the name from the running executable, adding ".exe" even though
    // the file on Linux has none.
    bed.services.registry = &registry;
    struct Window : ui::Form {
        explicit Window(ui::FormContext& ctx) : Form(ctx, "Window") {}
    };
    EXPECT_EQ(views::WebBrowser_IE9(bed.forms.get<Window>()), EmulationValue::Written);
    EXPECT_EQ(registry.Keys(kBrowserEmulationKey), (std::vector<std::string>{"test_views.exe"}));
}

TEST_F(BrowserEmulation, FailuresAreNotFatal) {
    // A missing store and an empty program name are reported as Failed; the empty name must not
    // end up as a value called just ".exe".
    EXPECT_EQ(views::WebBrowser_IE9(nullptr, "TOLVANEGPSTime"), EmulationValue::Failed);
    EXPECT_EQ(views::WebBrowser_IE9(&registry, ""), EmulationValue::Failed);
    // A store in a place that cannot be made (a file where its folder should be).
    std::ofstream(dir.filePath("blocker").toStdString()) << "x";
    // A regular file in the middle of the path stops the folder from being made even when the
    // tests run as root, which withheld permissions would not.
    platform::IniStore blocked(dir.filePath("blocker/registry.ini").toStdString());
    EXPECT_EQ(views::WebBrowser_IE9(&blocked, "TOLVANEGPSTime"), EmulationValue::Failed);
}

TEST(DwordText, RoundTrip) {
    const struct {
        std::uint32_t value;
        const char* text;
    } cases[] = {{9000, "dword:00002328"}, {0, "dword:00000000"}, {0xFFFFFFFF, "dword:ffffffff"}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DwordText(c.value), c.text);
        EXPECT_EQ(platform::ParseDwordText(c.text), c.value);
    }
    // Capitals are accepted when reading, in the prefix and in the digits, although DwordText
    // writes small letters.
    EXPECT_EQ(platform::ParseDwordText("DWORD:0000232A"), 0x232Au);
    // Exactly eight hex digits must follow the prefix: none, four, nine or a "g" among them give
    // nullopt, which stays distinct from a stored 0.
    for (const char* other : {"9000", "dword:", "dword:2328", "dword:0000232g", "dword:000023280"})
        EXPECT_EQ(platform::ParseDwordText(other), std::nullopt) << other;
}

}  // namespace
