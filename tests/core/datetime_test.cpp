// The single conversions and the date-time routines under them, against tables of cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "tavrolin/detail/float_faults.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/zone.h"

namespace tavrolin {
namespace {

using testing::BeijingMillis;
using DateTimeTest = testing::CoreTest;

// Runs the conversions between Unix times, Beijing wall times, serial values and floats over
// tables of inputs, with independent references where a table would not be enough. Accepted inputs
// are compared exactly, and refused ones go through ExpectError, which checks both the type and
// the message of the error. Tests built on DateTimeTest start from ISO settings and a clock at
// noon on 2025-06-01 Beijing time; some replace these shared settings or the clock midway, and the
// fixture puts them back afterwards.
template <typename Error, typename F>
void ExpectError(F&& call, const std::string& message, const std::string& context) {
    try {
        call();
        ADD_FAILURE() << context << ": no error, expected [" << message << "]";
    } catch (const Error& e) {
        // The handler for the expected type stands first; the wider one below then catches only
        // errors of another kind and reports their message instead of letting them escape.
        EXPECT_EQ(e.Message(), message) << context;
    } catch (const Exception& e) {
        ADD_FAILURE() << context << ": wrong kind of error [" << e.Message() << "]";
    }
}

TEST(Constants, OneSecondInDaysHasTheExpectedTenBytes) {
    const unsigned char expected[10] = {0xb7, 0x4a, 0x89, 0x72, 0x06, 0x45, 0x2e, 0xc2, 0xee, 0x3f};
    long double value = OneSecondInDays;
    // Only ten bytes are compared, because an x87 extended value has ten and the rest of the long
    // double is padding with no fixed content.
    EXPECT_EQ(std::memcmp(&value, expected, sizeof expected), 0);
    EXPECT_EQ(OneSecondInDays, 1.0L / 86400);  // the nearest extended value
}

TEST_F(DateTimeTest, UnixTextToBeijingTextGivesTheTrueBeijingTime) {
    // Rows are traced by flooring the number and counting from 08:00:00 on 1970-01-01. For "-1.5"
    // the floor is -2, which gives 07:59:58; cutting the fraction off would give 07:59:59. "-1.0"
    // has nothing to floor and stays at 07:59:59. An exponent without digits, as in "1e+", counts
    // as none, and a lone "." reads as 0.
    struct Case {
        const char* unixText;
        const char* beijing;
    } cases[] = {
        {"0", "1970-01-01 08:00:00"},
        {"1266822000", "2010-02-22 15:00:00"},
        {"1234567890", "2009-02-14 07:31:30"},
        {"-1", "1970-01-01 07:59:59"},
        {"-28800", "1970-01-01 00:00:00"},
        {"2147454847", "2038-01-19 03:14:07"},
        // No 32-bit wrap: the year-2038 boundary and beyond.
        {"2147454848", "2038-01-19 03:14:08"},
        {"2147483647", "2038-01-19 11:14:07"},
        {"2147483648", "2038-01-19 11:14:08"},
        {"-2147483648", "1901-12-14 04:45:52"},
        {"4294967296", "2106-02-07 14:28:16"},
        {"9999999999", "2286-11-21 01:46:39"},
        // A part of a second belongs to the second it falls in (rounded down),
        // without rounding to a double first.
        {"1266822000.9", "2010-02-22 15:00:00"},
        {"1266822000.99999999", "2010-02-22 15:00:00"},
        {"-1.5", "1970-01-01 07:59:58"},
        {"-0.9", "1970-01-01 07:59:59"},
        {"-194706954.21", "1963-10-31 18:44:05"},
        {"-0.5", "1970-01-01 07:59:59"},
        {"-.5", "1970-01-01 07:59:59"},
        {"-1.0", "1970-01-01 07:59:59"},
        {"-0.0", "1970-01-01 08:00:00"},
        {"-1e-3", "1970-01-01 07:59:59"},
        {"-15e-1", "1970-01-01 07:59:58"},
        // Syntax.
        {" 1266822000 ", "2010-02-22 15:00:00"},
        {"1.266822e9", "2010-02-22 15:00:00"},
        {"1266822E+0", "1970-01-15 23:53:42"},
        {".", "1970-01-01 08:00:00"},
        {"-.", "1970-01-01 08:00:00"},
        {"+5", "1970-01-01 08:00:05"},
        {"1e", "1970-01-01 08:00:01"},
        {"1e+", "1970-01-01 08:00:01"},
        {"00001e1", "1970-01-01 08:00:10"},
        {"1e-4999", "1970-01-01 08:00:00"},
        // The whole range, and before 1899-12-30 with a time of day.
        {"-62135625600", "0001-01-01 00:00:00"},
        {"253402271999", "9999-12-31 23:59:59"},
        {"-2209255200", "1899-12-29 06:00:00"},
        {"-2209161600", "1899-12-30 08:00:00"},
        {"-2209190400", "1899-12-30 00:00:00"},
        {"-2209190401", "1899-12-29 23:59:59"},
        {"-11670981904", "1600-02-29 12:34:56"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnixTextToBeijingText(c.unixText), c.beijing) << "input: [" << c.unixText << "]";
    }
}

TEST_F(DateTimeTest, UnixTextToBeijingTextRefusesTextsThatAreNotNumbers) {
    // Spaces around a number are accepted, but a tab or a newline is not. "1e5000" is refused here
    // since it is beyond what an extended value can hold, whereas "1e4000" is a number and fails
    // later, on the range of years.
    for (const char* text : {"",      " ",     "-",   "+",   "abc", "1,5", "0x10",  "$10", "12:00", "1e5000",
                             "1.2.3", "1e+5x", "\t1", "1 2", "--1", "+-1", "1e--1", "e5",  "1.5.",  "1\n"}) {
        ExpectError<EConvertError>([&] { UnixTextToBeijingText(text); }, FormatMessage(messages::kNotAFloat, text),
                                   std::string("input: [") + text + "]");
    }
    // The literal is split because "\03" would be read as one octal escape, and the length 4 keeps
    // the NUL and what follows it in the string.
    const std::string withNul(
        "12\0"
        "3",
        4);
    // The message must carry the text whole, past the NUL.
    ExpectError<EConvertError>([&] { UnixTextToBeijingText(withNul); }, FormatMessage(messages::kNotAFloat, withNul),
                               "input with NUL");
}

TEST_F(DateTimeTest, UnixTextToBeijingTextRefusesTimesOutsideYearsOneToNineThousand) {
    // These are valid numbers, so the message is the one about the range. 253402272000 is one
    // second past the last one allowed, and 9223372036854775808 is one more than a signed 64-bit
    // integer holds. The message quotes the text as given, with its spaces.
    for (const char* text : {"1e30", "253402272000", "-62135625601", "1e4000", "-1e4000", "9223372036854775808",
                             "99999999999999999999999", " 253402272000.5 "}) {
        ExpectError<EConvertError>([&] { UnixTextToBeijingText(text); },
                                   FormatMessage(messages::kOutsideUnixRange, text),
                                   std::string("input: [") + text + "]");
    }
    // The edges themselves, with fractions that round down inside, and the
    // fraction that rounds down out of year 1.
    EXPECT_EQ(UnixTextToBeijingText("253402271999.9"), "9999-12-31 23:59:59");
    // -62135625599.9 floors to -62135625600, the first second of year 1; the next case floors to
    // -62135625601 and is out.
    EXPECT_EQ(UnixTextToBeijingText("-62135625599.9"), "0001-01-01 00:00:00");
    ExpectError<EConvertError>([&] { UnixTextToBeijingText("-62135625600.9"); },
                               FormatMessage(messages::kOutsideUnixRange, "-62135625600.9"), "input: [-62135625600.9]");
}

// The second a Unix time with a fraction falls in, by a model that works on
// the digits: the whole part, one less for a negative value with a fraction
// that is not all zeros.
TEST_F(DateTimeTest, UnixTimesWithFractionsFallInTheSecondBelowThem) {
    // The seed is fixed, so a failing text comes up again on the next run.
    std::mt19937_64 random(194706954);
    std::vector<std::string> texts = {"-194706954.21",       "-0.5",          "-0.000000001",        "-1.000",
                                      "-62135625599.999999", "-2209190400.5", "-2209190401.0000001", "0.999999999",
                                      "1266822000.5"};
    for (int n = 0; n < 3000; ++n) {
        // Three in four are negative, as rounding down and cutting off differ only below zero.
        const bool negative = random() % 4 != 0;
        // The largest value is 62135625598, so even after one is taken away for a fraction the
        // time stays inside year 1 and no text is refused.
        const std::int64_t whole = static_cast<std::int64_t>(random() % 62135625599ULL);
        std::string fraction;
        const int digits = static_cast<int>(random() % 10);
        // Zeros are made more frequent so that fractions made only of zeros, which must not lower
        // the second, turn up too.
        for (int d = 0; d < digits; ++d) fraction += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
        texts.push_back((negative ? "-" : "") + std::to_string(whole) + (digits > 0 ? "." + fraction : ""));
    }
    for (const std::string& text : texts) {
        const bool negative = text[0] == '-';
        const std::size_t point = text.find('.');
        // Without a point the length is npos, or npos - 1 after a sign; substr cuts either down to
        // the end of the text.
        const std::int64_t whole = std::stoll(text.substr(negative ? 1 : 0, point - (negative ? 1 : 0)));
        const bool fractionWritten = point != std::string::npos &&
                                     text.find_first_not_of('0', point + 1) != std::string::npos;
        // "-194706954.21" gives -194706955, while "-1.000" stays at -1 because its fraction is all
        // zeros.
        const std::int64_t floor = negative ? -whole - (fractionWritten ? 1 : 0) : whole;
        char expected[20] = {};
        // The routine takes seconds already shifted to Beijing time and writes 19 characters; the
        // buffer has one more, and the string below is built from the 19 alone.
        detail::WriteBeijingSecondsText(floor + BeijingOffsetSeconds, ':', expected);
        ASSERT_EQ(UnixTextToBeijingText(text), std::string(expected, 19)) << "input: [" << text << "]";
    }
}

TEST_F(DateTimeTest, StrToFloatReadsUnderTheDecimalSeparatorInForce) {
    TRegionalSettings comma = IsoRegionalSettings();
    comma.DecimalSep = ',';
    EXPECT_EQ(StrToFloat("1,5", comma), 1.5L);
    EXPECT_EQ(StrToFloat(",25", comma), 0.25L);
    // The point is no longer a separator under these settings, so the text is refused rather than
    // read as 1.5 or 15.
    EXPECT_THROW(StrToFloat("1.5", comma), EConvertError);
    // Twenty digits, but below 2^64, so the 64-bit significand of an extended value holds the
    // number exactly.
    EXPECT_EQ(StrToFloat("-12345678901234567890"), -12345678901234567890.0L);
    EXPECT_EQ(StrToFloat("0.1"), 0.1L);  // nearest extended for up to 19 digits
    EXPECT_EQ(StrToFloat("1e27"), 1e27L);
    // -0 compares equal to 0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(StrToFloat("-0")));
}

// glibc's strtold rounds correctly; it serves here as the reference only.
TEST_F(DateTimeTest, StrToFloatGivesTheNearestExtendedValue) {
    std::mt19937_64 random(1266822000);
    auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text = digits(1 + random() % 30);
        // The fraction may have no digits at all, so texts such as "12." are covered as well.
        if (random() % 2) text += "." + digits(random() % 40);
        // Exponents run from -60 to 60.
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 121) - 60);
        // Exact equality is meant: a result one unit off in the last place fails. ASSERT stops at
        // the first such text instead of reporting thousands.
        ASSERT_EQ(StrToFloat(text), std::strtold(text.c_str(), nullptr)) << text;
    }
    // The ends of the range and the ties. Above 2^64 neighbouring values are 2 apart, so
    // 18446744073709551617, which is 2^64 + 1, lies halfway and must go to the even neighbour,
    // 2^64. The texts with exponents near -4950 end up among the denormal values.
    for (const char* text : {"1e4932", "1.18973149535723176502e4932", "3.6e-4951", "1e-4940", "123456789e-4950",
                             "0.00000000000000000000000000000000000000001", "9999999999999999999.5",
                             "18446744073709551615", "18446744073709551617", "36893488147419103231"}) {
        EXPECT_EQ(StrToFloat(text), std::strtold(text, nullptr)) << text;
    }
}

