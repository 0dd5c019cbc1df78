#include "platform/settings/IniStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string_view>

namespace tolvane::platform {

namespace {

constexpr const char* kApplication = "TOLVANEGPSTime";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// The text of a name or value as it goes into the file: as it is when reading it back
// gives the same text, else in double quotes with escapes.
bool needsQuotes(std::string_view s) {
    if (s.empty()) return false;
    if (isBlank(s.front()) || isBlank(s.back()) || s.front() == '"') return true;
    return std::any_of(s.begin(), s.end(), [](char c) { return isControl(c); });
}

std::string quoted(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (isControl(c)) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string encodeValue(std::string_view v) {
    return needsQuotes(v) ? quoted(v) : std::string(v);
}

std::string encodeKey(std::string_view k) {
    const bool quote = k.empty() || needsQuotes(k) || k.find('=') != std::string_view::npos ||
                       k.front() == '[' || k.front() == ';' || k.front() == '#';
    return quote ? quoted(k) : std::string(k);
}

std::string encodeSection(std::string_view s) {
    const bool quote = s.empty() || needsQuotes(s) || s.find(']') != std::string_view::npos;
    return quote ? quoted(s) : std::string(s);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool unquote(std::string_view s, std::size_t& pos, std::string& out) {
    out.clear();
    ++pos;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) return false;
        const char e = s[pos++];
        switch (e) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                if (pos + 2 > s.size()) return false;
                const int hi = hexDigit(s[pos]), lo = hexDigit(s[pos + 1]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            default:
                return false;
        }
    }
    return false;  // no closing quote
}

// A name or value: quoted, or the trimmed text. For a quoted one nothing but blanks may
// follow, unless stopAt is given: then the next non-blank character must be stopAt and pos
// ends just after it.
bool parseToken(std::string_view s, std::string& out, char stopAt, std::size_t* pos) {
    std::size_t p = 0;
    while (p < s.size() && isBlank(s[p])) ++p;
    if (p < s.size() && s[p] == '"') {
        if (!unquote(s, p, out)) return false;
        while (p < s.size() && isBlank(s[p])) ++p;
        if (stopAt == 0) return p == s.size();
        if (p >= s.size() || s[p] != stopAt) return false;
        *pos = p + 1;
        return true;
    }
    if (stopAt == 0) {
        out = std::string(trim(s));
        return true;
    }
    const std::size_t stop = s.find(stopAt, p);
    if (stop == std::string_view::npos) return false;
    out = std::string(trim(s.substr(p, stop - p)));
    *pos = stop + 1;
    return true;
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = foldAscii(c);
    return out;
}

IniStore::ValueName valueName(std::size_t firstSection, std::string_view key) {
    IniStore::ValueName n{firstSection, std::string(key)};
    for (char& c : n.key) c = foldAscii(c);
    return n;
}

// Records that sections[place] is a header of the section whose folded name is given;
// returns the place of its first header.
std::size_t addSectionPlace(IniStore::Contents& c, std::string foldedName, std::size_t place) {
    const auto [it, first] =
        c.sectionPlaces.try_emplace(std::move(foldedName), IniStore::SectionPlaces{place, {}});
    if (!first) it->second.later.push_back(place);
    return it->second.first;
}

std::vector<std::size_t> allPlaces(const IniStore::SectionPlaces& places) {
    std::vector<std::size_t> all{places.first};
    all.insert(all.end(), places.later.begin(), places.later.end());
    return all;
}

// Rebuilds the lookups from the sections, as parse() makes them.
void reindex(IniStore::Contents& c) {
    c.sectionPlaces.clear();
    c.valuePlaces.clear();
    for (std::size_t si = 0; si < c.sections.size(); ++si) {
        const IniStore::Section& s = c.sections[si];
        const std::size_t first = addSectionPlace(c, folded(s.name), si);
        for (std::size_t ii = 0; ii < s.items.size(); ++ii)
            if (s.items[ii].isValue)
                c.valuePlaces.try_emplace(valueName(first, s.items[ii].key),
                                          IniStore::Place{si, ii});
    }
}

const IniStore::SectionPlaces* sectionPlaces(const IniStore::Contents& c, std::string_view name) {
    const auto it = c.sectionPlaces.find(folded(name));
    return it == c.sectionPlaces.end() ? nullptr : &it->second;
}

// The value of key in a section, wherever its lines are (a section named twice has two
// stretches of lines): the first in the file.
const IniStore::Place* findPlace(const IniStore::Contents& c, std::string_view section,
                                 std::string_view key) {
    const auto* places = sectionPlaces(c, section);
    if (!places) return nullptr;
    const auto it = c.valuePlaces.find(valueName(places->first, key));
    return it == c.valuePlaces.end() ? nullptr : &it->second;
}

bool setValue(IniStore::Contents& c, const std::string& section, const std::string& key,
              const std::string& value) {
    if (const IniStore::Place* place = findPlace(c, section, key)) {
        IniStore::Item& item = c.sections[place->section].items[place->item];
        if (item.value == value) return false;
        item.value = value;
        item.raw = {};
        return true;
    }
    std::size_t si;
    if (const auto* places = sectionPlaces(c, section)) {
        si = places->first;
    } else {
        si = c.sections.size();
        c.sections.push_back(IniStore::Section{section, {}, {}});
        addSectionPlace(c, folded(section), si);
    }
    // After the last value of the section, so that trailing comments and blank lines keep
    // separating it from the next one.
    auto& items = c.sections[si].items;
    auto last = std::find_if(items.rbegin(), items.rend(),
                             [](const IniStore::Item& i) { return i.isValue; });
    const auto at = static_cast<std::size_t>(last.base() - items.begin());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at),
                 IniStore::Item{true, key, value, {}});
    // Only lines that are not values follow it, so no value's place moves.
    c.valuePlaces[valueName(si, key)] = IniStore::Place{si, at};
    return true;
}

