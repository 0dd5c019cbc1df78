/*
 * Turns typed text into date values and date values into text. Reading goes from tokenize to
 * extractTime, which takes the time out of the token list, and then to readDate for what remains;
 * text that does not fit gives no value. Writing knows two pattern languages: format splits a
 * case-insensitive pattern into tokens first, while the locale's own pictures are case-sensitive
 * and are written directly by pictureFromCivil. Some format tokens hand over to those pictures.
 * Apart from constant name tables nothing is shared between calls.
 */
#include "core/DateText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace tolvane {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbrevs = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first, so a weekday number of 1 to 7 is used as an index after subtracting 1. Month
// numbers are used in the same way.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbrevs = {"Sun", "Mon", "Tue", "Wed",
                                                    "Thu", "Fri", "Sat"};

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can have.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Four is a minimum width: year 100 becomes "0100", and a longer number is not cut.
std::string fourDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct Tok {
    // Num keeps its digits as text as well as its value, because later steps judge a number by its
    // length: "24" is a short year, "0024" is not.
    enum Kind { Num, Word, Sep, Colon } kind;
    std::string text;  // digits, or the lower-case word, or the separator
    int value = 0;     // for Num
};

// Splits the text into numbers, words, colons and separators. A character outside these groups
// fails the whole text, and out may then hold a partial list.
bool tokenize(std::string_view s, std::vector<Tok>& out) {
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (isDigit(c)) {
            std::size_t j = i;
            while (j < s.size() && isDigit(s[j])) ++j;
            // Nine digits are at most 999999999, which fits a 32-bit int, so std::stoi below
            // cannot overflow.
            if (j - i > 9) return false;
            const std::string digits(s.substr(i, j - i));
            out.push_back({Tok::Num, digits, std::stoi(digits)});
            i = j;
        } else if (isAlpha(c)) {
            std::string w;
            while (i < s.size() && isAlpha(s[i])) w.push_back(lower(s[i++]));
            out.push_back({Tok::Word, w});
        } else if (c == ':') {
            out.push_back({Tok::Colon, ":"});
            ++i;
        } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ' || c == '\t') {
            const char sep = c == '\t' ? ' ' : c;
            // A run of blanks becomes one token, so later code needs to step over one blank at
            // most. Other separators are kept singly: " / " gives three tokens.
            if (!(sep == ' ' && !out.empty() && out.back().kind == Tok::Sep &&
                  out.back().text == " "))
                out.push_back({Tok::Sep, std::string(1, sep)});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool isBlank(const Tok& t) {
    return t.kind == Tok::Sep && t.text == " ";
}

// Accepts the full name or its first three letters, plus "sept". The word must already be in lower
// case; 0 means it is no month.
int monthFromWord(const std::string& w) {
    for (int m = 0; m < 12; ++m) {
        std::string full = kMonths[m];
        for (char& c : full) c = lower(c);
        if (w == full || w == full.substr(0, 3)) return m + 1;
    }
    return w == "sept" ? 9 : 0;
}

// 1 for AM, 2 for PM, 0 for anything else.
int ampmFromWord(const std::string& w) {
    if (w == "am" || w == "a") return 1;
    if (w == "pm" || w == "p") return 2;
    return 0;
}

enum class Order { DMY, MDY, YMD };

// Finds the user's date order from where d, M and y first appear in the picture. "dd/MM/yyyy" has
// them at 0, 3 and 6 and gives DMY. A picture lacking the day or month ends as MDY unless a year
// leads it.
Order orderOf(std::string_view picture) {
    int d = -1, m = -1, y = -1;
    bool quoted = false;
    for (int i = 0; i < static_cast<int>(picture.size()); ++i) {
        const char c = picture[i];
        // Letters inside quotes are literal text and must not count. A doubled quote flips the
        // flag twice and so leaves it as it was.
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == 'd' && d < 0) d = i;
        if (c == 'M' && m < 0) m = i;
        if ((c == 'y' || c == 'Y') && y < 0) y = i;
    }
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return Order::YMD;
    if (d >= 0 && m >= 0 && d < m) return Order::DMY;
    return Order::MDY;
}