TEST_F(DateTimeTest, BeijingTextToUnixTextGivesTheExactUnixTime) {
    // Each result is the wall time less 28800 seconds. "24:00:00" is 86400 seconds after the day's
    // midnight: 1267113600 + 86400 = 1267200000. With the clock in 2025 two-digit years fall
    // between 1975 and 2074, so "75" is 1975 and "74" is 2074, whereas "0010" has four digits and
    // is year 10 as written.
    struct Case {
        const char* text;
        const char* unixText;
    } cases[] = {
        {"2010-02-22 15:00:00", "1266822000"},
        {"2010-02-26 00:00:00", "1267113600"},
        {"2010-02-26 12:00:00", "1267156800"},
        {"2038-01-19 03:14:07", "2147454847"},
        {"1901-12-14 04:45:52", "-2147483648"},
        {"1970-01-01 00:00:00", "-28800"},
        {"1970-01-01 07:59:59", "-1"},
        {"1970-01-01 08:00:00", "0"},
        {"0001-01-01 00:00:00", "-62135625600"},
        {"9999-12-31 23:59:59", "253402271999"},
        // Exact where rounding up used to add a second.
        {"2010-02-26 00:00:01", "1267113601"},
        {"1970-01-01 08:00:01", "1"},
        {"2001-09-09 09:46:40", "1000000000"},
        {"2009-02-14 07:31:30", "1234567890"},
        {"2038-01-19 11:14:07", "2147483647"},
        // A part of a second is dropped, as the text form drops it.
        {"2010-02-26 00:00:00.001", "1267113600"},
        {"2010-02-26 00:00:00.999", "1267113600"},
        {"2010-02-26 00:00:00.5", "1267113600"},
        {"2010-02-26 00:00:00.1234", "1267113600"},
        // The end of a day is the next day's midnight.
        {"2010-02-26 24:00:00", "1267200000"},
        // A date alone; a time alone lies on 1899-12-30.
        {"2010-02-26", "1267113600"},
        {"08:00:00", "-2209161600"},
        {"00:00", "-2209190400"},
        {"15:00:00 abc", "-2209136400"},
        // Before 1899-12-30 the time counts forward from the day's midnight.
        {"1899-12-29 06:00:00", "-2209255200"},
        {"1899-12-29 00:00:00", "-2209276800"},
        {"1899-12-31 23:59:59", "-2209017601"},
        {"1600-02-29 12:34:56", "-11670981904"},
        // Loose forms.
        {"2010-2-26 8:5", "1267142700"},
        {" 2010 - 02 - 26  15 : 00 ", "1267167600"},
        {"2010-02-26 15:00:00 abc", "1267167600"},
        {"2010-02-26-", "1267113600"},
        {"0010-01-01", "-61851628800"},
        // Markers.
        {"2010-02-26 3:00 PM", "1267167600"},
        {"2010-02-26 3:00 pm", "1267167600"},
        {"2010-02-26 PM 3:00", "1267167600"},
        {"2010-02-26 12:00 AM", "1267113600"},
        {"2010-02-26 12:00 PM", "1267156800"},
        // Two-digit years and dates without a year, the clock set in 2025.
        {"75-01-01", "157737600"},
        {"74-01-01", "3281961600"},
        {"02-26 12:00", "1740542400"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BeijingTextToUnixText(c.text), c.unixText) << "input: [" << c.text << "]";
    }
}