// Removals are rare (the registry values only): the lookups are rebuilt after them.
bool removeValue(IniStore::Contents& c, const std::string& section, const std::string& key,
                 const std::string&) {
    const auto* places = sectionPlaces(c, section);
    if (!places) return false;
    bool removed = false;
    for (const std::size_t si : allPlaces(*places)) {
        auto& items = c.sections[si].items;
        const auto before = items.size();
        std::erase_if(items,
                      [&](const IniStore::Item& i) { return i.isValue && sameName(i.key, key); });
        removed = removed || items.size() != before;
    }
    if (removed) reindex(c);
    return removed;
}

bool removeSection(IniStore::Contents& c, const std::string& section, const std::string&,
                   const std::string&) {
    const auto before = c.sections.size();
    std::erase_if(c.sections,
                  [&](const IniStore::Section& s) { return sameName(s.name, section); });
    if (c.sections.size() == before) return false;
    reindex(c);
    return true;
}

void report(const std::string& path, const std::string& message) {
    std::cerr << kApplication << ": settings store " << path << ": " << message << std::endl;
}

std::string dirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p, private to the user for the folders it creates.
bool makeDirs(const std::string& dir, std::string& error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = dir + " is not a folder";
        return false;
    }
    const std::string parent = dirOf(dir);
    if (parent != dir && !makeDirs(parent, error)) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The temporary file of a write: ".settings.ini.XXXXXX" beside settings.ini.
std::string tempPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
}

}  // namespace

// A writer killed between creating its temporary file and renaming it leaves that file
// behind. Every writer holds the folder's lock while its temporary file exists, so under the
// lock any such file is a leftover.
void IniStore::removeLeftovers(int dirFd, const std::string& target) const {
    const int dupFd = dup(dirFd);
    if (dupFd < 0) return;
    DIR* d = fdopendir(dupFd);
    if (!d) {
        close(dupFd);
        return;
    }
    const std::string prefix = tempPrefix(target);
    while (const dirent* e = readdir(d)) {
        const std::string_view name(e->d_name);
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

IniStore::IniStore(std::string path, std::function<std::int64_t()> realtimeNs)
    : path_(std::move(path)), realtimeNs_(std::move(realtimeNs)) {
    if (!realtimeNs_) {
        realtimeNs_ = [] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        };
    }
}

std::string IniStore::writeTarget() const {
    // Follows links one step at a time (a bounded number, as the kernel does), so that a
    // link to a file not made yet still leads to where it will be.
    std::string at = path_;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return at;
        to.resize(static_cast<std::size_t>(n));
        at = to.front() == '/' ? to : dirOf(at) + "/" + to;
    }
    return at;
}

