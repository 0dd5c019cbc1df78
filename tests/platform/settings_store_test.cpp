/*
 * Checks an INI-backed settings store by writing through one IniStore and reading back through the
 * same object, a fresh one or another process, and by comparing the raw bytes of the file. Each
 * StoreTest case gets its own folder, made before the case and removed after it, so cases share no
 * file. Test files are prepared and inspected with plain streams, going round the store, so that
 * its own parser cannot hide a mistake in its output. Cases about messages capture stderr around
 * the calls whose output counts. Cases about the cache hand the store a clock that the test moves
 * forward, and count its file reads.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/IniStore.h"
#include "platform/settings/SettingNumbers.h"

using namespace tolvane::platform;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF pairs and a byte order mark as they are, so callers can compare exact
// bytes. A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncates in place: an existing file keeps its inode and mode, and a link is followed to its
// target. The stream closes on return, so the bytes can be read, or the times set, straight
// afterwards. A failed write is not reported here.
void spit(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A private folder per test, below the test run's private configuration folder.
class StoreTest : public ::testing::Test {
  protected:
    // mkdtemp overwrites the six X characters in the string it is given, so the template has to be
    // a writable std::string, and dir is taken from it only after the call succeeded.
    void SetUp() override {
        const char* base = std::getenv("XDG_CONFIG_HOME");
        std::string templ = std::string(base ? base : "/tmp") + "/store-XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        path = dir + "/settings.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Finds temporary files by the prefix their names share. Only the test folder itself is
    // searched, not its subfolders, so a link target kept elsewhere needs its own check.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with(".settings.ini.")) out.push_back(e.path());
        return out;
    }

    std::string dir;
    std::string path;
};

// Restores an environment variable when the test ends.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied at once, because a later setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    // A variable that was not set before is removed again instead of being set to an empty string,
    // since code may treat the two differently.
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Empty optional means the variable was not set; an optional holding "" means it was set to
    // nothing.
    std::optional<std::string> old_;
};

}  // namespace

// ---- file format ----

TEST_F(StoreTest, ValuesComeBackExactlyAsWritten) {
    // Values that a plain key=value line would lose or misread: blanks at the ends, comment signs,
    // quotes, line breaks, control bytes and text that looks like a header. Two of them hold a
    // real backslash followed by x41, which must not come back as the letter A. The value with a
    // NUL is built with its length, 6, as the constructor taking just a pointer would stop after
    // "nul".
    const std::vector<std::string> values = {
        "4800",        "",
        " leading",    "trailing ",
        "  ",          "a=b",
        "=",           "x;y",
        ";starts",     "#starts",
        "\"quoted\"",  "say \"hi\"",
        "back\\slash", "C:\\x41",
        "\\x41",       "line1\nline2",
        "cr\r\nlf",    "tab\there",
        "\t",          std::string("nul\0in", 6),
        "\x01\x7f",    "Zeit \xc3\xbc",
        "[section]",   "]",
        "\"",
    };
    {
        // The writer lives in its own block and is gone before the reading starts, so what is read
        // below can have come from nowhere but the file.
        IniStore w(path);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(w.WriteSetting("values", "k" + std::to_string(i), values[i]));
    }
    IniStore r(path);  // a fresh store reads the file
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(r.ReadSetting("values", "k" + std::to_string(i), "<absent>"), values[i])
            << "value #" << i;
    // An equal count shows that no value spilled over into extra keys, which the loop above would
    // not notice.
    EXPECT_EQ(r.Keys("values").size(), values.size());
    EXPECT_TRUE(IniStore::parse(slurp(path)).malformedLines.empty());
}

TEST_F(StoreTest, NamesWithAwkwardCharactersComeBackAsWritten) {
    struct Case {
        std::string section, key;
    };
    // Names that contain the format's own signs: an equals sign in a key, a closing bracket in a
    // section, outer blanks, a leading comment sign, a quote, a line break. The pair of two empty
    // names is valid too and must be found again.
    const std::vector<Case> cases = {
        {"plain", "a=b"},  {"with]bracket", "[k"}, {" blank ", " k "}, {"", ""},
        {"x", ";comment"}, {"x", "#hash"},         {"\"q", "\"q"},     {"multi\nline", "k\n=v"},
    };
    IniStore w(path);
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(w.WriteSetting(cases[i].section, cases[i].key, "v" + std::to_string(i)));
    IniStore r(path);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(r.ReadSetting(cases[i].section, cases[i].key, "<absent>"),
                  "v" + std::to_string(i))
            << "case #" << i;
    EXPECT_TRUE(IniStore::parse(slurp(path)).malformedLines.empty());
}

TEST_F(StoreTest, AValueWithLineBreaksCannotAddKeysOrSections) {
    IniStore s(path);
    // Written raw, this value would end its own line and open a section startupview with ON=8,
    // then add w=2 to x. The checks below look for each of those effects.
    ASSERT_TRUE(s.WriteSetting("x", "v", "1\n[startupview]\nON=8\r\n[x]\nw=2"));
    IniStore r(path);
    EXPECT_EQ(r.ReadSetting("startupview", "ON", "0"), "0");
    EXPECT_EQ(r.ReadSetting("x", "w", "<absent>"), "<absent>");
    EXPECT_EQ(r.Sections(), std::vector<std::string>{"x"});
    EXPECT_EQ(r.Keys("x"), std::vector<std::string>{"v"});
    // Line breaks are stored as the two-character escapes \n and \r inside quotes, so the whole
    // value stays on one line of the file and the brackets in it never start a line.
    EXPECT_EQ(slurp(path), "[x]\nv=\"1\\n[startupview]\\nON=8\\r\\n[x]\\nw=2\"\n");
}

TEST_F(StoreTest, ReadsAHandWrittenFile) {
    // Mixes what editors and people produce: a byte order mark, CR LF and LF line ends, a comment
    // after a header, blanks around names and values, a key repeated in another case, and a
    // section that is opened again further down.
    spit(path,
         "\xEF\xBB\xBF; written by hand\r\n"
         "[startupview]  ; the view\r\n"
         "  ON =  3  \r\n"
         "\n"
         "# another comment\n"
         "[ quietmode ]\n"
         "state=\"  1 \"\n"
         "STATE=9\n"
         "[Properties]\n"
         "Settings=4800,n,8,1\n"
         "Echo=a \"b\" c\n"
         "[STARTUPVIEW]\n"
         "extra=x\n");
    IniStore s(path);
    // Blanks and the CR around an unquoted value are dropped, so "  3  " reads as "3". The quoted
    // state value below keeps its blanks.
    EXPECT_EQ(s.ReadSetting("startupview", "on", "0"), "3");
    EXPECT_EQ(s.ReadSetting("quietmode", "state", "0"), "  1 ");  // the first of two counts
    EXPECT_EQ(s.ReadSetting("properties", "settings", ""), "4800,n,8,1");
    // Quotes in the middle of a value are ordinary characters; only a value that begins with a
    // quote is read as quoted.
    EXPECT_EQ(s.ReadSetting("Properties", "Echo", ""), "a \"b\" c");
    EXPECT_EQ(s.ReadSetting("startupview", "extra", ""), "x");  // a section named twice is one
    // Sections are listed in order of first appearance and in the spelling seen first, so the
    // later [STARTUPVIEW] adds no entry.
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"startupview", "quietmode", "Properties"}));
}

TEST_F(StoreTest, RewritingKeepsCommentsAndUntouchedLines) {
    spit(path, "; keep me\n[a]\n# and me\nx = 1\n\n[b]\ny=2\n");
    IniStore s(path);
    ASSERT_TRUE(s.WriteSetting("a", "z", "3"));
    ASSERT_TRUE(s.WriteSetting("b", "Y", "4"));
    // The new key z lands after the last key of its section and before the blank line that
    // separates it from the next. Writing Y changes the value on the existing line but keeps the
    // file's own spelling y, and "x = 1" keeps its blanks because nothing wrote to it.
    EXPECT_EQ(slurp(path), "; keep me\n[a]\n# and me\nx = 1\nz=3\n\n[b]\ny=4\n");
}

TEST_F(StoreTest, ARewriteChangesOnlyTheLinesOfTheValuesItWrites) {
    struct Case {
        const char* name;
        std::string before;
        std::string section, key, value;
        std::string after;
    };
    // The before and after texts are whole files, compared byte by byte. The comment ending in CR
    // CR LF sits in a file of LF lines: code that dropped or added one CR per pass would change
    // it, and more with each rewrite. In the CR LF case the rewritten line has to take the CR LF
    // ending as well.
    const std::vector<Case> cases = {
        {"a repeated key line stays", "[a]\nx=1\nX=2\n", "a", "x", "3", "[a]\nx=3\nX=2\n"},
        {"a second header stays with its lines", "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\nx=4\n", "a", "z",
         "5", "[a]\nx=1\n[b]\ny=2\n[A]\nz=5\nx=4\n"},
        {"a new key goes to the first header", "[a]\nx=1\n[A]\nz=3\n", "a", "w", "6",
         "[a]\nx=1\nw=6\n[A]\nz=3\n"},
        {"a line of another ending keeps its own, however often the file is rewritten",
         "[a]\nx=1\n; c\r\r\n", "a", "x", "2", "[a]\nx=2\n; c\r\r\n"},
        {"CR LF line ends and a byte order mark stay", "\xEF\xBB\xBF[a]\r\nx=1\r\n; note\r\n", "a",
         "x", "2", "\xEF\xBB\xBF[a]\r\nx=2\r\n; note\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path, c.before);
        IniStore s(path);
        ASSERT_TRUE(s.WriteSetting(c.section, c.key, c.value));
        EXPECT_EQ(slurp(path), c.after);
        // A second rewrite changes nothing else either.
        ASSERT_TRUE(s.WriteSetting(c.section, c.key, "again"));
        // Going to "again" and back forces two real rewrites. Writing the same value straight away
        // would leave the file alone, as the store skips a write that changes nothing.
        ASSERT_TRUE(s.WriteSetting(c.section, c.key, c.value));
        EXPECT_EQ(slurp(path), c.after);
    }
    // What counts is unchanged: the first value of a name, from either stretch of a section.
    spit(path, "[a]\nx=1\nX=2\n[b]\n[A]\nz=3\nx=4\n");
    IniStore s(path);
    EXPECT_EQ(s.ReadSetting("a", "x", ""), "1");
    EXPECT_EQ(s.ReadSetting("A", "z", ""), "3");
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"a", "b"}));
    // The key x stands on three lines over the two stretches, but is listed once.
    EXPECT_EQ(s.Keys("a"), (std::vector<std::string>{"x", "z"}));
    // The line to remove is in the second stretch, under [A]. Its header stays, as does the x=4
    // line there, though that line does not count for reading.
    ASSERT_TRUE(s.DeleteSetting("a", "z"));
    EXPECT_EQ(slurp(path), "[a]\nx=1\nX=2\n[b]\n[A]\nx=4\n");
}

TEST_F(StoreTest, ARewriteKeepsTheFilesModeAndALinkStaysALink) {
    // The file's mode, whatever it is.
    for (mode_t mode : {mode_t{0644}, mode_t{0640}, mode_t{0600}}) {
        spit(path, "[a]\nx=1\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // The mode in decimal serves as the value, for example 420 for 0644. None of the three
        // equals the stored "1", so each write really replaces the file and has to carry the mode
        // over.
        ASSERT_TRUE(IniStore(path).WriteSetting("a", "x", std::to_string(mode)));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask cuts off the file type bits and leaves the permission bits together with
        // set-user-ID, set-group-ID and sticky.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    // The owner: root writing a user's file (a session started with sudo) leaves it theirs.
    if (geteuid() == 0) {
        // Giving a file to another user needs root, so this part runs only with an effective user
        // ID of 0.
        spit(path, "[a]\nx=1\n");
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(IniStore(path).WriteSetting("a", "x", "2"));
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    // A first version is private to the user, as before.
    fs::remove(path);
    ASSERT_TRUE(IniStore(path).WriteSetting("a", "x", "1"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // settings.ini as a relative link into a folder of dotfiles (and a link to a link).
    fs::remove(path);
    fs::create_directories(dir + "/dotfiles");
    spit(dir + "/dotfiles/tolvane.ini", "; mine\n[a]\nx=1\n");
    ASSERT_EQ(chmod((dir + "/dotfiles/tolvane.ini").c_str(), 0644), 0);
    // Each relative target counts from the folder of its own link: "tolvane.ini" from dotfiles,
    // "dotfiles/current.ini" from the test folder. The store has to follow both hops to find the
    // file to replace; renaming onto the first link would turn it into a regular file.
    fs::create_symlink("tolvane.ini", dir + "/dotfiles/current.ini");
    fs::create_symlink("dotfiles/current.ini", path);
    IniStore s(path);
    ASSERT_TRUE(s.WriteSetting("a", "x", "2"));
    ASSERT_TRUE(s.WriteSetting("b", "y", "3"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(dir + "/dotfiles/current.ini"));
    // The changed value and the new section both reach the real file, and its leading comment is
    // still there.
    EXPECT_EQ(slurp(dir + "/dotfiles/tolvane.ini"), "; mine\n[a]\nx=2\n[b]\ny=3\n");
    ASSERT_EQ(stat((dir + "/dotfiles/tolvane.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(IniStore(path).ReadSetting("b", "y", ""), "3");
    // No temporary file is left beside the link or beside its target.
    EXPECT_TRUE(leftovers().empty());
    for (const auto& e : fs::directory_iterator(dir + "/dotfiles"))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();

    // A link to a file not made yet: the first write makes the file there.
    fs::remove(path);
    // The remove just above took away the link alone, not the file it led to. The new link
    // dangles, which the store must treat as a store still to be made, not as an error.
    fs::create_symlink("dotfiles/new.ini", path);
    ASSERT_TRUE(IniStore(path).WriteSetting("a", "x", "1"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(slurp(dir + "/dotfiles/new.ini"), "[a]\nx=1\n");
}

// ---- names without regard to case ----

TEST_F(StoreTest, NamesMatchWithoutRegardToCase) {
    struct Case {
        std::string writtenSection, readSection, key;
    };
    // In each case the two section spellings differ in case only. The key is used as given, since
    // it is the section name that varies here.
    const std::vector<Case> cases = {
        {"TimesyncOffSet", "TimeSyncOffset", "ON"},
        {"WindowstateGPS", "WindowStateGPS", "ON"},
        {"startupview", "STARTUPVIEW", "on"},
    };
    IniStore s(path);
    for (const auto& c : cases) {
        ASSERT_TRUE(s.WriteSetting(c.writtenSection, c.key, "2"));
        EXPECT_EQ(s.ReadSetting(c.readSection, c.key, "0"), "2") << c.readSection;
        // A write under the other spelling is the same value, and the first spelling stays.
        ASSERT_TRUE(s.WriteSetting(c.readSection, c.key, "3"));
        // A fresh store is asked under the first spelling, which shows that the write under the
        // second one reached the same line of the file and not just the cache.
        EXPECT_EQ(IniStore(path).ReadSetting(c.writtenSection, c.key, "0"), "3");
    }
    EXPECT_EQ(s.Sections(),
              (std::vector<std::string>{"TimesyncOffSet", "WindowstateGPS", "startupview"}));
    // One key per section: the write under the other spelling did not add a second line.
    for (const auto& c : cases) EXPECT_EQ(s.Keys(c.readSection).size(), 1u);
}

// ---- first run, empty and broken files ----

TEST_F(StoreTest, FirstRunGivesEveryReaderItsDefault) {
    struct Case {
        const char* section;
        const char* key;
        const char* def;
    };
    // Every default here is "0" or "", and both become the number 0, which is why one expected
    // number serves all the rows below.
    const Case cases[] = {
        {"startupview", "ON", "0"},  {"WindowStateGPS", "ON", "0"},
        {"baudrate", "rate", "0"},   {"TimeSyncOffset", "ON", "0"},
        {"quietmode", "state", "0"}, {"DateOption", "SetDateOption", "0"},
        {"SETGPS", "ON", "0"},       {"LogGPSData", "LogGPSData", "0"},
        {"Properties", "Echo", ""},  {"tolvanesound", "state", ""},
        {"AutoScroll", "Auto", "0"},
    };
    // Two folder levels are missing as well as the file, so reading has to cope with that, and the
    // first write must make both.
    const std::string nested = dir + "/not/yet/settings.ini";
    IniStore s(nested);
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        EXPECT_EQ(s.ReadSetting(c.section, c.key, c.def), c.def) << c.section;
        EXPECT_EQ(readNumber(s, c.section, c.key, c.def), 0) << c.section;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a missing store is no error
    EXPECT_FALSE(fs::exists(dir + "/not"));                 // and reading creates nothing
    // The first write creates the folders.
    ASSERT_TRUE(s.WriteSetting("baudrate", "rate", "4800"));
    EXPECT_EQ(IniStore(nested).ReadSetting("BaudRate", "Rate", "0"), "4800");
}

TEST_F(StoreTest, AnEmptyFileGivesTheDefaultsQuietly) {
    spit(path, "");
    IniStore s(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.ReadSetting("startupview", "ON", "0"), "0");
    EXPECT_TRUE(s.Sections().empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(StoreTest, MalformedLinesAreSkippedReportedOnceAndKept) {
    // Six lines are malformed, each in its own way: a key before any section, a line without an
    // equals sign, a quote that is not closed, text after the closing quote, an unknown escape \q,
    // and a header without its bracket. The good lines between them must still be read.
    spit(path,
         "stray=before any section\n"
         "[baudrate]\n"
         "rate=9600\n"
         "no equals sign here\n"
         "bad=\"unterminated\n"
         "bad2=\"ok\" trailing\n"
         "bad3=\"\\q\"\n"
         "[broken\n"
         "[quietmode]\n"
         "state=1\n");
    IniStore s(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.ReadSetting("baudrate", "rate", "0"), "9600");
    EXPECT_EQ(s.ReadSetting("quietmode", "state", "0"), "1");
    EXPECT_EQ(s.ReadSetting("baudrate", "bad", "<absent>"), "<absent>");
    EXPECT_EQ(s.ReadSetting("baudrate", "bad2", "<absent>"), "<absent>");
    EXPECT_EQ(s.ReadSetting("baudrate", "bad3", "<absent>"), "<absent>");
    const std::string err = testing::internal::GetCapturedStderr();
    // Counting starts at 1 and includes the good lines, so the broken header is number 8. The five
    // reads above share this one report.
    EXPECT_NE(err.find("skipped malformed line(s) 1, 4, 5, 6, 7, 8"), std::string::npos) << err;
    // Searches again from just past the first hit; finding nothing means that the message appeared
    // once.
    EXPECT_EQ(err.find("skipped", err.find("skipped") + 1), std::string::npos) << "reported twice";

    // A rewrite keeps the lines it could not read; the user may still want them.
    ASSERT_TRUE(s.WriteSetting("baudrate", "rate", "4800"));
    const std::string text = slurp(path);
    EXPECT_NE(text.find("no equals sign here\n"), std::string::npos);
    EXPECT_NE(text.find("rate=4800\n"), std::string::npos);
    // The state key still belongs to quietmode after the rewrite, so the broken header kept its
    // place and did not take over the lines below it.
    EXPECT_EQ(IniStore(path).ReadSetting("quietmode", "state", "0"), "1");
}

TEST_F(StoreTest, AnUnreadableStoreGivesDefaultsAndRefusesWrites) {
    fs::create_directory(path);  // a folder where the file should be: open() works, read fails
    IniStore s(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.ReadSetting("startupview", "ON", "0"), "0");
    EXPECT_EQ(s.ReadSetting("startupview", "ON", "0"), "0");
    // The write must fail, because the store could not learn what is already there and would
    // otherwise replace it with a file holding this one value.
    EXPECT_FALSE(s.WriteSetting("startupview", "ON", "1"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot read", err.find("cannot read") + 1), std::string::npos)
        << "reported more than once: " << err;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(StoreTest, AStoreThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    // As root, permissions do not stop a write; a regular file where the folder should be does.
    spit(dir + "/blocker", "x");
    // The folder for the store would have to be made below a regular file, which fails for every
    // user.
    IniStore s(dir + "/blocker/TOLVANEGPSTime/settings.ini");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.WriteSetting("quietmode", "state", "1"));
    EXPECT_FALSE(s.WriteSetting("quietmode", "state", "0"));
    EXPECT_EQ(s.ReadSetting("quietmode", "state", "0"), "0");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot write", err.find("cannot write") + 1), std::string::npos)
        << "a run of failures is reported once: " << err;
}

// ---- file replacement and change detection ----

TEST_F(StoreTest, EveryWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    // Compares inode numbers to tell a replaced file from an edited one. The rename puts a
    // complete new file under the name, so a reader sees the old text or the new one, not a
    // half-written mix.
    IniStore s(path);
    ASSERT_TRUE(s.WriteSetting("a", "k", "1"));
    struct stat before {
    }, after{};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(s.WriteSetting("a", "k", "2"));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed into place, not an edit
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_TRUE(leftovers().empty());
    // Writing the value already stored changes nothing.
    ASSERT_TRUE(s.WriteSetting("A", "K", "2"));
    // The first struct is reused for the state after the skipped write. It has to match the inode
    // noted after the second write, which also shows that a match in other letter case counts as
    // the same value.
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(StoreTest, ReadsParseAgainOnlyWhenTheFileChanged) {
    spit(path, "[a]\nk=1\n");
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    const timespec old[2] = {{1'000'000'000, 5}, {1'000'000'000, 5}};  // 2001, well in the past
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    IniStore s(path);
    EXPECT_EQ(s.ReadSetting("a", "k", ""), "1");

    // An edit in place that restores the size, inode and time is still seen: the change
    // time moves with every edit, and no program can set it back.
    {
        // Opening for both reading and writing does not truncate, so the inode and the size stay
        // as they were.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 6 is the value: "[a]" and its line break take 0 to 3, then k is at 4, the equals
        // sign at 5 and the digit 1 at 6.
        f.seekp(6);
        f.put('7');
    }
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    EXPECT_EQ(s.ReadSetting("a", "k", ""), "7");

    // Any change of time (to the nanosecond) or size is seen.
    const timespec later[2] = {{1'000'000'000, 6}, {1'000'000'000, 6}};
    // One nanosecond later than before, so a comparison in whole seconds would not see a
    // difference. The text is the same, so the value must be too.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(s.ReadSetting("a", "k", ""), "7");
    // The text grows from 8 to 9 bytes and then gets the previous modification time back, so that
    // time alone would not give the change away.
    spit(path, "[a]\nk=12\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(s.ReadSetting("a", "k", ""), "12");
}

// ---- other processes ----

TEST_F(StoreTest, AnotherProcessSeesAWrittenValue) {
    // This store looks at the missing file first. It must later notice that the file has appeared,
    // rather than hold on to having found nothing.
    IniStore mine(path);
    EXPECT_EQ(mine.ReadSetting("startupview", "ON", "0"), "0");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        IniStore theirs(path);
        // _exit ends the child without running the test program's exit handlers or flushing output
        // buffers copied from the parent. The result travels back as the exit status.
        _exit(theirs.WriteSetting("StartupView", "on", "5") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(mine.ReadSetting("startupview", "ON", "0"), "5");

    ASSERT_TRUE(mine.WriteSetting("startupview", "ON", "7"));
    pid = fork();
    ASSERT_GE(pid, 0);
    // The number itself is the exit status. That works for 7, as a status carries only eight bits.
    if (pid == 0) _exit(readNumber(IniStore(path), "STARTUPVIEW", "ON"));
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

// Each write replaces the whole file, so a writer that started from an older copy would drop keys
// the other one had just added. Both processes write 40 keys at the same time into their own
// section, and all 80 must be there at the end.
TEST_F(StoreTest, WritersInTwoProcessesLoseNoValue) {
    constexpr int kEach = 40;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        IniStore theirs(path);
        bool ok = true;
        for (int i = 0; i < kEach; ++i)
            ok &= theirs.WriteSetting("child", "k" + std::to_string(i), "c");
        _exit(ok ? 0 : 1);
    }
    // Made after the fork, so the two processes share no store object and meet only at the file.
    IniStore mine(path);
    for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(mine.WriteSetting("parent", "k" + std::to_string(i), "p"));
    int status = 0;
    // The child has to be finished before the keys are counted, or its last ones could be missing
    // for no fault of the store.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    IniStore r(path);
    EXPECT_EQ(r.Keys("child").size(), static_cast<std::size_t>(kEach));
    EXPECT_EQ(r.Keys("parent").size(), static_cast<std::size_t>(kEach));
}

TEST_F(StoreTest, AKilledWriterNeverLeavesABrokenStore) {
    // The seed and the child below pair sections and keys alike. As 4 divides 20, k(i % 20) always
    // falls into s(i % 4): i = 1007 gives s3 and k7, just as k = 7 does in the seed. The child
    // therefore overwrites existing keys and adds none, and the count stays at 20.
    constexpr int kKeys = 20;
    {
        IniStore seed(path);
        for (int k = 0; k < kKeys; ++k)
            ASSERT_TRUE(
                seed.WriteSetting("s" + std::to_string(k % 4), "k" + std::to_string(k), "init"));
    }
    // Values of changing length that need quoting, so that a torn file could not pass.
    auto valueOf = [](int i) {
        // For example, 40 gives three x (40 % 37 = 3), then the separator, then "40". The number
        // at the end allows the whole value to be built again and compared.
        return std::string(static_cast<std::size_t>(i % 37), 'x') + " ;=\n" + std::to_string(i);
    };
    // Accepts the seed value or a complete valueOf result. The separator is four characters long,
    // so the digits begin at nl + 4; they are checked before std::stoi, which would throw on other
    // text. A value cut short or mixed from two writes does not equal the rebuilt one.
    auto valid = [&](const std::string& v) {
        if (v == "init") return true;
        const auto nl = v.find(" ;=\n");
        if (nl == std::string::npos) return false;
        const std::string digits = v.substr(nl + 4);
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
               v == valueOf(std::stoi(digits));
    };

    // A new seed on each run varies the moments of the kill. The trace prints it when a check
    // fails, although process timing also plays a part, so the seed alone does not fix the
    // outcome.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 25; ++round) {
        // The child sends one byte down this pipe after each write call, which lets the parent
        // count them.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            IniStore theirs(path);
            // Runs until the process is killed. Starting at round * 1000 gives each round its own
            // numbers, so the values differ from those of earlier rounds.
            for (int i = round * 1000;; ++i) {
                theirs.WriteSetting("s" + std::to_string(i % 4), "k" + std::to_string(i % kKeys),
                                    valueOf(i));
                if (write(fds[1], "w", 1) != 1) _exit(1);
            }
        }
        // Without this the parent would hold a writing end itself, and its read would wait forever
        // if the child ended early.
        close(fds[1]);
        // Let it finish a random number of writes, then kill it a random while into the next.
        const int writes = std::uniform_int_distribution<int>(1, 12)(rng);
        char c;
        // Blocks until the chosen number of bytes has come. If the child has ended, read returns 0
        // and the loop stops. At least one write is awaited, so every round gets past the child's
        // start.
        for (int n = 0; n < writes && read(fds[0], &c, 1) == 1; ++n) {
        }
        const int spin = std::uniform_int_distribution<int>(0, 200'000)(rng);
        volatile int sink = 0;
        // The volatile variable keeps the compiler from removing a loop that has no other effect.
        for (int j = 0; j < spin; ++j) sink = sink + 1;
        // SIGKILL cannot be caught, so the child gets no chance to finish the file or to remove
        // its temporary one.
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been reaped, nothing writes to the file any more, and it can be
        // examined at leisure.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fds[0]);

        const IniStore::Contents contents = IniStore::parse(slurp(path));
        ASSERT_TRUE(contents.malformedLines.empty()) << "round " << round;
        int count = 0;
        // Looks at the parsed text directly, not through a store. Items that are not values are
        // passed over; a value lost or doubled by the kill shows in the count.
        for (const auto& s : contents.sections)
            for (const auto& item : s.items)
                if (item.isValue) {
                    ++count;
                    EXPECT_TRUE(valid(item.value)) << "round " << round << ": " << item.value;
                }
        ASSERT_EQ(count, kKeys) << "round " << round;
    }
    // At most the last killed write's temporary file is left, and the next write removes it.
    EXPECT_LE(leftovers().size(), 1u);
    IniStore mine(path);
    ASSERT_TRUE(mine.WriteSetting("s0", "k0", "done"));
    EXPECT_TRUE(leftovers().empty());
}

// ---- registry operations ----

TEST_F(StoreTest, DeletingAndListing) {
    IniStore s(path);
    // Section names may hold backslashes and braces. They are ordinary characters there, and the
    // listing below returns them unchanged.
    ASSERT_TRUE(s.WriteSetting("CLSID\\{A}", "InprocServer32", "/x/Lumivex.ocx"));
    ASSERT_TRUE(s.WriteSetting("CLSID\\{A}", "ProgID", "Lumivex.SevenSegment"));
    ASSERT_TRUE(s.WriteSetting("Other", "k", "v"));
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"CLSID\\{A}", "Other"}));
    EXPECT_EQ(s.Keys("clsid\\{a}"), (std::vector<std::string>{"InprocServer32", "ProgID"}));

    EXPECT_TRUE(s.DeleteSetting("clsid\\{a}", "progid"));
    // Deleting under another spelling removes the key for every spelling, and the other key of the
    // section stays.
    EXPECT_EQ(s.ReadSetting("CLSID\\{A}", "ProgID", "<absent>"), "<absent>");
    EXPECT_EQ(s.Keys("CLSID\\{A}"), std::vector<std::string>{"InprocServer32"});
    EXPECT_TRUE(s.DeleteSection("CLSID\\{a}"));
    // A fresh store confirms that the section is gone from the file as well.
    EXPECT_EQ(IniStore(path).Sections(), std::vector<std::string>{"Other"});
    EXPECT_TRUE(s.DeleteSetting("nothing", "here"));  // already absent: nothing to do
    EXPECT_TRUE(s.DeleteSection("nothing"));
    EXPECT_TRUE(s.Keys("nothing").empty());
}

// ---- where the stores live ----

TEST(IniStorePaths, FollowXdgConfigHomeElseHome) {
    // Both variables are put back when the test ends, even if a check fails. Later tests need
    // this, as the fixture takes its base folder from XDG_CONFIG_HOME.
    EnvGuard xdg("XDG_CONFIG_HOME"), home("HOME");
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(IniStore::configDir(), "/some/where/TOLVANEGPSTime");
    EXPECT_EQ(IniStore::settingsPath(), "/some/where/TOLVANEGPSTime/settings.ini");
    EXPECT_EQ(IniStore::registryPath(), "/some/where/TOLVANEGPSTime/registry.ini");
    setenv("HOME", "/home/u", 1);
    // With the variable gone, the path is built from HOME plus .config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(IniStore::settingsPath(), "/home/u/.config/TOLVANEGPSTime/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // only an absolute path counts
    EXPECT_EQ(IniStore::configDir(), "/home/u/.config/TOLVANEGPSTime");
}

// ---- numbers ----

TEST(SettingNumbers, ReadTheLeadingNumericPartAndRoundHalfToEven) {
    // Reading stops at the first character that does not fit, so "3,7" is 3, and "1e" is 1 because
    // an exponent without digits is left out. Halves go to the even neighbour: 1.5 and 2.5 both
    // give 2, and -2.5 gives -2. Values beyond int stop at INT_MAX or INT_MIN, even 1e999, which
    // no double can hold, while 1e-999 ends as 0. The prefix &H marks hexadecimal, so &H10 is 16.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0},
        {"7", 7},
        {"38400", 38400},
        {"", 0},
        {"abc", 0},
        {" 12abc", 12},
        {"-3", -3},
        {"+4", 4},
        {"1.5", 2},
        {"2.5", 2},
        {"-2.5", -2},
        {"0.4", 0},
        {".5", 0},
        {"1e3", 1000},
        {"1e", 1},
        {"3,7", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"1e999", INT_MAX},
        {"1e-999", 0},
        {"&H10", 16},
        {"True", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(wholeNumberOf(text), expected) << text;
}

TEST_F(StoreTest, ReadNumberReadsTheStoredValue) {
    IniStore s(path);
    ASSERT_TRUE(s.WriteSetting("TimesyncOffSet", "ON", "2"));
    ASSERT_TRUE(s.WriteSetting("quietmode", "state", "on"));
    EXPECT_EQ(readNumber(s, "TimeSyncOffset", "ON"), 2);
    // Text without a leading number reads as 0, just like a key that is absent, so a caller cannot
    // tell the two apart from the number.
    EXPECT_EQ(readNumber(s, "quietmode", "state"), 0);
    EXPECT_EQ(readNumber(s, "absent", "key"), 0);
}

// ---- a file made read-only ----

TEST_F(StoreTest, AFileMadeReadOnlyIsLeftAsItIsAndThatIsSaidOnce) {
    struct Case {
        const char* name;
        mode_t mode;
        bool viaLink;
    };
    // None of these modes has a write bit; 0555 differs in having execute bits, which must not
    // count as permission to write.
    const Case cases[] = {
        {"0444", 0444, false},
        {"0400", 0400, false},
        {"0555", 0555, false},
        {"0444 behind a link", 0444, true},
    };
    const std::string text = "; mine\n[baudrate]\nrate=9600\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        // Behind a link the real file has its own name, and the checks on mode, inode and text
        // below follow that file, not the link.
        const std::string file = c.viaLink ? dir + "/real.ini" : path;
        fs::remove(file);
        spit(file, text);
        if (c.viaLink) fs::create_symlink("real.ini", path);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);

        IniStore s(path);
        testing::internal::CaptureStderr();
        // Changing a value, adding one and deleting one must all be refused. Replacing by rename
        // needs rights on the folder, not on the file, and root is not held back by the mode at
        // all, so the store has to look at the mode itself for this to hold.
        EXPECT_FALSE(s.WriteSetting("baudrate", "rate", "4800"));
        EXPECT_FALSE(s.WriteSetting("quietmode", "state", "1"));
        EXPECT_FALSE(s.DeleteSetting("baudrate", "rate"));
        const std::string err = testing::internal::GetCapturedStderr();

        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(slurp(file), text);
        // Same inode, mode and modification time: the file was neither replaced nor touched and
        // restored.
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_TRUE(leftovers().empty());
        if (c.viaLink) {
            EXPECT_TRUE(fs::is_symlink(path));
        }
        // The refused values must not live on in the cache, so reads still give what the file
        // holds, and the default for the key that was never stored.
        EXPECT_EQ(s.ReadSetting("baudrate", "rate", "0"), "9600");
        EXPECT_EQ(s.ReadSetting("quietmode", "state", "0"), "0");
        // Said once, with what was not stored.
        EXPECT_NE(err.find("read-only"), std::string::npos) << err;
        // The one message names the first setting that was refused; the two later refusals add
        // nothing.
        EXPECT_NE(err.find("[baudrate] rate=4800 is not stored"), std::string::npos) << err;
        // The first line break being the last character proves that there is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
        // Writing the value it already holds needs no write, and succeeds.
        EXPECT_TRUE(s.WriteSetting("baudrate", "rate", "9600"));

        // Made writable again, it takes the setting.
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        // The same store object is used, so an earlier refusal must not block it once the mode
        // allows writing.
        EXPECT_TRUE(s.WriteSetting("baudrate", "rate", "4800"));
        EXPECT_EQ(IniStore(path).ReadSetting("baudrate", "rate", "0"), "4800");
        fs::remove(path);
        fs::remove(file);
    }
}

// ---- what the reader's cache must not get wrong ----

namespace {

// Counts from the same epoch as file times, so the two can be compared.
timespec nowRealtime() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Sets the access and modification times. The change time cannot be set this way and moves to the
// present instead. A failed ASSERT leaves only this helper, so the calling test carries on, marked
// as failed.
void setMtime(const std::string& path, timespec t) {
    const timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Rewrites a file in place (same inode), keeping its size.
void overwriteInPlace(const std::string& path, const std::string& text) {
    // The new text must be as long as the old one. The file is not truncated, so a shorter text
    // would leave the old tail behind it.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// The store's clock, as a test moves it: the real time plus what the test has added.
struct TestClock {
    // Nanoseconds added to the real time; a test moves the store's clock forward with this instead
    // of sleeping.
    std::int64_t addedNs = 0;
    // The returned function reads addedNs at every call, so a change takes effect at once. It
    // holds a pointer to this object, which therefore has to outlive the store; the tests declare
    // the clock before the store for that reason.
    std::function<std::int64_t()> fn() {
        return [this] {
            const timespec t = nowRealtime();
            // Seconds are widened to 64 bits before the multiplication, which would overflow a
            // 32-bit type.
            return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec + addedNs;
        };
    }
};

TEST_F(StoreTest, EveryChangeThatTheReaderCouldMissIsSeen) {
    struct Case {
        const char* name;
        timespec firstTime;  // the time the first version is given
        // Makes the second version, of the same size, and gives it its time.
        std::function<void(const std::string& path, timespec firstTime)> change;
        // Whether the change is seen only once the grain of the file's clock has passed.
        bool afterTheGrain;
    };
    // A time long past, so the modification time alone looks settled although the file was written
    // just now.
    const timespec old{1'000'000'000, 123'456'789};
    const std::vector<Case> cases = {
        {"replaced by a file of the same size and time but another inode", old,
         [this](const std::string& p, timespec t) {
             // The other file gets its content and its time before the rename, so at the path just
             // the inode and the change time can tell the two versions apart.
             const std::string tmp = dir + "/other.ini";
             spit(tmp, "[a]\nk=2\n");
             setMtime(tmp, t);
             ASSERT_EQ(rename(tmp.c_str(), p.c_str()), 0);
         },
         false},
        {"changed in place within the same second", timespec{old.tv_sec, 100},
         [](const std::string& p, timespec t) {
             // The two times are 100 and 200 nanoseconds into the same second, so a comparison in
             // whole seconds would find them equal.
             overwriteInPlace(p, "[a]\nk=2\n");
             setMtime(p, timespec{t.tv_sec, 200});
         },
         false},
        {"removed and made again with the old one's time (its inode may come back)", old,
         [](const std::string& p, timespec t) {
             fs::remove(p);
             spit(p, "[a]\nk=2\n");
             setMtime(p, t);
         },
         true},
        // At once after the first version, probably in the same tick of the file's clock:
        // size, inode, time and change time may all be the same.
        {"changed in place keeping size, inode and time", old,
         [](const std::string& p, timespec t) {
             overwriteInPlace(p, "[a]\nk=2\n");
             setMtime(p, t);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path, "[a]\nk=1\n");
        setMtime(path, c.firstTime);
        TestClock clock;
        IniStore s(path, clock.fn());
        // This read fills the cache with the first version. Without it the later reads would find
        // the new text without having to detect anything.
        EXPECT_EQ(s.ReadSetting("a", "k", ""), "1");
        c.change(path, c.firstTime);
        if (!c.afterTheGrain) {
            // Skipped for the cases where the change may go unnoticed at first, as the outcome
            // then depends on the file system's clock and inode reuse.
            EXPECT_EQ(s.ReadSetting("a", "k", ""), "2");
        }
        // One nanosecond more than two seconds, after which the new value has to be seen in every
        // case.
        clock.addedNs = 2'000'000'001;
        EXPECT_EQ(s.ReadSetting("a", "k", ""), "2");
        fs::remove(path);
    }
}

TEST_F(StoreTest, AFileIsReadOncePerChangeAndCheckedOnceAfterTheGrainOfItsTime) {
    spit(path, "[a]\nk=1\n");
    TestClock clock;
    IniStore s(path, clock.fn());
    // A thousand lookups under another spelling must be answered from the one parsed copy, so
    // neither repetition nor letter case may cause another read.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("A", "K", ""), "1");
    EXPECT_EQ(s.fileReads(), 1u) << "read once, just after it changed";
    clock.addedNs += 2'000'000'001;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("a", "k", ""), "1");
    EXPECT_EQ(s.fileReads(), 2u) << "checked once when the grain had passed";

    // Another writer's change: read once, checked once.
    clock.addedNs = 0;
    // A separate store makes the change, so the first one has to discover it from the file. The
    // clock is set back beforehand, since the new file's time is the real present.
    ASSERT_TRUE(IniStore(path).WriteSetting("a", "k", "2"));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("a", "k", ""), "2");
    EXPECT_EQ(s.fileReads(), 3u);
    clock.addedNs += 2'000'000'001;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("a", "k", ""), "2");
    EXPECT_EQ(s.fileReads(), 4u);

    // The store's own write needs no reading of what it wrote until the check.
    clock.addedNs = 0;
    ASSERT_TRUE(s.WriteSetting("a", "k", "3"));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("a", "k", ""), "3");
    // The count stays at 4: the store already knows what it wrote. The move of the clock below
    // then brings the one check, making 5.
    EXPECT_EQ(s.fileReads(), 4u);
    clock.addedNs += 2'000'000'001;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.ReadSetting("a", "k", ""), "3");
    EXPECT_EQ(s.fileReads(), 5u);
}

TEST_F(StoreTest, LookupsAgreeWithAPlainModelThroughWritesAndRemovals) {
    // A seeded mix of writes, removals and reads under names of mixed case, in a file that
    // names sections twice and repeats keys, checked against a map of folded names.
    spit(path, "[S0]\nk0=a\n; note\n[s1]\nK1=b\n[s0]\nk2=c\nx=1\nX=2\n\n");
    // Keys are "section|key" in lower case, and the two stretches of s0 are merged. The file's x
    // lines are left out, because the names drawn below run from s0 to s4 and k0 to k5 and never
    // ask for them.
    std::map<std::string, std::string> model = {{"s0|k0", "a"}, {"s1|k1", "b"}, {"s0|k2", "c"}};
    auto fold = [](std::string s) {
        // The cast to unsigned char matters where char is signed: std::tolower is undefined for
        // negative values other than EOF.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // A fixed seed, so that the same build repeats the same steps and a failure can be followed
    // again.
    const unsigned seed = 20261218;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Turns each letter to upper case about half the time; digits are not affected. Every call may
    // spell the same name differently, and all spellings must lead to one setting.
    auto spell = [&](std::string name) {
        for (char& c : name)
            if (pick(2)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    IniStore s(path);
    for (int step = 0; step < 400; ++step) {
        const std::string section = "s" + std::to_string(pick(5));
        const std::string key = "k" + std::to_string(pick(6));
        const std::string id = fold(section) + "|" + fold(key);
        // Of eight equally likely draws, one deletes a key, one may delete a section and six
        // write. A section goes in a quarter of its draws, about one step in 32, so the file has
        // time to fill up; the other three quarters do nothing.
        switch (pick(8)) {
            case 0:
                // The key may well be absent already, and the call must report success even so, as
                // the model's erase also does nothing then.
                ASSERT_TRUE(s.DeleteSetting(spell(section), spell(key)));
                model.erase(id);
                break;
            case 1:
                if (pick(4) == 0) {
                    ASSERT_TRUE(s.DeleteSection(spell(section)));
                    // The bar is part of the prefix, so the match ends exactly at the end of the
                    // section name. Since the file opens s0 twice, deleting it must remove the
                    // keys of both stretches.
                    std::erase_if(model, [&](const auto& kv) {
                        return kv.first.starts_with(fold(section) + "|");
                    });
                }
                break;
            default: {
                // Each step writes a value of its own, so an outdated value left in the cache or
                // the file cannot pass for the right one.
                const std::string value = "v" + std::to_string(step);
                ASSERT_TRUE(s.WriteSetting(spell(section), spell(key), value));
                model[id] = value;
            }
        }
        // Every name reads as the model says, from this store and from a fresh one.
        if (step % 40 == 39 || step < 10) {
            // Checked after each of the first ten steps, while the doubled sections are most
            // likely still there, and then after steps 39, 79 and so on up to 399. The long-lived
            // store tests the cache kept up through its own writes; the fresh one tests what is
            // really in the file. All 30 names are asked for, so one that should be absent is
            // noticed too.
            IniStore fresh(path);
            for (int si = 0; si < 5; ++si)
                for (int ki = 0; ki < 6; ++ki) {
                    const std::string sec = "s" + std::to_string(si), k = "k" + std::to_string(ki);
                    const auto it = model.find(sec + "|" + k);
                    const std::string expected = it == model.end() ? "<absent>" : it->second;
                    ASSERT_EQ(s.ReadSetting(spell(sec), spell(k), "<absent>"), expected)
                        << "step " << step << " " << sec << " " << k;
                    ASSERT_EQ(fresh.ReadSetting(sec, k, "<absent>"), expected)
                        << "step " << step << " " << sec << " " << k;
                }
        }
    }
}
