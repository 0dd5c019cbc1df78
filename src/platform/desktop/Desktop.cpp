/*
 * Finds and starts the desktop's date and time settings, and hands web addresses to the browser.
 * The launch splits XDG_CURRENT_DESKTOP at its colons, lets dateTimeSettingsCommand choose a row
 * of a fixed table through a PATH lookup, and starts that row's command detached. The choice
 * itself touches neither the environment nor the disk: both reach it as arguments.
 */
#include "platform/desktop/Desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tolvane::platform {

namespace {

// The command holds the program first, then its arguments; it must not be empty, since the search
// calls front() on it.
struct Candidate {
    const char* desktop;  // lower case, as XDG_CURRENT_DESKTOP names it
    std::vector<std::string> command;
};

// In the order tried when no desktop is named or the named one's program is missing.
const std::vector<Candidate>& candidates() {
    static const std::vector<Candidate> list = {
        {"gnome", {"gnome-control-center", "datetime"}},
        {"kde", {"systemsettings", "kcm_clock"}},
        {"kde", {"kcmshell6", "kcm_clock"}},
        {"kde", {"kcmshell5", "clock"}},
        {"x-cinnamon", {"cinnamon-settings", "calendar"}},
        {"cinnamon", {"cinnamon-settings", "calendar"}},
        {"budgie", {"budgie-control-center", "datetime"}},
        {"unity", {"unity-control-center", "datetime"}},
        {"lxqt", {"lxqt-admin-time"}},
        {"mate", {"time-admin"}},
        {"xfce", {"time-admin"}},
    };
    return list;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Rows are tried in table order for each named desktop, and a program is looked up after its name
// has matched. With "ubuntu:GNOME", "ubuntu" matches no row and "gnome" tries
// gnome-control-center; if that is missing, the second loop goes through the whole table whatever
// the desktop.
std::optional<std::vector<std::string>> dateTimeSettingsCommand(
    const std::vector<std::string>& desktops,
    const std::function<bool(const std::string&)>& installed) {
    for (const std::string& d : desktops) {
        const std::string name = lower(d);
        for (const Candidate& c : candidates())
            if (name == c.desktop && installed(c.command.front())) return c.command;
    }
    for (const Candidate& c : candidates())
        if (installed(c.command.front())) return c.command;
    return std::nullopt;
}

DesktopLaunch QtDesktop::openDateTimeSettings() {
    std::vector<std::string> desktops;
    if (const char* env = std::getenv("XDG_CURRENT_DESKTOP")) {
        for (const QString& part : QString::fromLocal8Bit(env).split(':', Qt::SkipEmptyParts))
            desktops.push_back(part.toStdString());
    }
    const auto command = dateTimeSettingsCommand(desktops, [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    });
    DesktopLaunch launch;
    if (!command) {
        launch.why = "no date and time settings program is installed";
        return launch;
    }
    // Set before the start, so that a failed start still tells which command was tried.
    launch.command = *command;
    QStringList args;
    for (std::size_t i = 1; i < command->size(); ++i) args << QString::fromStdString((*command)[i]);
    launch.started = QProcess::startDetached(QString::fromStdString(command->front()), args);
    if (!launch.started) launch.why = "it could not be started";
    return launch;
}

bool QtDesktop::openAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // A bare host name parses as a valid relative URL, so the scheme is checked as well.
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace tolvane::platform
