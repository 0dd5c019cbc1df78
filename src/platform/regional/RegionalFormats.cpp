/*
 * Turns the C locale's strftime formats into Windows-style pictures and lays the user's own
 * changes over them. Unless the formats are handed in, construction calls fromCLocale(), which
 * feeds the locale's strings through fromLocaleData() and pictureFromStrftime() and keeps the
 * result in locale_. From then on the pictures and the decimal separator are looked up by value():
 * first in sessionOnly_, then in store_, last in locale_. A setter goes through set(), which puts
 * the new picture in place before notify() runs, so a subscriber that reads the formats back gets
 * the new one.
 */
#include "platform/regional/RegionalFormats.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tolvane::platform {

namespace {

// These names are the format of the user's file: after a rename, values already stored under the
// old name would no longer be found. The long date and the decimal separator are read from the
// file but have no setter here.
constexpr const char* kSection = "formats";
constexpr const char* kShortDate = "shortDate";
constexpr const char* kLongDate = "longDate";
constexpr const char* kTime = "time";
constexpr const char* kDecimal = "decimalSeparator";

// The values stand in the order of the fields of Formats. fromLocaleData() and fromCLocale() start
// from them and replace only what the locale supplies, so the rest keeps a usable value.
RegionalFormats::Formats cLocaleFormats() {
    return {"dd/MM/yyyy", "dddd, dd MMMM yyyy", "HH:mm:ss", '.', "AM", "PM"};
}

// Plain ranges, unlike isalpha(), do not depend on the locale. The bytes of a non-ASCII UTF-8
// character count as no letter, so such text stays unquoted.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Literal text of a picture: bare, unless it holds a letter (which could be a picture letter)
// or a quote; then all of it in quotes, a quote inside doubled.
void appendLiteral(std::string& out, const std::string& text) {
    // A separator such as "/" stays bare, while " de " comes out in quotes, blanks included, since
    // its d would otherwise read as the day.
    const bool needsQuotes =
        std::any_of(text.begin(), text.end(), [](char c) { return isAsciiLetter(c) || c == '\''; });
    if (!needsQuotes) {
        out += text;
        return;
    }
    out += '\'';
    // For example, o'clock becomes 'o''clock'.
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    out += '\'';
}

// The picture of one strftime conversion; unpadded for the "-" and "_" flags.
std::string conversion(char c, bool unpadded) {
    // The space-padded conversions e, k and l take the one-letter picture whatever the flag, and
    // combined ones such as D or r expand to a whole picture. An empty result tells the caller to
    // drop the conversion.
    switch (c) {
        case 'd':
            return unpadded ? "d" : "dd";
        case 'e':
            return "d";
        case 'm':
            return unpadded ? "M" : "MM";
        case 'y':
        case 'g':
            return "yy";
        case 'Y':
        case 'G':
            return "yyyy";
        case 'b':
        case 'h':
            return "MMM";
        case 'B':
            return "MMMM";
        case 'a':
            return "ddd";
        case 'A':
            return "dddd";
        case 'H':
            return unpadded ? "H" : "HH";
        case 'k':
            return "H";
        case 'I':
            return unpadded ? "h" : "hh";
        case 'l':
            return "h";
        case 'M':
            return unpadded ? "m" : "mm";
        case 'S':
            return unpadded ? "s" : "ss";
        case 'p':
        case 'P':
            return "tt";
        case 'D':
            return "MM/dd/yy";
        case 'F':
            return "yyyy-MM-dd";
        case 'T':
        case 'X':
            return "HH:mm:ss";
        case 'R':
            return "HH:mm";
        case 'r':
            return "hh:mm:ss tt";
        default:
            return {};  // no picture for it (%Z, %z, %j, %U, %x, %c ...)
    }
}

// Blanks within a quoted literal at either end survive, because the quote is then the outermost
// character.
std::string trimBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// "yy" standing alone (outside quotes) becomes "yyyy".
std::string fourDigitYear(const std::string& picture) {
    std::string out;
    bool quoted = false;
    // The step is left to the body, because a run of y is consumed as a whole.
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        // A doubled quote within quoted text flips the state twice and so leaves it as it was.
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 'y') {
            std::size_t j = i;
            while (j < picture.size() && picture[j] == 'y') ++j;
            // Only a run of exactly two grows: "dd/MM/yy" becomes "dd/MM/yyyy", while a run of
            // four is copied as it is.
            out += (j - i == 2) ? std::string("yyyy") : picture.substr(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Which of day, month and year comes first outside quotes: 'd', 'M' or 'y' (0 if none).
char firstField(const std::string& picture) {
    // Quoted text has to be passed over, or the d of a literal 'de' would count as the day.
    bool quoted = false;
    for (char c : picture) {
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == 'd' || c == 'M' || c == 'y')) return c;
    }
    return 0;
}

// The locale that a category follows: LC_ALL, else LC_<category>, else LANG.
std::string localeName(const char* category) {
    // A variable that is set but empty counts as not set. With LC_ALL empty, LC_TIME=de_DE.UTF-8
    // and LANG=en_US.UTF-8, the time category follows de_DE.UTF-8.
    for (const char* var : {"LC_ALL", category, "LANG"})
        if (const char* v = std::getenv(var); v && v[0]) return v;
    return "C";
}

bool isCLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

// Plain text gathers in literal and is written only when a conversion with a picture follows or
// the format ends, so that neighbouring pieces are quoted as one. "%d de %B de %Y" gives "dd' de
// 'MMMM' de 'yyyy".
std::string RegionalFormats::pictureFromStrftime(const std::string& format) {
    std::string out, literal;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        // A lone % at the very end has no conversion letter and is dropped.
        if (++i >= format.size()) break;
        bool unpadded = false;
        while (i < format.size() &&
               std::string_view("_-0^#").find(format[i]) != std::string_view::npos) {
            // "%-d" thus gives "d" instead of "dd"; the other flags are skipped without effect.
            unpadded |= format[i] == '-' || format[i] == '_';
            ++i;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;  // width
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;   // alternative forms
        if (i >= format.size()) break;
        const char c = format[i];
        if (c == '%' || c == 'n' || c == 't') {
            literal += c == '%' ? '%' : ' ';
            continue;
        }
        const std::string picture = conversion(c, unpadded);
        // The literal is kept, so the text on both sides of a dropped conversion joins up. In
        // "%H:%M:%S %Z" only the blank is left over at the end, and the final trim removes it:
        // "HH:mm:ss".
        if (picture.empty()) continue;
        appendLiteral(out, literal);
        literal.clear();
        out += picture;
    }
    appendLiteral(out, literal);
    return trimBlanks(out);
}

// Each argument is judged by itself: one that yields nothing usable leaves the default of its
// field and does not affect the others.
RegionalFormats::Formats RegionalFormats::fromLocaleData(const std::string& dateFormat,
                                                         const std::string& timeFormat,
                                                         const std::string& radix,
                                                         const std::string& am,
                                                         const std::string& pm) {
    Formats f = cLocaleFormats();
    // A date format without day, month or year, such as a bare "%x", leaves both the short and the
    // long default in place.
    if (const std::string shortDate = fourDigitYear(pictureFromStrftime(dateFormat));
        firstField(shortDate) != 0) {
        f.shortDate = shortDate;
        // "%m/%d/%y" has become "MM/dd/yyyy" here; its first field is M, so the long date is
        // "dddd, MMMM d, yyyy".
        switch (firstField(shortDate)) {
            case 'M':
                f.longDate = "dddd, MMMM d, yyyy";
                break;
            case 'y':
                f.longDate = "dddd, yyyy MMMM d";
                break;
            default:
                f.longDate = "dddd, d MMMM yyyy";
                break;
        }
    }
    if (std::string time = pictureFromStrftime(timeFormat); !time.empty()) f.time = time;
    // The field holds a single char, so a separator of several bytes in UTF-8 is passed over.
    if (radix.size() == 1) f.decimalSeparator = radix[0];
    if (!am.empty()) f.am = am;
    if (!pm.empty()) f.pm = pm;
    return f;
}

RegionalFormats::Formats RegionalFormats::fromCLocale() {
    const std::string timeLocale = localeName("LC_TIME");
    const std::string numericLocale = localeName("LC_NUMERIC");
    Formats f = cLocaleFormats();
    if (!isCLocale(timeLocale)) {
        // newlocale() builds a separate object and leaves the process's own locale alone. It
        // returns null for a locale that is not installed, and the default formats then stay.
        if (locale_t loc = newlocale(LC_TIME_MASK, timeLocale.c_str(), nullptr)) {
            // The strings belong to loc, so they must be copied into f before freelocale(). The
            // "." only fills the argument, since loc was made for the time category; the numeric
            // locale decides below.
            f = fromLocaleData(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), ".",
                               nl_langinfo_l(AM_STR, loc), nl_langinfo_l(PM_STR, loc));
            freelocale(loc);
        }
    }
    if (!isCLocale(numericLocale)) {
        if (locale_t loc = newlocale(LC_NUMERIC_MASK, numericLocale.c_str(), nullptr)) {
            const std::string radix = nl_langinfo_l(RADIXCHAR, loc);
            if (radix.size() == 1) f.decimalSeparator = radix[0];
            freelocale(loc);
        }
    }
    return f;
}

