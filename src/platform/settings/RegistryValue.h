#pragma once
// Typed values in the per-user registry store. The store holds text; a value of another type
// is written as in a .reg file: a 32-bit number as "dword:" and eight hexadecimal digits
// ("dword:00002328" is 9000). Any other text is a string value.
#include <cstdint>
#include <optional>
#include <string>

namespace tolvane::platform {

class IniStore;

// Whether the value `name` exists under `key`, whatever its type (names ignore case).
bool RegistryValueExists(const IniStore& registry, const std::string& key, const std::string& name);
// The 32-bit number stored under key/name; nullopt when absent or of another type.
std::optional<std::uint32_t> ReadRegistryDword(const IniStore& registry, const std::string& key,
                                               const std::string& name);
// Stores a 32-bit number; false when the store cannot be written.
bool WriteRegistryDword(IniStore& registry, const std::string& key, const std::string& name,
                        std::uint32_t value);
// The stored text of a 32-bit number, and back (nullopt for any other text).
std::string DwordText(std::uint32_t value);
std::optional<std::uint32_t> ParseDwordText(const std::string& text);

}  // namespace tolvane::platform