std::string IniStore::configDir() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored, as the XDG rules ask.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + kApplication;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/" + kApplication;
}

std::string IniStore::settingsPath() {
    return configDir() + "/settings.ini";
}
std::string IniStore::registryPath() {
    return configDir() + "/registry.ini";
}

IniStore::Contents IniStore::parse(std::string source) {
    // One pass; every name is looked up by hash, so the time grows with the file's size alone.
    Contents c;
    c.source = std::make_shared<const std::string>(std::move(source));
    const std::string& text = *c.source;
    // Room in the lookups for a section or a value on every other line, so that they are not
    // rebuilt as they grow.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    c.sectionPlaces.reserve(lines / 2 + 1);
    c.valuePlaces.reserve(lines / 2 + 1);
    // Where the current section's lines go: an index, since the vector grows (a section
    // named twice is merged into its first appearance).
    std::size_t target = 0;
    std::size_t targetFirst = 0;  // the place of its name's first header
    bool inSection = false;
    std::size_t start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
            c.byteOrderMark = true;
        }
        // Lines kept as they are keep their own CR, whatever the file's other lines end in.
        const std::string_view whole = line;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            if (lineNo == 1) c.lineEnd = "\r\n";
        }

        const std::string_view t = trim(line);
        auto keepRaw = [&](bool malformed) {
            if (malformed) c.malformedLines.push_back(lineNo);
            if (inSection)
                c.sections[target].items.push_back(Item{false, {}, {}, whole});
            else
                c.preamble.push_back(whole);
        };
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            keepRaw(false);
            continue;
        }
        if (t.front() == '[') {
            std::string name;
            std::size_t pos = 0;
            const std::string_view inner = t.substr(1);
            if (!parseToken(inner, name, ']', &pos)) {
                keepRaw(true);
                continue;
            }
            const std::string_view rest = trim(inner.substr(pos));
            if (!rest.empty() && rest.front() != ';' && rest.front() != '#') {
                keepRaw(true);
                continue;
            }
            // A section named twice is one section; the later header and its lines stay
            // where they are in the file.
            target = c.sections.size();
            targetFirst = addSectionPlace(c, folded(name), target);
            const bool earlier = targetFirst != target;
            c.sections.push_back(Section{std::move(name), whole, {}, earlier});
            inSection = true;
            continue;
        }
        std::string key, value;
        std::size_t pos = 0;
        if (!inSection || !parseToken(t, key, '=', &pos) ||
            !parseToken(t.substr(pos), value, 0, nullptr)) {
            keepRaw(true);
            continue;
        }
        auto& items = c.sections[target].items;
        // The first value of a name counts; a later line stays as it is.
        if (!c.valuePlaces.try_emplace(valueName(targetFirst, key), Place{target, items.size()})
                 .second) {
            keepRaw(false);
            continue;
        }
        items.push_back(Item{true, std::move(key), std::move(value), whole});
    }
    return c;
}

std::string IniStore::serialize(const Contents& contents) {
    // Lines kept as read carry their own CR; lines made here end as the file's first did.
    const std::string& eol = contents.lineEnd;
    std::string out = contents.byteOrderMark ? "\xEF\xBB\xBF" : "";
    if (contents.source) out.reserve(contents.source->size() + 64);
    auto kept = [&out](std::string_view line) {
        out += line;
        out += '\n';
    };
    for (const auto& line : contents.preamble) kept(line);
    for (const auto& s : contents.sections) {
        if (s.rawHeader.empty()) {
            out += '[';
            out += encodeSection(s.name);
            out += ']';
            out += eol;
        } else {
            kept(s.rawHeader);
        }
        for (const auto& i : s.items) {
            if (!i.isValue || !i.raw.empty()) {
                kept(i.raw);
            } else {
                out += encodeKey(i.key);
                out += '=';
                out += encodeValue(i.value);
                out += eol;
            }
        }
    }
    return out;
}