TEST_F(DateTimeTest, BeijingTextToUnixTextRefusesTextsThatAreNotDateTimes) {
    // Several of these differ by little from texts accepted above. Words after a time are ignored,
    // but the digit in "15:00:00 1" is not. An hour alone is no time, a separator needs digits
    // after it, and an hour with a marker must lie between 1 and 12, which rules out both 13:00 PM
    // and 0:00 AM.
    for (const char* text : {"", "   ", "2010-02-30", "2010-02-26 24:00:01", "2010-02-26 15",
                             "2010-02-26 15:00:", "15:00:00 1", "20100-02-26", "1266822000", "2010-02-26 00:00:00.",
                             "2010-02-26 13:00 PM", "2010-02-26 0:00 AM", "0000-01-01", "2010-13-01", "2010-02",
                             "2010-02-26 12:60", "2010-02-26 12:00:60", "2010-02-26 12:00:00.", "abc"}) {
        ExpectError<EConvertError>([&] { BeijingTextToUnixText(text); }, FormatMessage(messages::kNotADateTime, text),
                                   std::string("input: [") + text + "]");
    }
}

TEST_F(DateTimeTest, TwoDigitYearsFollowTheClock) {
    SetClockTo(BeijingMillis(2099, 12, 31, 23, 0, 0, 0));  // window 2049 to 2148
    // 2048 would lie before the window, so the year moves on a century; 49 is the window's first
    // year and stays.
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("48-01-01")), "2148-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("49-01-01")), "2049-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("7-01-01")), "2107-01-01 00:00:00");
    // Three digits are taken as written, so leading zeros keep a year out of the window.
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("007-01-01")), "0007-01-01 00:00:00");
    // Two parts are a month and a day; the year comes from the clock.
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("3-4")), "2099-03-04 00:00:00");
}