// The number of digits decides, not the value: "24" is expanded to a full year, while "0024" stays
// 24 and is later refused by validDate.
int yearFrom(const Tok& t) {
    if (t.text.size() <= 2) return expandTwoDigitYear(t.value);
    return t.value;
}

// The month is checked before daysInMonth is called, so that function gets a month from 1 to 12
// here.
bool validDate(int y, int m, int d) {
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// True for a number that cannot be a day or month, either by its length, as in "2024", or by its
// value, as in "45".
bool clearYear(const Tok& t) {
    return t.text.size() > 2 || t.value > 31;
}

struct Ymd {
    int y = 0, m = 0, d = 0;
};

// Expects the time group and outer blanks to be gone already. It sets out only when it returns
// true.
bool readDate(const std::vector<Tok>& toks, const DateReadOptions& opts, Ymd& out) {
    std::vector<Tok> items;
    for (std::size_t i = 0; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        // A colon still here belongs to no time group that extractTime could read.
        if (t.kind == Tok::Colon) return false;
        if (t.kind == Tok::Sep) {
            // Separators only between items.
            if (items.empty() || i + 1 == toks.size()) return false;
            continue;
        }
        // Neighbours without a separator must differ in kind, so "3Jan2024" is accepted.
        if (i > 0 && toks[i - 1].kind != Tok::Sep && toks[i - 1].kind == t.kind) return false;
        items.push_back(t);
    }
    std::vector<Tok> nums;
    int month = 0;
    for (const Tok& t : items) {
        if (t.kind == Tok::Word) {
            // A second word is refused even if it names the same month.
            if (month != 0) return false;
            month = monthFromWord(t.text);
            if (month == 0) return false;
        } else {
            nums.push_back(t);
        }
    }
    if (nums.empty() || nums.size() > 3) return false;
    // Run-together dates such as "20240103" are refused here, since no part of a date has more
    // than four digits.
    for (const Tok& n : nums)
        if (n.text.size() > 4) return false;

    if (month != 0) {
        // The day starts as 1, so a month with just a year, such as "Mar 2024", means the first of
        // that month.
        Ymd r{0, month, 1};
        if (nums.size() == 3) return false;
        if (nums.size() == 2) {
            // The first number is taken as the day unless it alone is clearly a year: "2024 Mar 5"
            // and "5 Mar 2024" give the same date.
            const bool firstIsYear = clearYear(nums[0]) && !clearYear(nums[1]);
            r.d = firstIsYear ? nums[1].value : nums[0].value;
            r.y = yearFrom(firstIsYear ? nums[0] : nums[1]);
        } else if (clearYear(nums[0])) {
            r.y = yearFrom(nums[0]);
        } else {
            // A day and month without a year need the caller's current year; 0 means none was
            // supplied.
            if (opts.currentYear == 0) return false;
            r.y = opts.currentYear;
            r.d = nums[0].value;
        }
        if (!validDate(r.y, r.m, r.d)) return false;
        out = r;
        return true;
    }

    // One number without a month name is too little to tell a date from.
    if (nums.size() == 1) return false;
    const Order order = orderOf(opts.shortDate);
    // Candidate readings go in here in order of preference, and the first that is a real date
    // wins.
    std::vector<Ymd> tries;
    if (nums.size() == 3) {
        const int a = nums[0].value, b = nums[1].value, c = nums[2].value;
        // A leading number that is clearly a year fixes the order as year, month, day. There is no
        // swapped second try, so "2024/13/5" fails.
        if (nums[0].text.size() > 2 || a > 31) {
            tries.push_back({yearFrom(nums[0]), b, c});
        } else if (order == Order::YMD) {
            tries.push_back({yearFrom(nums[0]), b, c});
            tries.push_back({yearFrom(nums[0]), c, b});
        } else if (order == Order::DMY) {
            // The user's order is tried first, then day and month are swapped. With DMY,
            // "3/14/2024" fails as month 14 and is then read as 14 March.
            tries.push_back({yearFrom(nums[2]), b, a});
            tries.push_back({yearFrom(nums[2]), a, b});
        } else {
            // The mirror case: with MDY, "25/12/2024" fails as month 25 and is then read as 25
            // December.
            tries.push_back({yearFrom(nums[2]), a, b});
            tries.push_back({yearFrom(nums[2]), b, a});
        }
    } else {  // two numbers: day and month of the current year, or month and year
        const int a = nums[0].value, b = nums[1].value;
        // One clear year beside a small number is a month and year, so "3/2024" is 1 March 2024.
        if (clearYear(nums[1]) && !clearYear(nums[0])) {
            tries.push_back({yearFrom(nums[1]), a, 1});
        } else if (clearYear(nums[0]) && !clearYear(nums[1])) {
            tries.push_back({yearFrom(nums[0]), b, 1});
        } else if (opts.currentYear != 0) {
            // Both numbers are read as day and month in the user's order, with YMD treated as
            // month first. Without a current year the list stays empty and the text is refused.
            const int y = opts.currentYear;
            if (order == Order::DMY) {
                tries.push_back({y, b, a});
                tries.push_back({y, a, b});
            } else {
                tries.push_back({y, a, b});
                tries.push_back({y, b, a});
            }
        }
    }
    for (const Ymd& t : tries) {
        if (validDate(t.y, t.m, t.d)) {
            out = t;
            return true;
        }
    }
    return false;
}

struct Hms {
    int h = 0, m = 0, s = 0;
};

// Finds and removes the time group from toks; false if a time group is malformed.
bool extractTime(std::vector<Tok>& toks, bool& found, Hms& out) {
    // The return value tells whether the text is acceptable, and found tells whether it held a
    // time. Text without a time returns true with found still false.
    found = false;
    // A start equal to the token count means that no time has been located yet.
    std::size_t start = toks.size(), end = toks.size();
    std::vector<int> parts;
    // Looks for the first number directly followed by a colon. The bound i + 1 keeps the
    // look-ahead inside the list.
    for (std::size_t i = 0; i + 1 < toks.size(); ++i) {
        if (toks[i].kind == Tok::Num && toks[i + 1].kind == Tok::Colon) {
            start = i;
            std::size_t j = i;
            parts.push_back(toks[j].value);
            // Takes further colon and number pairs until there are hours, minutes and seconds.
            while (j + 2 < toks.size() && toks[j + 1].kind == Tok::Colon &&
                   toks[j + 2].kind == Tok::Num && parts.size() < 3) {
                parts.push_back(toks[j + 2].value);
                j += 2;
            }
            // A colon left after the group means a dangling end such as "10:30:" or a fourth part
            // such as "1:2:3:4".
            if (j + 1 < toks.size() && toks[j + 1].kind == Tok::Colon) return false;
            end = j + 1;
            break;
        }
    }
    if (start == toks.size()) {
        // "3 PM": an hour with a designator and no colon.
        for (std::size_t i = 0; i < toks.size(); ++i) {
            if (toks[i].kind != Tok::Num) continue;
            std::size_t k = i + 1;
            // Accepts both "3PM" and "3 PM"; one step is enough because tokenize has merged the
            // blanks.
            if (k < toks.size() && isBlank(toks[k])) ++k;
            if (k < toks.size() && toks[k].kind == Tok::Word && ampmFromWord(toks[k].text)) {
                start = i;
                end = i + 1;
                parts.push_back(toks[i].value);
                break;
            }
        }
        if (start == toks.size()) return true;  // no time in the text
    }
    // The first part must look like an hour, so "2024:05" is refused.
    if (parts.size() < 1 || toks[start].text.size() > 2) return false;
    int ampm = 0;
    std::size_t k = end;
    if (k < toks.size() && isBlank(toks[k])) ++k;
    if (k < toks.size() && toks[k].kind == Tok::Word && ampmFromWord(toks[k].text)) {
        ampm = ampmFromWord(toks[k].text);
        // Moving the end takes the designator out together with the time; left behind, it would
        // reach readDate as an unknown month.
        end = k + 1;
    }
    Hms t{parts[0], parts.size() > 1 ? parts[1] : 0, parts.size() > 2 ? parts[2] : 0};
    if (t.m > 59 || t.s > 59) return false;
    if (ampm != 0) {
        if (t.h > 12) return false;
        // Twelve counts as zero before the PM shift, so 12 AM becomes 0, 12 PM becomes 12 and 3 PM
        // becomes 15.
        if (t.h == 12) t.h = 0;
        if (ampm == 2) t.h += 12;
    } else if (t.h > 23) {
        return false;
    }
    // After the erase, start is the index of the first token that stood behind the time.
    toks.erase(toks.begin() + static_cast<std::ptrdiff_t>(start),
               toks.begin() + static_cast<std::ptrdiff_t>(end));
    // What is left must lie on one side of the time, apart from the blank between them.
    if (start > 0 && start < toks.size()) {
        // In "1/10:30/2" a slash touches the time on both sides, so it is refused.
        if (!isBlank(toks[start - 1]) && !isBlank(toks[start])) return false;
        // Date tokens on both sides of the time cannot be read.
        bool before = false, after = false;
        // A date split by the time, as in "5 Jan 10:30 2024", is refused instead of being joined
        // together.
        for (std::size_t i = 0; i < start; ++i) before |= !isBlank(toks[i]);
        for (std::size_t i = start; i < toks.size(); ++i) after |= !isBlank(toks[i]);
        if (before && after) return false;
    }
    found = true;
    out = t;
    return true;
}

// Removes blanks only. A slash or comma at either end stays and makes readDate fail.
void trimBlanks(std::vector<Tok>& toks) {
    while (!toks.empty() && isBlank(toks.front())) toks.erase(toks.begin());
    while (!toks.empty() && isBlank(toks.back())) toks.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string ampmText(const CivilTime& c, const FormatLocale& loc) {
    return c.hour < 12 ? loc.am : loc.pm;
}

// Hours 0 and 12 both show as 12, and 13 shows as 1.
int hour12(int h) {
    return h % 12 == 0 ? 12 : h % 12;
}

// A run of the same character starting at i.
std::size_t runLength(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size() && s[j] == s[i]) ++j;
    return j - i;
}

// For format patterns, where "Mm" is one run. Pictures use runLength instead, because there M is
// the month and m the minute.
std::size_t runLengthNoCase(std::string_view s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size() && lower(s[j]) == lower(s[i])) ++j;
    return j - i;
}

