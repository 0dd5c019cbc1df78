/*
 * Checks the conversions between date values and text in both directions: reading loosely written
 * dates and times, and writing them with legacy patterns, regional pictures and the general form.
 * Tables of case structs feed the TEST_P bodies, and PrintTo gives gtest a readable form of a row.
 * Expected results of reading are civil times, compared through toCivil, so rows need no raw day
 * numbers. The round trip near the end ties generalDate to parseDateTime.
 */
#include "core/DateText.h"

#include <gtest/gtest.h>

#include <ostream>

#include "civil_print.h"
#include "support/CaseNames.h"

namespace tolvane {
namespace {

CivilTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return CivilTime{y, mo, d, h, mi, s};
}

// The pattern supplies the order of day and month for all-number dates; 2024 is the year given to
// dates that carry none.
DateReadOptions dayFirst() {
    return DateReadOptions{"dd-MMM-yyyy", 2024};
}
DateReadOptions monthFirst() {
    return DateReadOptions{"M/d/yyyy", 2024};
}

struct ReadCase {
    const char* text;
    CivilTime expected;
    // Rows that leave this out are read with dayFirst().
    bool monthFirstLocale = false;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.text << (c.monthFirstLocale ? " month first" : "");
}

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ReadsLikeTheGeneralConversion) {
    const ReadCase& c = GetParam();
    const auto v = parseDateTime(c.text, c.monthFirstLocale ? monthFirst() : dayFirst());
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(toCivil(*v), c.expected) << '"' << c.text << '"';
}

// The order in the locale is a preference: month first turns "05/03/94" into 3 May, but 23 cannot
// be a month, so "23/03/94" still gives 23 March. Two-digit years up to 29 fall in 2000-2029 and
// 30 starts 1930. A missing day becomes 1 and a missing year 2024. A time without a date lands on
// day zero, 1899-12-30. With a marker, 12 AM is hour 0, 12 PM stays 12, and "3 p" is 3 + 12 = 15.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadTable,
    ::testing::Values(
        ReadCase{"23/03/94 12:20:36", civil(1994, 3, 23, 12, 20, 36)},    // GPS date and time
        ReadCase{"05/03/94", civil(1994, 3, 5)},                          // day first
        ReadCase{"23-03-1994 12:20:36", civil(1994, 3, 23, 12, 20, 36)},  // "-" as separator
        ReadCase{"05/03/94", civil(1994, 5, 3), true},                    // month first
        ReadCase{"23/03/94", civil(1994, 3, 23), true},  // no month 23: day and month swap
        ReadCase{"01/01/29", civil(2029, 1, 1)}, ReadCase{"01/01/30", civil(1930, 1, 1)},
        ReadCase{"31/12/00", civil(2000, 12, 31)}, ReadCase{"29/02/2024", civil(2024, 2, 29)},
        ReadCase{"23-Mar-1994", civil(1994, 3, 23)}, ReadCase{"23-mar-94", civil(1994, 3, 23)},
        ReadCase{"Mar 23, 1994", civil(1994, 3, 23)},
        ReadCase{"23 March 1994 07:08:09", civil(1994, 3, 23, 7, 8, 9)},
        ReadCase{"1994 Sep 2", civil(1994, 9, 2)}, ReadCase{"March 1994", civil(1994, 3, 1)},
        ReadCase{"23 Mar", civil(2024, 3, 23)}, ReadCase{"23/03", civil(2024, 3, 23)},
        ReadCase{"3/1994", civil(1994, 3, 1)}, ReadCase{"1994-03-23", civil(1994, 3, 23)},
        ReadCase{"1994-03-23 18:00", civil(1994, 3, 23, 18)},
        ReadCase{"23.03.1994", civil(1994, 3, 23)}, ReadCase{"  23 03 1994  ", civil(1994, 3, 23)},
        ReadCase{"12:20:36 23/03/1994", civil(1994, 3, 23, 12, 20, 36)},
        ReadCase{"12:20:36", civil(1899, 12, 30, 12, 20, 36)},
        ReadCase{"9:5:3", civil(1899, 12, 30, 9, 5, 3)}, ReadCase{"00:00:00", civil(1899, 12, 30)},
        ReadCase{"23:59", civil(1899, 12, 30, 23, 59)},
        ReadCase{"3:05 PM", civil(1899, 12, 30, 15, 5)},
        ReadCase{"12:00 AM", civil(1899, 12, 30, 0, 0)},
        ReadCase{"12:30pm", civil(1899, 12, 30, 12, 30)}, ReadCase{"3 p", civil(1899, 12, 30, 15)},
        ReadCase{"29-Dec-1899 06:00:00", civil(1899, 12, 29, 6)},
        ReadCase{"31-Dec-9999 23:59:59", civil(9999, 12, 31, 23, 59, 59)}),
    tolvane::test::NumberedCaseName{});

