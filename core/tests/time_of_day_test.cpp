/*
 * Pins down how clock text and day serials turn into each other, comparing doubles for exact
 * equality because a typed minute must equal the clock's minute bit for bit. One parameterised
 * test runs two tables, of texts that read to a value and texts that are refused. The tests after
 * it cover formatting, the round trip of each minute in a day, and the current minute from a
 * scripted clock.
 */
#include "core/time_of_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "core/testing/scripted_clock.h"

namespace pesan {
namespace {

// Whole days since 30 December 1899, the serial's day 0; a time of day is added as the fraction.
constexpr DateSerial kDay20261222 = 46378;  // 2026-12-22

// An empty `value` means that the text must be refused.
struct ReadCase {
    const char* text;
    std::optional<DateSerial> value;
};

// GoogleTest finds this by argument-dependent lookup and prints the quoted text, which keeps
// leading and trailing blanks visible.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ReadTimeTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTimeTable, ReadsToItsValueOrFails) {
    const ReadCase& c = GetParam();
    const std::optional<DateSerial> read = ReadTime(c.text);
    // Stops here when only one side has a value, so a successful read below implies that `c.value`
    // can be dereferenced.
    ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (read) {
        EXPECT_EQ(*read, *c.value) << '"' << c.text << '"';
    }
}

// Without a date the day is 0, so "07:05" and "1899-12-30 07:05" give the same serial. 12 AM is
// hour 0, and 7:05 is minute 7 * 60 + 5 = 425 of 1440. A day before day 0 has its time subtracted:
// 06:00 on day -1 is -1 - 0.25 = -1.25.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadTimeTable,
    ::testing::Values(
        ReadCase{"00:00", 0.0}, ReadCase{"0:00", 0.0}, ReadCase{"07:05", 425.0 / 1440},
        ReadCase{"7:05", 425.0 / 1440}, ReadCase{"23:59", 1439.0 / 1440},
        ReadCase{"14:45", TimeOfDay(14, 45)}, ReadCase{"  14:45\t", TimeOfDay(14, 45)},
        ReadCase{"07:05:30", TimeOfDay(7, 5, 30)}, ReadCase{"07:05:00", TimeOfDay(7, 5)},
        ReadCase{"23:59:59", TimeOfDay(23, 59, 59)}, ReadCase{"14.45", TimeOfDay(14, 45)},
        ReadCase{"14.45.10", TimeOfDay(14, 45, 10)}, ReadCase{"7:05 PM", TimeOfDay(19, 5)},
        ReadCase{"7:05am", TimeOfDay(7, 5)}, ReadCase{"7pm", TimeOfDay(19, 0)},
        ReadCase{"7 Pm", TimeOfDay(19, 0)}, ReadCase{"12:00 AM", 0.0},
        ReadCase{"12:30 pm", TimeOfDay(12, 30)}, ReadCase{"11:59:59 PM", TimeOfDay(23, 59, 59)},
        ReadCase{"2026-12-22 14:45", kDay20261222 + TimeOfDay(14, 45)},
        ReadCase{" 2026-12-22  14:45:30 ", kDay20261222 + TimeOfDay(14, 45, 30)},
        ReadCase{"2026-12-22T14:45", kDay20261222 + TimeOfDay(14, 45)},
        ReadCase{"22/12/2026 14:45", kDay20261222 + TimeOfDay(14, 45)},
        ReadCase{"1899-12-30 07:05", TimeOfDay(7, 5)}, ReadCase{"1899-12-31 00:00", 1.0},
        ReadCase{"1899-12-29 06:00", -1.25},
        ReadCase{"2024-02-29 08:00", 45351 + TimeOfDay(8, 0)}));

