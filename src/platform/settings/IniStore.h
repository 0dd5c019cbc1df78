#pragma once
#include <string>
#include <vector>

namespace tolvane::platform {

// A per-user store of short text values in an INI file: one [section] per section and
// key=value lines. Section and key names match without regard to case; values come back
// exactly as written. Every write replaces the file atomically. The program's settings and
// the per-user registry values are two stores of this kind, each in a file of its own.
class IniStore {
public:
    explicit IniStore(std::string path);

    // $XDG_CONFIG_HOME/TOLVANEGPSTime (~/.config/TOLVANEGPSTime when unset).
    static std::string configDir();
    static std::string settingsPath();  // configDir()/settings.ini
    static std::string registryPath();  // configDir()/registry.ini

    const std::string& path() const { return path_; }

    // The stored value, or def when there is none (or the file cannot be read).
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& def) const;
    // Stores value; false when the store cannot be written (reported, the program goes on).
    bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);

    // For the registry values: removal and listing (the program's settings never use them).
    bool DeleteSetting(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

private:
    std::string path_;
    // Implementation state (parsed contents, file stamp) lives in the .cpp.
};

}  // namespace tolvane::platform
