#pragma once
// The desktop's own programs as windows start them: the date and time settings of the user's
// desktop environment, and the user's web browser for an address.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::platform {

// What a start of a desktop program came to.
struct DesktopLaunch {
    bool started = false;
    std::vector<std::string> command;  // the command line started or tried; empty: none found
    std::string why;                   // when not started
};

class Desktop {
  public:
    virtual ~Desktop() = default;
    // Opens the desktop's date and time settings, detached from this program.
    virtual DesktopLaunch openDateTimeSettings() = 0;
    // Opens address (a web page) in the user's default browser, detached; false when no
    // browser could be started or the address is not a valid URL.
    virtual bool openAddress(const std::string& address) = 0;
};

// The date and time settings program of a desktop: the one that belongs to a desktop named
// in desktops (XDG_CURRENT_DESKTOP, case ignored) when it is installed, else the first
// installed one of all known, in a fixed order; nullopt when none is installed.
std::optional<std::vector<std::string>> dateTimeSettingsCommand(
    const std::vector<std::string>& desktops,
    const std::function<bool(const std::string&)>& installed);

// The real one: XDG_CURRENT_DESKTOP, programs found on PATH, started with QProcess.
class QtDesktop : public Desktop {
  public:
    DesktopLaunch openDateTimeSettings() override;
    // QDesktopServices (xdg-open on Linux desktops).
    bool openAddress(const std::string& address) override;
};

}  // namespace tolvane::platform