// A bare hour needs an AM or PM marker, minutes and seconds need exactly two digits, and a date
// needs a time after it. "07:05.30" fails because the separator may not change midway: ".30" is
// left over.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadTimeTable,
    ::testing::Values(ReadCase{"", std::nullopt}, ReadCase{"   ", std::nullopt},
                      ReadCase{"jam tujuh", std::nullopt}, ReadCase{"now", std::nullopt},
                      ReadCase{"25:00", std::nullopt}, ReadCase{"24:00", std::nullopt},
                      ReadCase{"7:60", std::nullopt}, ReadCase{"7:5", std::nullopt},
                      ReadCase{"7:055", std::nullopt}, ReadCase{"123:00", std::nullopt},
                      ReadCase{"07:05x", std::nullopt}, ReadCase{"07:05 tomorrow", std::nullopt},
                      ReadCase{"07:05:60", std::nullopt}, ReadCase{"07:05.30", std::nullopt},
                      ReadCase{"7", std::nullopt}, ReadCase{"0705", std::nullopt},
                      ReadCase{"-7:05", std::nullopt}, ReadCase{"13:00 PM", std::nullopt},
                      ReadCase{"0:30 am", std::nullopt}, ReadCase{"2026-12-22", std::nullopt},
                      ReadCase{"2026-02-30 07:05", std::nullopt},
                      ReadCase{"2026-13-01 07:05", std::nullopt},
                      ReadCase{"2026-12-2207:05", std::nullopt},
                      ReadCase{"\xef\xbc\x97:05", std::nullopt}));  // a full-width seven

TEST(FormatTime, WritesHoursAndMinutesWithLeadingZerosAndDropsSeconds) {
    EXPECT_EQ(FormatTime(0, kHourMinute), "00:00");
    EXPECT_EQ(FormatTime(TimeOfDay(7, 5, 59), kHourMinute), "07:05");
    EXPECT_EQ(FormatTime(TimeOfDay(23, 59, 59), kHourMinute), "23:59");
    EXPECT_EQ(FormatTime(TimeOfDay(14, 45, 1), kHourMinute), "14:45");
    EXPECT_EQ(FormatTime(kDay20261222 + TimeOfDay(9, 30), kHourMinute), "09:30");
    // The quarter day counts forward from midnight although the serial is negative.
    EXPECT_EQ(FormatTime(-1.25, kHourMinute), "06:00");
    // A single "h" writes no leading zero, and the dots are copied as they are.
    EXPECT_EQ(FormatTime(TimeOfDay(7, 5, 9), "h.mm.ss"), "7.05.09");
}

TEST(FormatTime, EveryMinuteOfTheDayReadsBackToItself) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const DateSerial time = minute / 1440.0;
        const std::string text = FormatTime(time, kHourMinute);
        // Holds exactly because reading also divides the whole minute count by 1440 once.
        ASSERT_EQ(ReadTime(text), time) << text;
        ASSERT_TRUE(IsMinuteValue(time)) << text;
    }
}

TEST(MinuteNow, EqualsTheTypedMinuteThroughoutThatMinuteAndNeverElse) {
    const DateSerial typed = *ReadTime("7:05");
    ASSERT_EQ(*ReadTime("07:05"), typed);
    testing::ScriptedClock clock;
    for (int second = 0; second < 24 * 60 * 60; ++second) {
        clock.Set(0, 0, second);
        // The minute is half open: seconds 25500 to 25559 match, and 25560 is already 07:06.
        const bool in_minute = second >= 7 * 3600 + 5 * 60 && second < 7 * 3600 + 6 * 60;
        ASSERT_EQ(MinuteNow(clock) == typed, in_minute) << "second " << second;
    }
}

TEST(IsMinuteValue, RefusesSecondsDatesAndNegativeDays) {
    EXPECT_TRUE(IsMinuteValue(*ReadTime("07:05:00")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("07:05:30")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("2026-12-22 07:05")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("1899-12-29 07:05")));
    // The next double above 07:05 still formats as "07:05", but the value read back differs from
    // it.
    EXPECT_FALSE(IsMinuteValue(std::nextafter(TimeOfDay(7, 5), 1.0)));
}

// A leap second stays in its minute: 23:59:60 is still the day's last minute, not midnight.
TEST(ClockReading, IsTheTimeOfDayWithALeapSecondAsTheLastOfItsMinute) {
    EXPECT_EQ(ClockReading(7, 5, 0), TimeOfDay(7, 5, 0));
    EXPECT_EQ(ClockReading(7, 5, 59), TimeOfDay(7, 5, 59));
    EXPECT_EQ(ClockReading(7, 5, 60), TimeOfDay(7, 5, 59));
    EXPECT_EQ(FormatTime(ClockReading(23, 59, 60), kHourMinute), "23:59");
}

}  // namespace
}  // namespace pesan