TEST(ReadDateTime, TimeAloneIsBelowOneAndNegativeDaysCountForward) {
    DateReadOptions o = dayFirst();
    // 43200 + 1200 + 36 = 44436 seconds, about 0.5143 of a day. The divisor is a double because
    // integer division would give 0.
    EXPECT_NEAR(*parseDateTime("12:20:36", o), (12 * 3600 + 20 * 60 + 36) / 86400.0, 1e-12);
    // The whole part, -1, names the day and 0.25 counts forward from its midnight, so 06:00 on the
    // day before day zero is -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ(*parseDateTime("29-Dec-1899 06:00", o), -1.25);
    EXPECT_DOUBLE_EQ(*parseDateTime("1-Jan-1900", o), 2.0);
}

class UnreadableTable : public ::testing::TestWithParam<const char*> {};

// Both entry points must agree on each text: parseDateTime returns an empty optional where
// readDateTime throws.
TEST_P(UnreadableTable, IsAReportedFailure) {
    EXPECT_FALSE(parseDateTime(GetParam(), dayFirst()).has_value()) << '"' << GetParam() << '"';
    EXPECT_THROW(readDateTime(GetParam(), dayFirst()), ConversionError);
}

// Leniency has limits. "12" alone is neither date nor time, "23/13/1994" has no month in either
// order, and "0094" is taken as the year 94 and not as 1994. "29/02/2023" fails because 2023 is no
// leap year. "99999999999:00" does not fit 32 bits, while "999999999:00" does and is still no
// hour. The bytes 0x80 and 0xFF are negative where char is signed.
INSTANTIATE_TEST_SUITE_P(Table, UnreadableTable,
                         ::testing::Values("", "   ", "abc", "12", "12.", "25:00:00", "12:60",
                                           "12:00:60", "1:2:3:4", "12:", ":30", "13:00 PM",
                                           "31/02/2024", "29/02/2023", "23/13/1994", "00/01/2024",
                                           "23/03/0094", "23/03/94 x", "23/03/94 12:20:36 1",
                                           "23/03/94/", "/23/03/94", "Foo 23 1994",
                                           "23 Mar Apr 1994", "1/2/3/4", "23-Mar-10000",
                                           "99999999999:00", "999999999:00", "::", "12:20:36#",
                                           "23-Mar 12:00 1994", "1 2 3 4 5", "\x80\xff", "12 PM 3"),
                         tolvane::test::NumberedCaseName{});

// A current year of 0 gives the reader nothing to fill in, so the same texts that read as 2024 in
// ReadTable now fail.
TEST(ReadDateTime, YearlessDateNeedsTheCurrentYear) {
    EXPECT_FALSE(parseDateTime("23/03", DateReadOptions{"dd/MM/yyyy", 0}).has_value());
    EXPECT_FALSE(parseDateTime("23 Mar", DateReadOptions{"dd/MM/yyyy", 0}).has_value());
}

// 1994-03-23 12:20:36, a Wednesday, day 82 of the year.
const DateValue kSample = toDateValue(civil(1994, 3, 23, 12, 20, 36));

struct FormatCase {
    DateValue value;
    const char* pattern;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.pattern << " " << c.text;
}

// Only the short date changes; its "/" makes a slash in a legacy pattern come out as a slash.
FormatLocale slashLocale() {
    FormatLocale l;
    l.shortDate = "dd/MM/yyyy";
    return l;
}

class LegacyFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LegacyFormatTable, FollowsTheLegacyPattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format(c.value, c.pattern, slashLocale()), c.text) << c.pattern;
}

