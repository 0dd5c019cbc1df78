/*
 * Follows regional formats from their source to their users: strftime patterns become date and
 * time pictures, locale data become a full set of formats, and a RegionalFormats object lays the
 * values of an ini file over such a set. The set passed to the constructor answers for what the
 * file leaves unset or empty. A setter changes the value in memory, tries to save it and calls the
 * subscribers. The tests that touch the file work in a temporary folder, and those that read the
 * process locale first clear the locale variables.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/regional/RegionalFormats.h"
#include "platform/settings/IniStore.h"

using namespace tolvane;
using namespace tolvane::platform;
namespace fs = std::filesystem;

namespace {

// Gives a test its own folder and the path of an ini file in it that does not exist yet, so a test
// starts with no stored formats.
class RegionalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* base = std::getenv("XDG_CONFIG_HOME");
        std::string templ = std::string(base ? base : "/tmp") + "/regional-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and templ
        // holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        path = dir + "/regional.ini";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Differs from the C locale's formats in the short date, long date and separator, so a value
    // that came from there by mistake would show.
    static RegionalFormats::Formats german() {
        return {"dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", ',', "AM", "PM"};
    }

    std::string dir;
    std::string path;
};

// Sets locale variables for one test and restores them.
class LocaleEnv {
  public:
    // The old values are copied into strings because the pointer from getenv need not survive
    // later changes to the environment. All four variables are cleared since LC_ALL and the LC_
    // ones take precedence over LANG; a leftover would hide the LANG a test sets.
    LocaleEnv() {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    ~LocaleEnv() {
        // An empty optional means the variable was not set, which is not the same as set to empty,
        // so it is removed again and not set to "".
        for (std::size_t i = 0; i < saved_.size(); ++i)
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
    }

  private:
    // saved_ is filled in this order and read back by the same index.
    static constexpr const char* kVars[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(RegionalPictures, StrftimeFormatsBecomeWindowsStylePictures) {
    // Literal text with letters is quoted together with its spaces, so "%d de %B" gives dd' de
    // 'MMMM, and an apostrophe inside is doubled. Plain punctuation and the UTF-8 date signs stay
    // bare. The E and O modifiers are dropped, and a field without a picture disappears: "%j%%"
    // leaves "%", and %Z takes the space before it along. One expected string is split before "dd"
    // because the d's would otherwise be read as part of the hex escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%d/%m/%Y", "dd/MM/yyyy"},
        {"%m/%d/%y", "MM/dd/yy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%F", "yyyy-MM-dd"},
        {"%D", "MM/dd/yy"},
        {"%-d/%-m/%Y", "d/M/yyyy"},
        {"%e.%m.%Y", "d.MM.yyyy"},
        {"%a %d %b %Y", "ddd dd MMM yyyy"},
        {"%A, %B %d, %Y", "dddd, MMMM dd, yyyy"},
        {"%Ey/%Om/%Od", "yy/MM/dd"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5",
         "yyyy\xe5\xb9\xb4MM\xe6\x9c\x88"
         "dd\xe6\x97\xa5"},
        {"%d de %B de %Y", "dd' de 'MMMM' de 'yyyy"},
        {"l'an %Y", "'l''an 'yyyy"},
        {"%H:%M:%S", "HH:mm:ss"},
        {"%T", "HH:mm:ss"},
        {"%r", "hh:mm:ss tt"},
        {"%I:%M:%S %p", "hh:mm:ss tt"},
        {"%l:%M %P", "h:mm tt"},
        {"%k.%M", "H.mm"},
        {"%H h %M", "HH' h 'mm"},
        {"%H:%M:%S %Z", "HH:mm:ss"},  // no picture for the zone name
        {"%j%%", "%"},
        {"", ""},
    };
    for (const auto& [fmt, picture] : cases)
        EXPECT_EQ(RegionalFormats::pictureFromStrftime(fmt), picture) << fmt;
}

TEST(RegionalPictures, LocaleDataGiveAFourDigitYearAndALongDateInTheSameOrder) {
    struct Case {
        const char *dateFmt, *timeFmt, *radix;
        RegionalFormats::Formats expected;
    };
    // A two-digit year is widened, so "%d/%m/%y" gives dd/MM/yyyy. The long date is not given by
    // the locale data but follows the short date's order: day first gives "d MMMM yyyy", month
    // first "MMMM d, yyyy", year first "yyyy MMMM d".
    const std::vector<Case> cases = {
        // en_GB, en_US, de_DE, sv_SE as glibc describes them.
        {"%d/%m/%y", "%T", ".", {"dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", '.', "AM", "PM"}},
        {"%m/%d/%Y",
         "%r",
         ".",
         {"MM/dd/yyyy", "dddd, MMMM d, yyyy", "hh:mm:ss tt", '.', "AM", "PM"}},
        {"%d.%m.%Y", "%T", ",", {"dd.MM.yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", ',', "AM", "PM"}},
        {"%Y-%m-%d",
         "%H:%M:%S",
         ",",
         {"yyyy-MM-dd", "dddd, yyyy MMMM d", "HH:mm:ss", ',', "AM", "PM"}},
        // Nothing usable: the C locale's formats; a radix of more than one byte is not taken.
        {"%Z", "", "\xd9\xab", {"dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH:mm:ss", '.', "AM", "PM"}},
    };
    // The two empty arguments are the locale's morning and afternoon texts; left empty, they
    // become "AM" and "PM".
    for (const auto& c : cases)
        EXPECT_EQ(RegionalFormats::fromLocaleData(c.dateFmt, c.timeFmt, c.radix, "", ""),
                  c.expected)
            << c.dateFmt;
    EXPECT_EQ(RegionalFormats::fromLocaleData("%d/%m/%Y", "%r", ".", "vorm.", "nachm.").am,
              "vorm.");
}

TEST(RegionalPictures, TheCLocaleGivesTheDocumentedFormats) {
    const RegionalFormats::Formats expected{
        "dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH:mm:ss", '.', "AM", "PM"};
    // A name the system does not know must end in the same formats as the C locale, not in an
    // error or in empty pictures.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "no_SUCH.locale"}) {
        // Built anew in each round, so the LANG set below is undone before the next name is tried.
        LocaleEnv env;
        setenv("LANG", name, 1);
        EXPECT_EQ(RegionalFormats::fromCLocale(), expected) << name;
    }
    LocaleEnv env;  // nothing set at all
    EXPECT_EQ(RegionalFormats::fromCLocale(), expected);
}

TEST_F(RegionalTest, UnsetFormatsFollowTheLocaleAndReadingWritesNothing) {
    RegionalFormats r(path, german());
    EXPECT_EQ(r.shortDate(), "dd.MM.yyyy");
    EXPECT_EQ(r.longDate(), "dddd, d MMMM yyyy");
    EXPECT_EQ(r.timeFormat(), "HH:mm:ss");
    EXPECT_EQ(r.decimalSeparator(), ',');
    // The bundled form must agree with the single getters, since callers may format with either.
    const FormatLocale l = r.formatLocale();
    EXPECT_EQ(l.shortDate, "dd.MM.yyyy");
    EXPECT_EQ(l.decimalSeparator, ',');
    // Neither the constructor nor a getter may create the file; otherwise the locale's values
    // would be frozen as if the user had chosen them.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RegionalTest, ChangesArePersistedAndAnnounced) {
    RegionalFormats r(path, german());
    int calls = 0;
    std::string seen;
    // The callback reads the object it is being told about, so a setter has to store the value
    // before it calls subscribers.
    const int id = r.subscribe([&] {
        ++calls;
        seen = r.shortDate() + " " + r.timeFormat();
    });
    EXPECT_TRUE(r.setShortDate("dd-MMM-yyyy"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "dd-MMM-yyyy HH:mm:ss");  // the subscriber sees the new value
    // The same time format as the locale's already gives still counts as a set: it succeeds and
    // raises calls from 1 to 2.
    EXPECT_TRUE(r.setTimeFormat("HH:mm:ss"));
    EXPECT_EQ(calls, 2);

    // A later run (or another process) reads them from the file; the rest still follows the locale.
    RegionalFormats later(path, german());
    EXPECT_EQ(later.shortDate(), "dd-MMM-yyyy");
    EXPECT_EQ(later.timeFormat(), "HH:mm:ss");
    EXPECT_EQ(later.longDate(), "dddd, d MMMM yyyy");
    // Reads through the plain store to pin the section and key under which the value is kept.
    EXPECT_EQ(IniStore(path).ReadSetting("formats", "shortdate", ""), "dd-MMM-yyyy");

    // From here on calls must stay at 2, although the next change succeeds.
    r.unsubscribe(id);
    EXPECT_TRUE(r.setShortDate("yyyy-MM-dd"));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(r.setShortDate(""));  // no format at all is refused
    EXPECT_EQ(r.shortDate(), "yyyy-MM-dd");
}

TEST_F(RegionalTest, EverySubscriberIsToldAndMayLeaveWhileBeingTold) {
    RegionalFormats r(path, german());
    std::vector<int> told;
    int second = 0;
    r.subscribe([&] { told.push_back(1); });
    // Captured by reference because the id is assigned only after subscribe() returns, when the
    // lambda already exists.
    second = r.subscribe([&] {
        told.push_back(2);
        r.unsubscribe(second);  // a window that closes on the change
    });
    r.subscribe([&] { told.push_back(3); });
    r.setTimeFormat("H:mm:ss");
    // Subscriber 2 removes itself in the middle of the round, and 3 must still be reached; a loop
    // upset by the removal could skip it. The next change then tells 1 and 3.
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    told.clear();
    r.setTimeFormat("HH:mm:ss");
    EXPECT_EQ(told, (std::vector<int>{1, 3}));
}

TEST_F(RegionalTest, AChangeTheFileCannotTakeStillHoldsForThisRun) {
    // A plain file as parent makes the write fail for root too, which permission bits would not.
    std::ofstream(dir + "/blocker") << "x";  // a file where the folder should be
    RegionalFormats r(dir + "/blocker/regional.ini", german());
    int calls = 0;
    r.subscribe([&] { ++calls; });
    testing::internal::CaptureStderr();
    // False here means not saved, unlike the refusal of an empty picture, where the old value
    // stays.
    EXPECT_FALSE(r.setShortDate("dd-MMM-yyyy"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_EQ(r.shortDate(), "dd-MMM-yyyy");
    EXPECT_EQ(calls, 1);
}

TEST_F(RegionalTest, AHandEditedFileIsRead) {
    std::ofstream(path) << "[formats]\nlongDate=d MMMM yyyy\ndecimalSeparator=,\ntime=\n";
    // The fallback has another long date and separator than the file, so the checks can tell which
    // source answered.
    RegionalFormats r(
        path, RegionalFormats::Formats{"dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH:mm:ss", '.'});
    EXPECT_EQ(r.longDate(), "d MMMM yyyy");
    EXPECT_EQ(r.decimalSeparator(), ',');
    EXPECT_EQ(r.timeFormat(), "HH:mm:ss");  // an empty picture is no format: the locale's stands
}

TEST(RegionalPaths, BesideTheSettings) {
    // Compared with configDir() and not with a fixed path, as the folder depends on the
    // environment.
    EXPECT_EQ(RegionalFormats::defaultPath(), IniStore::configDir() + "/regional.ini");
}
