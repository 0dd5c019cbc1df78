#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane::platform {

// A per-user store of short text values in an INI file: one [section] per section and
// key=value lines. Section and key names match without regard to case; values come back
// exactly as written. Every write replaces the file atomically. The program's settings and
// the per-user registry values are two stores of this kind, each in a file of its own.
//
// File format (what a reader of the file should know):
// - "[name]" opens a section, "key=value" stores a value; blanks around names and values
//   are not part of them. Lines whose first non-blank character is ';' or '#' are comments.
// - A name or value that could not be read back as written (leading or trailing blanks,
//   control characters such as a line break, a leading '"', '=' in a key, ']' in a section
//   name, an empty name) is written in double quotes, with \\ \" \n \r \t and \xHH escapes
//   inside. Everything else is written as it is: "a=b;c#d" needs no quotes, since only a
//   whole line can be a comment.
// - Names match without regard to ASCII case; the first-written spelling is kept.
// - A line that is none of these (or a key line before any section) is skipped when
//   reading, reported once on standard error, and kept as it is when the file is rewritten.
//   Of two values for one name the first counts; the later line is kept as it is. A section
//   named twice is one section; its second header and lines stay where they are. Comments,
//   blank lines and the file's line ends survive rewrites: a rewrite changes only the lines
//   of the values it writes.
// - A rewrite keeps the file's mode and owner, and a settings file that is a symbolic link
//   is rewritten at the link's target (atomically there), so the link stays.
// - A file that its owner may not write (mode 0444, say) is never rewritten: a write fails
//   and says so once on standard error.
// The file is read and parsed once per change of its size, time or inode, in one pass.
class IniStore {
  public:
    // realtimeNs: the time now, in nanoseconds since the Unix epoch, on the clock that stamps
    // files (the system's real-time clock unless a test gives its own).
    explicit IniStore(std::string path, std::function<std::int64_t()> realtimeNs = {});

    // $XDG_CONFIG_HOME/TOLVANEGPSTime (~/.config/TOLVANEGPSTime when unset).
    static std::string configDir();
    static std::string settingsPath();  // configDir()/settings.ini
    static std::string registryPath();  // configDir()/registry.ini

    const std::string& path() const { return path_; }

    // How many times the file has been read and parsed (a check that unchanged files are not).
    std::uint64_t fileReads() const { return reads_; }

    // The stored value, or def when there is none (or the file cannot be read).
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& def) const;
    // Stores value; false when the store cannot be written (reported, the program goes on).
    bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);

    // For the registry values: removal and listing (the program's settings never use them).
    // A removal of something absent succeeds without writing.
    bool DeleteSetting(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

    // One line of the file as the store keeps it: a value, or a line kept as it was read
    // (comment, blank, malformed). Public only so that the parser can be a free function.
    // Lines as read are views into the text they were read from, which Contents keeps.
    struct Item {
        bool isValue = false;
        std::string key;
        std::string value;
        std::string_view raw;  // the line as read; empty for a value set since
    };
    struct Section {
        std::string name;
        std::string_view rawHeader;  // the header line as read; empty for a new section
        std::vector<Item> items;
        // A later header of a section named before: its lines belong to that section, and
        // stay in their place in the file.
        bool continuation = false;
    };
    // Where a value is: its section's place in sections and its place among that section's
    // items.
    struct Place {
        std::size_t section = 0, item = 0;
    };
    // A value's name for the lookups: the place in sections of its section's first header, and
    // its key folded to lower case.
    struct ValueName {
        std::size_t section = 0;
        std::string key;
        friend bool operator==(const ValueName&, const ValueName&) = default;
    };
    struct ValueNameHash {
        std::size_t operator()(const ValueName& n) const {
            return std::hash<std::string>{}(n.key) ^ (n.section * 0x9E3779B97F4A7C15ull);
        }
    };
    // The places in sections of one section name: its first header, then any later ones.
    struct SectionPlaces {
        std::size_t first = 0;
        std::vector<std::size_t> later;
    };
    struct Contents {
        std::shared_ptr<const std::string> source;  // the text read, which the views point into
        std::vector<std::string_view> preamble;     // lines before the first section, as read
        std::vector<Section> sections;
        std::vector<int> malformedLines;  // 1-based line numbers skipped while reading
        std::string lineEnd = "\n";       // "\r\n" for a file written with CR LF
        bool byteOrderMark = false;
        // Hashed lookups by names folded to lower case, kept in step with sections: the places
        // in sections of each section name (its first header first), and of the value that
        // counts for each section and key.
        std::unordered_map<std::string, SectionPlaces> sectionPlaces;
        std::unordered_map<ValueName, Place, ValueNameHash> valuePlaces;
    };
    // The parser and writer of the file format above (for the store and its tests).
    static Contents parse(std::string text);
    static std::string serialize(const Contents& contents);

  private:
    // What tells one version of the file from another: where it is, its size, its time and
    // its change time (which no program can set back).
    struct Stamp {
        bool exists = false;
        std::uint64_t dev = 0, ino = 0;
        std::int64_t size = 0, mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp stampOf(const struct ::stat& st);

    // Brings the parsed contents up to date with the file; false when it cannot be read.
    bool refresh() const;
    // Whether another version of the file, with the same stamp, could still follow the one with
    // this stamp: its change time is within a grain of the file system's clock of now.
    bool mayChangeUnseen(const Stamp& stamp) const;
    bool mutate(const char* what,
                bool (*change)(Contents&, const std::string&, const std::string&,
                               const std::string&),
                const std::string& section, const std::string& key, const std::string& value);
    bool writeFile(const Contents& next, const std::string& target, std::string& error);
    void reportWriteFailure(const std::string& what, const std::string& error);
    void removeLeftovers(int dirFd, const std::string& target) const;
    // The file that writes replace: the path itself, or the file a symbolic link at it leads
    // to (followed even when that file does not exist yet).
    std::string writeTarget() const;

    std::string path_;
    mutable Contents contents_;
    mutable Stamp stamp_;
    mutable bool loaded_ = false;
    // The last reading came within a grain of the file's change: it is read once more when the
    // grain has passed, whatever its stamp.
    mutable bool recheck_ = false;
    std::function<std::int64_t()> realtimeNs_;
    mutable std::uint64_t reads_ = 0;
    mutable bool readFailureReported_ = false;
    bool writeFailureReported_ = false;
};

}  // namespace tolvane::platform