TEST_F(DateTimeTest, OtherRegionalSettingsReadTheirOwnFormAndStillTheWindowsForm) {
    // Each block starts from the ISO settings again, so no change carries over from the block
    // before it.
    TRegionalSettings us = IsoRegionalSettings();
    us.DateSep = '/';
    us.DateOrder = TDateOrder::MonthDayYear;
    us.AmMarker = "AM";
    us.PmMarker = "PM";
    SetRegionalSettings(us);
    EXPECT_EQ(BeijingTextToUnixText("02/22/2010 3:00:00 PM"), "1266822000");
    EXPECT_EQ(BeijingTextToUnixText("2010-02-22 15:00:00"), "1266822000");
    EXPECT_EQ(BeijingTextToUnixText("2010/02/22 15:00:00"), "1266822000");  // a year first cannot be a month

    TRegionalSettings german = IsoRegionalSettings();
    german.DateSep = '.';
    german.DateOrder = TDateOrder::DayMonthYear;
    german.DecimalSep = ',';
    german.AmMarker = german.PmMarker = "";
    SetRegionalSettings(german);
    // The comma is the decimal separator here, and the half second after it is dropped like other
    // parts of a second.
    EXPECT_EQ(BeijingTextToUnixText("22.02.2010 15:00:00,5"), "1266822000");
    EXPECT_EQ(BeijingTextToUnixText("2010-02-22 15:00:00"), "1266822000");
    EXPECT_EQ(BeijingTextToUnixText("22.02.2010 3:00 pm"), "1266822000");  // the built-in markers still match

    // The time separator is now the same character as the decimal one, so "15.00.00" must be read
    // as hours, minutes and seconds, not as a fraction.
    TRegionalSettings dotted = IsoRegionalSettings();
    dotted.TimeSep = '.';
    SetRegionalSettings(dotted);
    // The separator in force is also used for writing, not just for reading.
    EXPECT_EQ(UnixTextToBeijingText("1266822000"), "2010-02-22 15.00.00");
    EXPECT_EQ(BeijingTextToUnixText("2010-02-22 15.00.00"), "1266822000");
    EXPECT_EQ(BeijingTextToUnixText("2010-02-22 15:00:00"), "1266822000");
}