// Letter case does not matter here, so "mm" is settled by its neighbours: after hours or before
// seconds it is minutes (20), otherwise the month (03). "w" counts from Sunday = 1, which makes
// Wednesday 4, and "y" is the day of the year: 31 + 28 + 23 = 82. "ddddd", "dddddd" and "ttttt"
// take the locale's own forms. Minus 300 minutes from day zero is five hours before midnight,
// hence 19:00.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyFormatTable,
    ::testing::Values(
        FormatCase{kSample, "dd/mm/yyyy hh:mm:ss", "23/03/1994 12:20:36"},
        FormatCase{kSample, "dd/mm/yyyy", "23/03/1994"},
        FormatCase{kSample, "HH:MM:SS", "12:20:36"}, FormatCase{kSample, "hh:mm:ss", "12:20:36"},
        FormatCase{kSample, "HH:mm:ss", "12:20:36"},
        FormatCase{kSample, "dd-MMM-yyyy", "23-Mar-1994"}, FormatCase{kSample, "mm", "03"},
        FormatCase{kSample, "m/d/yy", "3/23/94"}, FormatCase{kSample, "nn", "20"},
        FormatCase{kSample, "h:mm", "12:20"}, FormatCase{kSample, "mm:ss", "20:36"},
        FormatCase{kSample, "dddd, mmmm d", "Wednesday, March 23"},
        FormatCase{kSample, "ddd", "Wed"}, FormatCase{kSample, "w", "4"},
        FormatCase{kSample, "q y", "1 82"}, FormatCase{kSample, "h:mm AM/PM", "12:20 PM"},
        FormatCase{kSample, "h:mm am/pm", "12:20 pm"}, FormatCase{kSample, "h A/P", "12 P"},
        FormatCase{kSample, "\\Hh \"at\" hh", "H12 at 12"},
        FormatCase{kSample, "ddddd", "23/03/1994"},
        FormatCase{kSample, "dddddd", "Wednesday, 23 March 1994"},
        FormatCase{kSample, "ttttt", "12:20:36"}, FormatCase{kSample, "c", "23/03/1994 12:20:36"},
        FormatCase{timeSerial(0, 5, 0), "hh:mm AMPM", "12:05 AM"},
        FormatCase{timeSerial(23, 5, 9), "h:n:s", "23:5:9"},
        FormatCase{timeSerial(12, 20, 63), "HH:MM:SS", "12:21:03"},
        // Zone offsets as a time of day: day zero moved by +60 and -300 minutes.
        FormatCase{dateAdd(DateUnit::Minute, 60, 0.0), "HH:MM:SS", "01:00:00"},
        FormatCase{dateAdd(DateUnit::Minute, -300, 0.0), "HH:MM:SS", "19:00:00"},
        // Seconds are rounded to the nearest.
        FormatCase{kSample + 0.6 / 86400, "hh:mm:ss", "12:20:37"},
        FormatCase{-1.25, "dd/mm/yyyy hh:mm", "29/12/1899 06:00"}),
    tolvane::test::NumberedCaseName{});

TEST(LegacyFormat, SlashStandsForTheUsersDateSeparator) {
    FormatLocale l;  // short date "dd-MMM-yyyy": the date separator is "-"
    EXPECT_EQ(format(kSample, "dd/mm/yyyy hh:mm:ss", l), "23-03-1994 12:20:36");
    // With a one-character separator, the year starts at index 6: two digits, separator, two
    // digits, separator.
    EXPECT_EQ(format(kSample, "dd/mm/yyyy hh:mm:ss", l).substr(6, 4), "1994");
    // Separators set explicitly win over those found in the locale's patterns.
    l.dateSeparator = '.';
    l.timeSeparator = '.';
    EXPECT_EQ(format(kSample, "dd/mm/yyyy hh:mm:ss", l), "23.03.1994 12.20.36");
}

// Valid days run from -657434 to 2958465, so 3e6 and -1e7 lie outside on either side, and even a
// pattern as small as "dd" must report it.
TEST(LegacyFormat, InvalidValueOverflows) {
    EXPECT_THROW(format(3e6, "dd", FormatLocale{}), OverflowError);
    EXPECT_THROW(generalDate(-1e7, FormatLocale{}), OverflowError);
}

class PictureTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureTable, FollowsTheRegionalPicture) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatPicture(c.value, c.pattern, FormatLocale{}), c.text) << c.pattern;
}