std::string RegionalFormats::defaultPath() {
    return IniStore::configDir() + "/regional.ini";
}

RegionalFormats::RegionalFormats(std::string path)
    : RegionalFormats(std::move(path), fromCLocale()) {}

RegionalFormats::RegionalFormats(std::string path, Formats localeFormats)
    : store_(std::move(path)), locale_(std::move(localeFormats)) {}

// The session's value comes first because the file may still hold an older one that could not be
// overwritten.
std::string RegionalFormats::value(const char* key, const std::string& fallback) const {
    if (auto it = sessionOnly_.find(key); it != sessionOnly_.end()) return it->second;
    std::string v = store_.ReadSetting(kSection, key, fallback);
    return v.empty() ? fallback : v;  // an empty picture is no format
}

std::string RegionalFormats::shortDate() const {
    return value(kShortDate, locale_.shortDate);
}
std::string RegionalFormats::longDate() const {
    return value(kLongDate, locale_.longDate);
}
std::string RegionalFormats::timeFormat() const {
    return value(kTime, locale_.time);
}

char RegionalFormats::decimalSeparator() const {
    const std::string v = value(kDecimal, std::string(1, locale_.decimalSeparator));
    // A stored text of more than one char cannot be a separator, so the locale's is used.
    return v.size() == 1 ? v[0] : locale_.decimalSeparator;
}