IniStore::Stamp IniStore::stampOf(const struct ::stat& st) {
    return Stamp{true,
                 static_cast<std::uint64_t>(st.st_dev),
                 static_cast<std::uint64_t>(st.st_ino),
                 static_cast<std::int64_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec),
                 static_cast<std::int64_t>(st.st_mtim.tv_nsec),
                 static_cast<std::int64_t>(st.st_ctim.tv_sec),
                 static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

// File times come from a clock that moves in ticks (a few milliseconds; whole seconds, or
// two, on some file systems), so another version written within the same tick, of the same
// size and in the same inode (written in place, or a recycled one), gets the same stamp. Once
// the clock has moved past the tick, every later version's change time differs. A reading
// within that grain is therefore checked by one more reading after it, and no more.
bool IniStore::mayChangeUnseen(const Stamp& stamp) const {
    if (!stamp.exists) return false;
    constexpr std::int64_t kGrainNs = 2'000'000'000;
    const std::int64_t since = realtimeNs_() - (stamp.ctimeSec * 1'000'000'000 + stamp.ctimeNsec);
    return since < kGrainNs && since > -kGrainNs;
}

bool IniStore::refresh() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // No file yet (or no folder): every value is at its default, and that is no error.
            contents_ = Contents{};
            stamp_ = Stamp{};
            loaded_ = true;
            recheck_ = false;
            readFailureReported_ = false;
            return true;
        }
        if (!readFailureReported_)
            report(path_, std::string("cannot read: ") + std::strerror(errno));
        readFailureReported_ = true;
        loaded_ = false;
        contents_ = Contents{};
        return false;
    }
    // The file is read once per change of its stamp; a reading that came within the grain of
    // the file's clock stands until the grain has passed, and is then checked once.
    if (loaded_ && stampOf(st) == stamp_ && (!recheck_ || mayChangeUnseen(stamp_))) return true;

    // Read from one open file: a rename by a writer meanwhile leaves this version whole.
    Fd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    bool ok = fd.get() >= 0 && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    int error = ok ? 0 : (fd.get() < 0 ? errno : EISDIR);
    if (ok) {
        char buf[8192];
        for (;;) {
            const ssize_t n = read(fd.get(), buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                error = errno;
                break;
            }
        }
    }
    if (!ok) {
        if (!readFailureReported_)
            report(path_, std::string("cannot read: ") + std::strerror(error) +
                              "; the defaults stand in for its values");
        readFailureReported_ = true;
        loaded_ = false;
        contents_ = Contents{};
        return false;
    }
    readFailureReported_ = false;
    ++reads_;
    const Stamp fresh = stampOf(st);
    const bool changed = !loaded_ || fresh != stamp_;
    contents_ = parse(std::move(text));
    stamp_ = fresh;
    loaded_ = true;
    recheck_ = mayChangeUnseen(fresh);
    if (changed && !contents_.malformedLines.empty()) {
        std::string lines;
        for (std::size_t i = 0; i < contents_.malformedLines.size() && i < 10; ++i)
            lines += (i ? ", " : "") + std::to_string(contents_.malformedLines[i]);
        if (contents_.malformedLines.size() > 10) lines += ", ...";
        report(path_, "skipped malformed line(s) " + lines);
    }
    return true;
}

std::string IniStore::ReadSetting(const std::string& section, const std::string& key,
                                  const std::string& def) const {
    if (!refresh()) return def;
    const Place* place = findPlace(contents_, section, key);
    return place ? contents_.sections[place->section].items[place->item].value : def;
}

std::vector<std::string> IniStore::Sections() const {
    std::vector<std::string> out;
    if (!refresh()) return out;
    for (const auto& s : contents_.sections)
        if (!s.continuation) out.push_back(s.name);
    return out;
}

std::vector<std::string> IniStore::Keys(const std::string& section) const {
    std::vector<std::string> out;
    if (!refresh()) return out;
    if (const auto* places = sectionPlaces(contents_, section))
        for (const std::size_t si : allPlaces(*places))
            for (const auto& i : contents_.sections[si].items)
                if (i.isValue) out.push_back(i.key);
    return out;
}

bool IniStore::WriteSetting(const std::string& section, const std::string& key,
                            const std::string& value) {
    return mutate("write", setValue, section, key, value);
}

