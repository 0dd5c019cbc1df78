#pragma once
// The browser-emulation value: before a browser window of the program navigates, the
// per-user registry must hold, for the program's own executable, the value that asks the
// embedded browser for its version-9 standards mode. It is written once and never changed:
// a value already there, of any type or number (perhaps the user's), stays as it is.
#include <string>

namespace tolvane::platform {
class IniStore;
}
namespace tolvane::ui {
class Form;
}

namespace tolvane::views {

inline constexpr const char* kBrowserEmulationKey =
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr unsigned kBrowserEmulationIE9 = 9000;

enum class EmulationValue {
    Written,  // it was absent and is now stored
    Present,  // a value of that name was there already: nothing written
    Failed,   // absent, and the store could not be written (no registry, no executable name)
};

// The value's name: the executable's file name followed by ".exe".
std::string BrowserEmulationValueName(const std::string& executableFileName);

// Makes sure that registry holds the value for the executable named executableFileName.
// Failures are not reported: a browser window goes on without the value.
EmulationValue WebBrowser_IE9(platform::IniStore* registry, const std::string& executableFileName);
// The same for the running program, in the registry of the window's services.
EmulationValue WebBrowser_IE9(ui::Form& window);

}  // namespace tolvane::views