FormatLocale RegionalFormats::formatLocale() const {
    FormatLocale l;
    l.shortDate = shortDate();
    l.longDate = longDate();
    l.time = timeFormat();
    l.decimalSeparator = decimalSeparator();
    // The AM and PM texts have no key in the file and come straight from the locale.
    l.am = locale_.am;
    l.pm = locale_.pm;
    return l;
}

bool RegionalFormats::setShortDate(const std::string& picture) {
    return set(kShortDate, picture);
}
bool RegionalFormats::setTimeFormat(const std::string& picture) {
    return set(kTime, picture);
}

bool RegionalFormats::set(const char* key, const std::string& picture) {
    if (picture.empty()) return false;
    const bool persisted = store_.WriteSetting(kSection, key, picture);
    // An earlier failed write may have left an entry in sessionOnly_; unless it is erased, value()
    // would go on returning it instead of the picture just stored.
    if (persisted)
        sessionOnly_.erase(key);
    else
        sessionOnly_[key] = picture;
    notify();
    return persisted;
}

int RegionalFormats::subscribe(std::function<void()> onChange) {
    // The ids count up from 1 and are the keys of the map, so subscribers are told in the order in
    // which they subscribed.
    const int id = nextId_++;
    subscribers_.emplace(id, std::move(onChange));
    return id;
}

void RegionalFormats::unsubscribe(int id) {
    // An id that is not, or no longer, subscribed is ignored.
    subscribers_.erase(id);
}

void RegionalFormats::notify() {
    // A subscriber may subscribe or unsubscribe while it is told: tell the ones present now
    // that are still subscribed when their turn comes.
    std::vector<int> ids;
    // The ids are collected first because a callback that erases the current entry would
    // invalidate an iterator running over the map itself.
    for (const auto& [id, fn] : subscribers_) ids.push_back(id);
    for (int id : ids)
        if (auto it = subscribers_.find(id); it != subscribers_.end()) {
            auto fn = it->second;  // a copy: the subscriber may unsubscribe itself
            fn();
        }
}

}  // namespace tolvane::platform