bool IniStore::DeleteSetting(const std::string& section, const std::string& key) {
    return mutate("delete", removeValue, section, key, {});
}

bool IniStore::DeleteSection(const std::string& section) {
    return mutate("delete", removeSection, section, {}, {});
}

void IniStore::reportWriteFailure(const std::string& what, const std::string& error) {
    // One report per run of failures; a later success re-arms it.
    if (!writeFailureReported_) report(path_, "cannot " + what + ": " + error);
    writeFailureReported_ = true;
}

bool IniStore::mutate(const char* what,
                      bool (*change)(Contents&, const std::string&, const std::string&,
                                     const std::string&),
                      const std::string& section, const std::string& key,
                      const std::string& value) {
    // A settings file may be a link into a folder of dotfiles: the new version replaces the
    // file the link leads to, in that file's folder, and the link stays as it is.
    const std::string target = writeTarget();
    const std::string dir = dirOf(target);
    std::string error;
    if (!makeDirs(dirOf(path_), error) || !makeDirs(dir, error)) {
        reportWriteFailure(what, error);
        return false;
    }
    // Writers in other processes take turns on the folder's lock, so that no read-modify-write
    // loses another's value. Without the lock (a file system that refuses it) we go on alone.
    Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int locked = -1;
    if (dirFd.get() >= 0) {
        while ((locked = flock(dirFd.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
    }
    if (locked == 0) removeLeftovers(dirFd.get(), target);
    if (!refresh()) {
        // Rewriting a file we cannot read would throw its other values away.
        reportWriteFailure(what, "the present file cannot be read");
        return false;
    }
    Contents next = contents_;
    if (!change(next, section, key, value)) return true;  // already so
    // A file that its owner may not write was made read-only on purpose, and stays as it is.
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        if (!writeFailureReported_) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            const std::string setting = std::string(what) == "write"
                                            ? "[" + encodeSection(section) + "] " + encodeKey(key) +
                                                  "=" + encodeValue(value)
                                            : "the removal of [" + encodeSection(section) + "]" +
                                                  (key.empty() ? "" : " " + encodeKey(key));
            report(path_, "the file is read-only (mode " + std::string(mode) + "): " + setting +
                              " is not stored, nor any later change while it stays so");
        }
        writeFailureReported_ = true;
        return false;
    }
    next.malformedLines.clear();
    if (!writeFile(next, target, error)) {
        reportWriteFailure(what, error);
        return false;
    }
    writeFailureReported_ = false;
    if (dirFd.get() >= 0) fsync(dirFd.get());  // make the rename itself durable
    return true;
}

bool IniStore::writeFile(const Contents& next, const std::string& target, std::string& error) {
    const std::string dir = dirOf(target);
    std::string tmp = dir + "/" + tempPrefix(target) + "XXXXXX";
    const int raw = mkostemp(tmp.data(), O_CLOEXEC);
    if (raw < 0) {
        error = "cannot create a file in " + dir + ": " + std::strerror(errno);
        return false;
    }
    Fd fd(raw);
    // The new version takes the old one's mode and owner (a file the user made readable to
    // others stays so); a first version is private to the user.
    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        const bool otherOwner = old.st_uid != geteuid() || old.st_gid != getegid();
        // Only root may give a file away; anyone else writes it as their own.
        if (fchmod(fd.get(), old.st_mode & 07777) != 0 ||
            (otherOwner && fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM)) {
            error = std::string("cannot give the new file the old one's mode and owner: ") +
                    std::strerror(errno);
            unlink(tmp.c_str());
            return false;
        }
    }
    const std::string text = serialize(next);
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    struct stat st {};
    if (!ok || fsync(fd.get()) != 0) {
        error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    if (rename(tmp.c_str(), target.c_str()) != 0) {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        unlink(tmp.c_str());
        return false;
    }
    // The stamp of the version written, taken after the rename, which moves its change time.
    // Should that fail, the next use reads the file again.
    if (fstat(fd.get(), &st) != 0) st = {};
    contents_ = next;
    stamp_ = stampOf(st);
    loaded_ = true;
    recheck_ = mayChangeUnseen(stamp_);
    return true;
}

}  // namespace tolvane::platform
