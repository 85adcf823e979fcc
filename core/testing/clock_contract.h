#pragma once

// What every real clock of the program promises, as GoogleTest cases for any of them. A test
// program instantiates them for its clock with a description of it:
//
//     struct MyClockKind {
//         // The clock on the platform's own time.
//         static std::unique_ptr<Clock> System();
//         // The same clock, whose platform reading is fixed at h:m:s and `ms` milliseconds,
//         // local time, today.
//         static std::unique_ptr<Clock> ReadingAt(int h, int m, int s, int ms);
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(MyClock, ClockContract, MyClockKind);
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "core/time_of_day.h"

namespace pesan::testing {

template <typename Kind>
class ClockContract : public ::testing::Test {};

TYPED_TEST_SUITE_P(ClockContract);

TYPED_TEST_P(ClockContract, GivesATimeOfDayInWholeSeconds) {
    const std::unique_ptr<Clock> clock = TypeParam::System();
    const DateSerial now = clock->TimeOfDayNow();
    ASSERT_GE(now, 0.0);
    ASSERT_LT(now, 1.0);
    const double seconds = now * 86400;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-6);
}

// Its seconds follow the real ones: the next reading that differs is a second or a few on.
TYPED_TEST_P(ClockContract, GoesOnSecondBySecond) {
    const std::unique_ptr<Clock> clock = TypeParam::System();
    const auto started = std::chrono::steady_clock::now();
    const DateSerial first = clock->TimeOfDayNow();
    DateSerial next = first;
    while (next == first && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        next = clock->TimeOfDayNow();
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // Across midnight the time of day starts again at 0.
    const long step = std::lround((next < first ? next + 1 - first : next - first) * 86400);
    EXPECT_GE(step, 1) << "the clock stood still for " << (waited / std::chrono::milliseconds(1))
                       << " ms";
    EXPECT_LE(step, std::chrono::duration_cast<std::chrono::seconds>(waited).count() + 1);
}

struct Reading {
    int hours, minutes, seconds, milliseconds;
    const char* shown;   // "hh:mm:ss"
    const char* minute;  // its minute as typed
};

// The platform's reading, to the millisecond, gives its whole second, never the next one; its
// minute is the typed minute's identical double.
TYPED_TEST_P(ClockContract, GivesThePlatformsReadingWithoutItsFractionOfASecond) {
    const Reading readings[] = {
        {0, 0, 0, 0, "00:00:00", "00:00"},      {0, 0, 0, 999, "00:00:00", "0:00"},
        {7, 5, 0, 0, "07:05:00", "7:05"},       {7, 5, 59, 999, "07:05:59", "07:05"},
        {12, 0, 30, 500, "12:00:30", "12:00"},  {14, 45, 1, 1, "14:45:01", "14:45"},
        {23, 59, 59, 999, "23:59:59", "23:59"},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.shown);
        const std::unique_ptr<Clock> clock =
            TypeParam::ReadingAt(r.hours, r.minutes, r.seconds, r.milliseconds);
        const DateSerial now = clock->TimeOfDayNow();
        EXPECT_EQ(now, TimeOfDay(r.hours, r.minutes, r.seconds));
        EXPECT_EQ(FormatTime(now, "hh:mm:ss"), r.shown);
        EXPECT_EQ(MinuteNow(*clock), ReadTime(r.minute));
    }
}

REGISTER_TYPED_TEST_SUITE_P(ClockContract, GivesATimeOfDayInWholeSeconds, GoesOnSecondBySecond,
                            GivesThePlatformsReadingWithoutItsFractionOfASecond);

}  // namespace pesan::testing
