/*
 * Looks for the program's emulation value in the registry and writes it only when it is absent.
 * The window overload merely supplies the registry and the executable's name to the other one,
 * which does the work, so a second run finds the value and reports Present.
 */
#include "views/WebBrowserIE9.h"

#include "platform/process/Executable.h"
#include "platform/settings/IniStore.h"
#include "platform/settings/RegistryValue.h"
#include "platform/ui/Form.h"

namespace tolvane::views {

std::string BrowserEmulationValueName(const std::string& executableFileName) {
    return executableFileName + ".exe";
}

EmulationValue WebBrowser_IE9(platform::IniStore* registry, const std::string& executableFileName) {
    // An empty name would otherwise store a value called just ".exe", which belongs to no program.
    if (!registry || executableFileName.empty()) return EmulationValue::Failed;
    const std::string name = BrowserEmulationValueName(executableFileName);
    // Any value of that name counts, however long and of whatever type: only an absent one
    // is written.
    if (platform::RegistryValueExists(*registry, kBrowserEmulationKey, name))
        return EmulationValue::Present;
    return platform::WriteRegistryDword(*registry, kBrowserEmulationKey, name, kBrowserEmulationIE9)
               ? EmulationValue::Written
               : EmulationValue::Failed;
}

EmulationValue WebBrowser_IE9(ui::Form& window) {
    return WebBrowser_IE9(window.services().registry, platform::ExecutableFileName());
}

}  // namespace tolvane::views