TEST_F(DateTimeTest, MarkersOfTheLocaleMatchBeforeOrAfterTheTime) {
    // These settings are passed as an argument and never put in force, so FormatDateTime still
    // writes the ISO form.
    TRegionalSettings chinese = IsoRegionalSettings();
    chinese.AmMarker = "上午";
    chinese.PmMarker = "下午";
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("2010-02-26 下午 3:00", chinese)), "2010-02-26 15:00:00");
    // With the morning marker 12:30 is half past midnight, hence 00:30 and not 12:30.
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("2010-02-26 12:30 上午", chinese)), "2010-02-26 00:30:00");
    // The English markers are accepted beside the ones of the locale.
    EXPECT_EQ(FormatDateTime(DateTimePattern, StrToDateTime("2010-02-26 3:00 pm", chinese)), "2010-02-26 15:00:00");
}

TEST_F(DateTimeTest, TheClockGivesBeijingTimeAndTheUnixTimeOfTheSecondShown) {
    struct Case {
        std::int64_t unixMillis;
        const char* shown;
        const char* unixText;
    } cases[] = {
        {BeijingMillis(2010, 2, 26, 0, 0, 0, 500), "2010-02-26 00:00:00", "1267113600"},
        {BeijingMillis(2010, 2, 26, 0, 0, 0, 0), "2010-02-26 00:00:00", "1267113600"},
        {BeijingMillis(2010, 2, 26, 0, 0, 1, 0), "2010-02-26 00:00:01", "1267113601"},
        {BeijingMillis(2010, 2, 26, 0, 0, 2, 0), "2010-02-26 00:00:02", "1267113602"},
        {BeijingMillis(2010, 2, 26, 23, 59, 59, 999), "2010-02-26 23:59:59", "1267199999"},
        {1266822000LL * 1000 + 1, "2010-02-22 15:00:00", "1266822000"},
    };
    for (const auto& c : cases) {
        SetClockTo(c.unixMillis);
        // The clock is read once, so both checks are about the same moment.
        const TDateTime now = Now();
        EXPECT_EQ(FormatDateTime(DateTimePattern, now), c.shown) << "clock: " << c.unixMillis;
        // A serial holds the time as a part of a day, and most seconds have no exact binary value
        // there. The result must still be the whole second shown, since any remainder would appear
        // in the text: half a second past midnight gives 1267113600 and no fraction.
        EXPECT_EQ(FloatToStr(SerialToUnixSeconds(now)), c.unixText) << "clock: " << c.unixMillis;
    }
}

