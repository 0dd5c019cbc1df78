// The settings and registry file reader: any text read, written back and read again. The
// rewrite must read back as the first reading did, and a value written through the store
// must come back exactly while every other value stays as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/settings/IniStore.h"

using tolvane::platform::IniStore;

namespace {

// The store's file, in memory, of this process's own; removed after each input.
const std::string& storePath() {
    static const std::string path = "/dev/shm/tolvane-fuzz-" + std::to_string(::getpid()) + ".ini";
    return path;
}

std::string folded(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every value of a store, by its names without regard to case.
std::map<std::string, std::string> valuesOf(const IniStore& store) {
    std::map<std::string, std::string> out;
    for (const auto& s : store.Sections())
        for (const auto& k : store.Keys(s))
            out.emplace(folded(s) + '\n' + folded(k), store.ReadSetting(s, k, ""));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The parser and writer: what is written reads back to the same file.
    const IniStore::Contents first = IniStore::parse(text);
    const std::string written = IniStore::serialize(first);
    const IniStore::Contents again = IniStore::parse(written);
    if (IniStore::serialize(again) != written) __builtin_trap();
    if (again.sections.size() != first.sections.size()) __builtin_trap();

    // The store on that text: a write through it changes that value only.
    const std::string& path = storePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    IniStore store(path);
    auto expected = valuesOf(store);
    const std::string value = text.substr(0, text.size() % 17);
    if (!store.WriteSetting("Fuzz", "Key", value)) __builtin_trap();
    expected["fuzz\nkey"] = value;
    const IniStore reread(path);
    if (reread.ReadSetting("fuzz", "KEY", "absent") != value) __builtin_trap();
    if (valuesOf(reread) != expected) __builtin_trap();
    ::unlink(path.c_str());
    return 0;
}