// Unlike legacy patterns, case carries meaning: M is the month and m the minute, H the 24-hour and
// h the 12-hour clock, so 13:07 gives "01 13" for "hh H". "y" is the year within the century here,
// not the day of the year. Literal text stands in single quotes, and a doubled quote inside it
// yields one. The year 105 is padded to four digits.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureTable,
    ::testing::Values(FormatCase{kSample, "dd-MMM-yyyy", "23-Mar-1994"},
                      FormatCase{kSample, "dddd, d MMMM yyyy", "Wednesday, 23 March 1994"},
                      FormatCase{kSample, "d/M/yy", "23/3/94"}, FormatCase{kSample, "y", "94"},
                      FormatCase{kSample, "HH:mm:ss", "12:20:36"},
                      FormatCase{kSample, "h:mm:ss tt", "12:20:36 PM"},
                      FormatCase{timeSerial(0, 7, 5), "h:m:s t", "12:7:5 A"},
                      FormatCase{timeSerial(13, 7, 5), "hh H", "01 13"},
                      FormatCase{kSample, "'Day' d 'o''clock'", "Day 23 o'clock"},
                      FormatCase{toDateValue(civil(2024, 2, 29)), "ddd dd MMM yyyy",
                                 "Thu 29 Feb 2024"},
                      FormatCase{dateSerial(105, 1, 2), "d/M/yyyy", "2/1/0105"}),
    tolvane::test::NumberedCaseName{});

struct GeneralCase {
    DateValue value;
    const char* text;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.text;
}

class GeneralDateTable : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralDateTable, ShowsDateAndTimeFromTheUsersFormats) {
    EXPECT_EQ(generalDate(GetParam().value, FormatLocale{}), GetParam().text);
}

// The value 0.0 is both midnight and day zero, and the time is what shows. -0.25 has day part 0
// and reads like 0.25, six in the morning. The last row is 23:59:59.8, which rounds up to midnight
// of day 1, so the date appears without a time.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralDateTable,
    ::testing::Values(GeneralCase{kSample, "23-Mar-1994 12:20:36"},
                      GeneralCase{dateSerial(1994, 3, 23), "23-Mar-1994"},  // midnight: date alone
                      GeneralCase{0.5, "12:00:00"},                         // day 0: time alone
                      GeneralCase{0.0, "00:00:00"}, GeneralCase{-0.25, "06:00:00"},
                      GeneralCase{-1.25, "29-Dec-1899 06:00:00"},
                      GeneralCase{dateAdd(DateUnit::Minute, -300, 0.0), "29-Dec-1899 19:00:00"},
                      GeneralCase{2.0, "01-Jan-1900"},
                      GeneralCase{1.0 - 0.2 / 86400, "31-Dec-1899"}),
    tolvane::test::NumberedCaseName{});  // rounds to midnight

TEST(GeneralDate, ReadsBackToTheSameSecond) {
    const FormatLocale loc;
    // The reader gets the short date that the writer used, so both agree on the order of day and
    // month.
    const DateReadOptions opts{loc.shortDate, 2024};
    for (DateValue v :
         {kSample, 0.5, 2.0, -1.25, toDateValue(civil(2029, 12, 31, 23, 59, 59)),
          toDateValue(civil(1930, 1, 1, 0, 0, 1)), toDateValue(civil(100, 1, 1, 6))}) {
        const std::string text = generalDate(v, loc);
        const auto back = parseDateTime(text, opts);
        ASSERT_TRUE(back.has_value()) << text;
        // Compared in whole seconds because the text holds no finer part. The values include the
        // two-digit-year limits 1930 and 2029 and the first valid day.
        EXPECT_EQ(toCivilSeconds(*back), toCivilSeconds(v)) << text;
    }
}

TEST(RegionalForms, LongDateShortDateAndLongTime) {
    FormatLocale l;
    l.longDate = "dddd, MMMM d, yyyy";
    l.time = "h:mm:ss tt";
    l.am = "a.m.";
    l.pm = "p.m.";
    EXPECT_EQ(longDate(kSample, l), "Wednesday, March 23, 1994");
    EXPECT_EQ(shortDate(kSample, l), "23-Mar-1994");
    EXPECT_EQ(longTime(kSample, l), "12:20:36 p.m.");
    EXPECT_EQ(generalDate(timeSerial(9, 0, 1), l), "9:00:01 a.m.");
    // The long date now has commas, but the separator still follows the untouched short date.
    EXPECT_EQ(l.effectiveDateSeparator(), '-');
    EXPECT_EQ(l.effectiveTimeSeparator(), ':');
}

TEST(Names, EnglishMonthAndDayNames) {
    EXPECT_STREQ(monthName(9), "September");
    EXPECT_STREQ(monthAbbrev(12), "Dec");
    EXPECT_STREQ(dayName(1), "Sunday");
    EXPECT_STREQ(dayAbbrev(7), "Sat");
    // An index past the last month gives an empty string; EXPECT_STREQ would fail on a null
    // pointer.
    EXPECT_STREQ(monthName(13), "");
}

}  // namespace
}  // namespace tolvane