TEST(FloatToStr, WritesWholeNumbersAsPlainDigits) {
    // Fifteen significant digits are kept. 999999999999999 has just fifteen and is written
    // plainly, 1e15 switches to an exponent, and 123456789012345678 is rounded to
    // 1.23456789012346E+17. Exponents have at least two digits, and negative zero loses its sign.
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {1.0L, "1"},
        {-28800.0L, "-28800"},
        {253402271999.0L, "253402271999"},
        {-62135625600.0L, "-62135625600"},
        {999999999999999.0L, "999999999999999"},
        {0.5L, "0.5"},
        {-1.25L, "-1.25"},
        {1e15L, "1E+15"},
        {123456789012345678.0L, "1.23456789012346E+17"},
        {1e-7L, "1E-07"},
        {0.0001L, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << "value: " << static_cast<double>(c.value);
}

TEST(FloatFaults, AreRaisedAsMathErrorsWithTheirMessages) {
    // Volatile keeps the compiler from working out the results beforehand, in which case no fault
    // would be raised at run time.
    volatile long double zero = 0.0L;
    // Near the top of the extended range, about 1.19e4932, so the square overflows although the
    // value itself is finite.
    volatile long double huge = 1e4900L;
    ExpectError<EInvalidOp>(
        [&] {
            // The check is made before the operation and asked after it, so that the fault falls
            // between the two.
            detail::FloatFaultCheck check;
            // Stored in a volatile so that the division is not dropped as unused.
            volatile long double r = zero / zero;
            (void)r;
            check.Check();
        },
        "Invalid floating point operation", "0/0");
    ExpectError<EZeroDivide>(
        [&] {
            detail::FloatFaultCheck check;
            volatile long double r = 1.0L / zero;
            (void)r;
            check.Check();
        },
        "Floating point division by zero", "1/0");
    ExpectError<EOverflow>(
        [&] {
            detail::FloatFaultCheck check;
            volatile long double r = huge * huge;
            (void)r;
            check.Check();
        },
        "Floating point overflow", "overflow");
    ExpectError<EInvalidOp>([] { FormatDateTime(DateTimePattern, std::nan("")); }, "Invalid floating point operation",
                            "NaN serial");
    ExpectError<EInvalidOp>([] { SerialToUnixSeconds(HUGE_VAL); }, "Invalid floating point operation", "inf serial");
    // The value is finite, yet it is far outside any date and ends in the same error as a NaN or
    // an infinity, not in an overflow.
    ExpectError<EInvalidOp>([] { BeijingSecondsToSerial(1e300L); }, "Invalid floating point operation", "huge seconds");
}

// The serial values of dates and times as the reading builds them: day
// numbers counted from 1899-12-30, times as parts of a day.
TEST_F(DateTimeTest, DatesAndTimesReadAsTheirSerialValues) {
    // Before day 0 the time is taken away from the day number, not added: 1899-12-29 is -1, and
    // 06:00 on it is -1 - 0.25 = -1.25. Whole days, halves and quarters are exact in binary, so
    // the values can be compared for equality.
    const struct {
        const char* text;
        TDateTime serial;
    } cases[] = {
        {"1970-01-01", 25569.0}, {"0001-01-01", -693593.0},   {"9999-12-31", 2958465.0},
        {"1899-12-30", 0.0},     {"2000-02-29", 36585.0},     {"12:00", 0.5},
        {"06:00", 0.25},         {"1899-12-29 06:00", -1.25}, {"24:00", 1.0},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToDateTime(c.text), c.serial) << c.text;
    // 1900 is divisible by 100 but not by 400 and so has no 29 February, unlike 2000 above.
    for (const char* text :
         {"2010-02-29", "1900-02-29", "0000-01-01", "2010-00-01", "2010-01-32", "24:00:01", "23:60", "13:00 PM"}) {
        ExpectError<EConvertError>([&] { StrToDateTime(text); }, FormatMessage(messages::kNotADateTime, text), text);
    }
}

// A text that names no zone is a wall time of the zone given; one that names
// one keeps it.
TEST_F(DateTimeTest, StrToUnixMillisecondsReadsTextsWithoutAZoneInTheZoneGiven) {
    const Zone beijing = Zone::Fixed(BeijingOffsetSeconds);
    const std::optional<Zone> newYork = Zone::Named("America/New_York");
    const std::optional<Zone> london = Zone::Named("Europe/London");
    // The table below dereferences both zones, so the test must stop here if either is empty.
    ASSERT_TRUE(newYork && london) << "no system tz database";
    // The rows point to the zones above, which outlive the table. Digits past the millisecond are
    // cut: ",123456" gives 123. The UTC row ignores the New York zone it is given. On 2024-11-03
    // New York has 01:30 twice; the first is four hours behind UTC, and "-0500" names the second,
    // 3600 seconds later. In London the hour from 01:00 is skipped on 2024-03-31, so 01:59:59.999
    // does not exist and 02:00:00 does.
    const struct {
        const char* text;
        const Zone* zone;
        std::optional<std::int64_t> unixMs;  // none: refused
    } cases[] = {
        {"2010-02-22 15:00:00", &beijing, 1266822000000},
        {"2010-02-22 15:00:00.250", &beijing, 1266822000250},
        {"2010-02-22 15:00:00,123456", &*london, 1266850800123},
        {"2010-02-22 15:00:00 UTC", &*newYork, 1266850800000},
        {"2010-02-22", &*newYork, 1266814800000},
        {"2024-11-03 01:30:00", &*newYork, 1730611800000},  // twice: the first
        {"2024-11-03 01:30:00 -0500", &*newYork, 1730615400000},
        {"2024-03-10 02:30:00", &*newYork, std::nullopt},  // skipped
        {"2024-03-31 01:59:59.999", &*london, std::nullopt},
        {"2024-03-31 02:00:00", &*london, 1711846800000},
        {"0001-01-01 00:00:00", &beijing, MinUnixSeconds * 1000},
        {"9999-12-31 23:59:59.999", &beijing, MaxUnixSeconds * 1000 + 999},
        {"not a time", &beijing, std::nullopt},
    };
    for (const auto& c : cases) {
        // Starts empty in each round, so a refusal leaves it equal to the nullopt of the table.
        std::optional<std::int64_t> got;
        try {
            got = StrToUnixMilliseconds(c.text, *c.zone);
        } catch (const EConvertError& e) {
            // Also reached when a row that should be read is refused; the comparison below then
            // reports it.
            EXPECT_EQ(e.Message(), FormatMessage(messages::kNotADateTime, c.text)) << c.text;
        }
        EXPECT_EQ(got, c.unixMs) << c.text << " in " << c.zone->Name();
    }
    // A valid date and time, so the error is about the range: 20:00 UTC is 04:00 of the next day
    // in Beijing, already in the year 10000.
    ExpectError<EConvertError>([] { StrToUnixMilliseconds("9999-12-31 20:00:00", Zone::Fixed(0)); },
                               FormatMessage(messages::kOutsideUnixRange, "9999-12-31 20:00:00"), "beyond 9999");
}

}  // namespace
}  // namespace tavrolin