// A pattern is split up completely before anything is written, because a later token can change an
// earlier one: AM/PM affects the hours, and a following second turns a month into a minute.
struct LegacyTok {
    enum Kind {
        Lit,
        DateSep,
        TimeSep,
        Day,
        DayPad,
        DayAbbr,
        DayName,
        ShortDate,
        LongDate,
        Weekday,
        Week,
        Month,
        MonthPad,
        MonthAbbr,
        MonthName,
        Minute,
        MinutePad,
        Quarter,
        DayOfYear,
        Year2,
        Year4,
        Hour,
        HourPad,
        Second,
        SecondPad,
        AmPm,
        LongTime,
        General
    } kind;
    std::string text;  // literal text, or the AM/PM designator pattern
};

// The caller must keep i within the text, since the unsigned subtraction would wrap otherwise.
bool startsWithNoCase(std::string_view s, std::size_t i, std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(s[i + k]) != lower(word[k])) return false;
    return true;
}

// Works in two passes. The first cuts the pattern into tokens and takes each "m" run as a month;
// the second turns those beside an hour or second into minutes.
std::vector<LegacyTok> tokenizeLegacy(std::string_view p) {
    std::vector<LegacyTok> out;
    // Joins neighbouring literal text into one token.
    auto lit = [&out](std::string t) {
        if (!out.empty() && out.back().kind == LegacyTok::Lit)
            out.back().text += t;
        else
            out.push_back({LegacyTok::Lit, std::move(t)});
    };
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        const char lc = lower(c);
        if (c == '"') {
            const std::size_t end = p.find('"', i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text. Then i
            // moves past the end, which stops the loop.
            const std::size_t stop = end == std::string_view::npos ? p.size() : end;
            lit(std::string(p.substr(i + 1, stop - i - 1)));
            i = stop + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash makes the next character literal; one at the very end writes nothing.
            if (i + 1 < p.size()) lit(std::string(1, p[i + 1]));
            i += 2;
            continue;
        }
        // The designators are tested before single letters, because otherwise the "m" in "am/pm"
        // would be taken as a month.
        if (startsWithNoCase(p, i, "am/pm") || startsWithNoCase(p, i, "ampm")) {
            const std::size_t n = startsWithNoCase(p, i, "ampm") ? 4 : 5;
            out.push_back({LegacyTok::AmPm, std::string(p.substr(i, n))});
            i += n;
            continue;
        }
        if (startsWithNoCase(p, i, "a/p")) {
            out.push_back({LegacyTok::AmPm, std::string(p.substr(i, 3))});
            i += 3;
            continue;
        }
        const std::size_t n = runLengthNoCase(p, i);
        using K = LegacyTok::Kind;
        // A continue in a case goes on with the next pattern position, while a break falls through
        // to the literal handling below the switch.
        switch (lc) {
            case '/':
                out.push_back({K::DateSep, {}});
                i += 1;
                continue;
            case ':':
                out.push_back({K::TimeSep, {}});
                i += 1;
                continue;
            case 'c':
                out.push_back({K::General, {}});
                i += 1;
                continue;
            case 'q':
                out.push_back({K::Quarter, {}});
                i += 1;
                continue;
            case 'd': {
                static constexpr K kinds[] = {K::Day,     K::DayPad,    K::DayAbbr,
                                              K::DayName, K::ShortDate, K::LongDate};
                // At most six letters form one token. The seventh in a longer run starts a new
                // one, here a plain day number.
                const std::size_t k = std::min<std::size_t>(n, 6);
                out.push_back({kinds[k - 1], {}});
                i += k;
                continue;
            }
            case 'w': {
                const std::size_t k = std::min<std::size_t>(n, 2);
                out.push_back({k == 1 ? K::Weekday : K::Week, {}});
                i += k;
                continue;
            }
            case 'm': {
                static constexpr K kinds[] = {K::Month, K::MonthPad, K::MonthAbbr, K::MonthName};
                const std::size_t k = std::min<std::size_t>(n, 4);
                out.push_back({kinds[k - 1], {}});
                i += k;
                continue;
            }
            case 'n': {
                const std::size_t k = std::min<std::size_t>(n, 2);
                out.push_back({k == 1 ? K::Minute : K::MinutePad, {}});
                i += k;
                continue;
            }
            case 'y': {
                // Three letters already mean the full year. With five, four are used and the last
                // becomes the day of the year.
                if (n >= 3) {
                    out.push_back({K::Year4, {}});
                    i += std::min<std::size_t>(n, 4);
                } else {
                    out.push_back({n == 1 ? K::DayOfYear : K::Year2, {}});
                    i += n;
                }
                continue;
            }
            case 'h': {
                const std::size_t k = std::min<std::size_t>(n, 2);
                out.push_back({k == 1 ? K::Hour : K::HourPad, {}});
                i += k;
                continue;
            }
            case 's': {
                const std::size_t k = std::min<std::size_t>(n, 2);
                out.push_back({k == 1 ? K::Second : K::SecondPad, {}});
                i += k;
                continue;
            }
            case 't':
                // Fewer than five letters have no meaning here and are copied as literal text.
                if (n >= 5) {
                    out.push_back({K::LongTime, {}});
                    i += 5;
                    continue;
                }
                break;
            default:
                break;
        }
        lit(std::string(1, c));
        i += 1;
    }
    // "m"/"mm" next to an hour or a second is the minute.
    auto skippable = [](const LegacyTok& t) {
        return t.kind == LegacyTok::Lit || t.kind == LegacyTok::DateSep ||
               t.kind == LegacyTok::TimeSep;
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind != LegacyTok::Month && out[i].kind != LegacyTok::MonthPad) continue;
        bool minute = false;
        // Checks the nearest real token on the left for an hour, then, if that fails, the one on
        // the right for a second. In "dd/mm hh:mm:ss" the first "mm" stays a month and the second
        // becomes the minute. The j-- > 0 form counts an unsigned index down without wrapping.
        for (std::size_t j = i; j-- > 0;) {
            if (skippable(out[j])) continue;
            minute = out[j].kind == LegacyTok::Hour || out[j].kind == LegacyTok::HourPad;
            break;
        }
        for (std::size_t j = i + 1; !minute && j < out.size(); ++j) {
            if (skippable(out[j])) continue;
            minute = out[j].kind == LegacyTok::Second || out[j].kind == LegacyTok::SecondPad;
            break;
        }
        if (minute)
            out[i].kind =
                out[i].kind == LegacyTok::Month ? LegacyTok::Minute : LegacyTok::MinutePad;
    }
    return out;
}

