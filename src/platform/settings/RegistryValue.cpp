/*
 * Keeps 32-bit numbers as text in an IniStore, using the registry key as the section and the value
 * name as the key in it. Writing formats the number and passes it to the store; reading looks for
 * the name among the listed keys, then fetches the text and parses it strictly. Nothing is cached
 * here, so each read or write goes through the store it is given.
 */
#include "platform/settings/RegistryValue.h"

#include <cctype>
#include <cstdio>

#include "platform/settings/IniStore.h"

namespace tolvane::platform {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr const char kPrefix[] = "dword:";
// sizeof counts the terminating null, hence the 1 taken off: 6 characters.
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

}  // namespace

bool RegistryValueExists(const IniStore& registry, const std::string& key,
                         const std::string& name) {
    for (const std::string& k : registry.Keys(key))
        if (sameName(k, name)) return true;
    return false;
}

std::string DwordText(std::uint32_t value) {
    char buf[32];
    // Zero padding gives the fixed width that ParseDwordText demands: 31 becomes "dword:0000001f".
    std::snprintf(buf, sizeof buf, "%s%08x", kPrefix, static_cast<unsigned>(value));
    return buf;
}

std::optional<std::uint32_t> ParseDwordText(const std::string& text) {
    if (text.size() != kPrefixLength + 8 || !sameName(text.substr(0, kPrefixLength), kPrefix))
        return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = kPrefixLength; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return std::nullopt;
        // Exactly eight digits of four bits fill v, so no digit is shifted out; "0000001F" ends as
        // 1, then 1 * 16 + 15 = 31.
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    return v;
}

std::optional<std::uint32_t> ReadRegistryDword(const IniStore& registry, const std::string& key,
                                               const std::string& name) {
    if (!RegistryValueExists(registry, key, name)) return std::nullopt;
    return ParseDwordText(registry.ReadSetting(key, name, ""));
}

bool WriteRegistryDword(IniStore& registry, const std::string& key, const std::string& name,
                        std::uint32_t value) {
    return registry.WriteSetting(key, name, DwordText(value));
}

}  // namespace tolvane::platform