// "ampm" gives the locale's own texts. The slash forms give fixed English ones, with their case
// taken from the first letter of the pattern, which tokenizeLegacy never leaves empty.
std::string designator(const std::string& pattern, const CivilTime& c, const FormatLocale& loc) {
    const bool am = c.hour < 12;
    std::string p;
    for (char ch : pattern) p.push_back(lower(ch));
    if (p == "ampm") return am ? loc.am : loc.pm;
    const bool upper = std::isupper(static_cast<unsigned char>(pattern[0])) != 0;
    if (p == "a/p") return upper ? (am ? "A" : "P") : (am ? "a" : "p");
    return upper ? (am ? "AM" : "PM") : (am ? "am" : "pm");
}

// Writes a locale picture, where case matters: "h" is the 12-hour and "H" the 24-hour clock,
// whether or not the picture has a designator. The length of a run picks the form, such as number,
// padded number, short name or full name.
std::string pictureFromCivil(const CivilTime& c, std::string_view pic, const FormatLocale& loc) {
    std::string out;
    const int wd = weekdayOf(toDateValue(CivilTime{c.year, c.month, c.day}));
    for (std::size_t i = 0; i < pic.size();) {
        const char ch = pic[i];
        if (ch == '\'') {
            // 'literal', with '' for a quote inside
            std::size_t j = i + 1;
            // Copies up to the closing quote, so 'o''clock' becomes o'clock. An empty pair writes
            // nothing, and a missing closing quote takes the rest of the picture.
            for (; j < pic.size(); ++j) {
                if (pic[j] == '\'') {
                    if (j + 1 < pic.size() && pic[j + 1] == '\'') {
                        out.push_back('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                out.push_back(pic[j]);
            }
            i = j + 1;
            continue;
        }
        const std::size_t n = runLength(pic, i);
        switch (ch) {
            case 'd':
                out += n == 1   ? std::to_string(c.day)
                       : n == 2 ? twoDigits(c.day)
                       : n == 3 ? kDayAbbrevs[wd - 1]
                                : kDays[wd - 1];
                break;
            case 'M':
                out += n == 1   ? std::to_string(c.month)
                       : n == 2 ? twoDigits(c.month)
                       : n == 3 ? kMonthAbbrevs[c.month - 1]
                                : kMonths[c.month - 1];
                break;
            case 'y':
                // For 2005, "y" gives 5, "yy" gives 05, and three or more letters give 2005.
                out += n == 1   ? std::to_string(c.year % 100)
                       : n == 2 ? twoDigits(c.year % 100)
                                : fourDigits(c.year);
                break;
            case 'h':
                out += n == 1 ? std::to_string(hour12(c.hour)) : twoDigits(hour12(c.hour));
                break;
            case 'H':
                out += n == 1 ? std::to_string(c.hour) : twoDigits(c.hour);
                break;
            case 'm':
                out += n == 1 ? std::to_string(c.minute) : twoDigits(c.minute);
                break;
            case 's':
                out += n == 1 ? std::to_string(c.second) : twoDigits(c.second);
                break;
            case 't': {
                const std::string d = ampmText(c, loc);
                out += n == 1 ? d.substr(0, 1) : d;
                break;
            }
            default:
                // Separators and unknown letters are copied as they stand, the whole run at once.
                out.append(n, ch);
                break;
        }
        i += n;
    }
    return out;
}

// 30 December 1899 is the zero day that stands for "no date", so it shows just the time. It is
// tested before midnight, so midnight on that day still shows as a time and not as a date.
std::string generalFromCivil(const CivilTime& c, const FormatLocale& loc) {
    const bool dayZero = c.year == 1899 && c.month == 12 && c.day == 30;
    const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0;
    if (dayZero) return pictureFromCivil(c, loc.time, loc);
    if (midnight) return pictureFromCivil(c, loc.shortDate, loc);
    return pictureFromCivil(c, loc.shortDate, loc) + " " + pictureFromCivil(c, loc.time, loc);
}

}  // namespace

// Returns no value for text it cannot read, and does not let standard exceptions out.
std::optional<DateValue> parseDateTime(std::string_view text, const DateReadOptions& opts) {
    try {
        std::vector<Tok> toks;
        if (!tokenize(text, toks)) return std::nullopt;
        trimBlanks(toks);
        if (toks.empty()) return std::nullopt;
        bool hasTime = false;
        Hms t;
        // The time has to come out first, because readDate refuses colons.
        if (!extractTime(toks, hasTime, t)) return std::nullopt;
        // Removing the time can leave the blank that stood next to it, and readDate refuses a
        // separator at either end.
        trimBlanks(toks);
        // Text with just a time keeps this zero day, which generalDate later shows without a date.
        Ymd d{1899, 12, 30};
        if (!toks.empty()) {
            if (!readDate(toks, opts, d)) return std::nullopt;
        } else if (!hasTime) {
            return std::nullopt;
        }
        return toDateValue(CivilTime{d.y, d.m, d.d, t.h, t.m, t.s});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The throwing form of parseDateTime, for callers that treat unreadable text as an error.
DateValue readDateTime(std::string_view text, const DateReadOptions& opts) {
    const auto v = parseDateTime(text, opts);
    if (!v) throw ConversionError();
    return *v;
}

std::string format(DateValue v, std::string_view pattern, const FormatLocale& loc) {
    const CivilTime c = toCivilSeconds(v);
    const std::vector<LegacyTok> toks = tokenizeLegacy(pattern);
    bool twelveHour = false;
    // The whole pattern is searched before writing, since the designator usually follows the hour
    // it affects: 15:00 with "h AM/PM" gives "3 PM".
    for (const auto& t : toks) twelveHour |= t.kind == LegacyTok::AmPm;
    const int wd = weekdayOf(v);
    const int hour = twelveHour ? hour12(c.hour) : c.hour;
    std::string out;
    using K = LegacyTok::Kind;
    for (const auto& t : toks) {
        switch (t.kind) {
            case K::Lit:
                out += t.text;
                break;
            case K::DateSep:
                out += loc.effectiveDateSeparator();
                break;
            case K::TimeSep:
                out += loc.effectiveTimeSeparator();
                break;
            case K::Day:
                out += std::to_string(c.day);
                break;
            case K::DayPad:
                out += twoDigits(c.day);
                break;
            case K::DayAbbr:
                out += kDayAbbrevs[wd - 1];
                break;
            case K::DayName:
                out += kDays[wd - 1];
                break;
            case K::ShortDate:
                // From here the locale's picture takes over, with its own case-sensitive letters.
                out += pictureFromCivil(c, loc.shortDate, loc);
                break;
            case K::LongDate:
                out += pictureFromCivil(c, loc.longDate, loc);
                break;
            case K::Weekday:
                out += std::to_string(wd);
                break;
            case K::Week: {
                const int jan1 = weekdayOf(toDateValue(CivilTime{c.year, 1, 1}));
                // Weeks start on Sunday and the one holding 1 January is week 1. If that day is a
                // Wednesday (4) and counts as day 1, Saturday the 4th gives 6 / 7 + 1 = 1 and
                // Sunday the 5th gives 7 / 7 + 1 = 2.
                out += std::to_string((dayOfYear(v) + jan1 - 2) / 7 + 1);
                break;
            }
            case K::Month:
                out += std::to_string(c.month);
                break;
            case K::MonthPad:
                out += twoDigits(c.month);
                break;
            case K::MonthAbbr:
                out += kMonthAbbrevs[c.month - 1];
                break;
            case K::MonthName:
                out += kMonths[c.month - 1];
                break;
            case K::Minute:
                out += std::to_string(c.minute);
                break;
            case K::MinutePad:
                out += twoDigits(c.minute);
                break;
            case K::Quarter:
                // Integer division groups the months by three: May gives 4 / 3 + 1 = 2.
                out += std::to_string((c.month - 1) / 3 + 1);
                break;
            case K::DayOfYear:
                out += std::to_string(dayOfYear(v));
                break;
            case K::Year2:
                out += twoDigits(c.year % 100);
                break;
            case K::Year4:
                out += fourDigits(c.year);
                break;
            case K::Hour:
                out += std::to_string(hour);
                break;
            case K::HourPad:
                out += twoDigits(hour);
                break;
            case K::Second:
                out += std::to_string(c.second);
                break;
            case K::SecondPad:
                out += twoDigits(c.second);
                break;
            case K::AmPm:
                out += designator(t.text, c, loc);
                break;
            case K::LongTime:
                // The picture settles 12 or 24 hours by its own letters, so an AM/PM elsewhere in
                // the pattern does not change this part.
                out += pictureFromCivil(c, loc.time, loc);
                break;
            case K::General:
                out += generalFromCivil(c, loc);
                break;
        }
    }
    return out;
}

// Takes a locale-style picture, not a format pattern: here "mm" is always the minute and "MM" the
// month.
std::string formatPicture(DateValue v, std::string_view picture, const FormatLocale& loc) {
    return pictureFromCivil(toCivilSeconds(v), picture, loc);
}

std::string generalDate(DateValue v, const FormatLocale& loc) {
    return generalFromCivil(toCivilSeconds(v), loc);
}

std::string shortDate(DateValue v, const FormatLocale& loc) {
    return formatPicture(v, loc.shortDate, loc);
}
std::string longDate(DateValue v, const FormatLocale& loc) {
    return formatPicture(v, loc.longDate, loc);
}
std::string longTime(DateValue v, const FormatLocale& loc) {
    return formatPicture(v, loc.time, loc);
}

// A number outside 1 to 12 gives an empty string, so the result is never null.
const char* monthName(int m) {
    return m >= 1 && m <= 12 ? kMonths[m - 1] : "";
}
const char* monthAbbrev(int m) {
    return m >= 1 && m <= 12 ? kMonthAbbrevs[m - 1] : "";
}
// Counts from 1 for Sunday to 7 for Saturday, and gives an empty string for other numbers.
const char* dayName(int wd) {
    return wd >= 1 && wd <= 7 ? kDays[wd - 1] : "";
}
const char* dayAbbrev(int wd) {
    return wd >= 1 && wd <= 7 ? kDayAbbrevs[wd - 1] : "";
}

}  // namespace tolvane
