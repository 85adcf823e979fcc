#include "core/tick_schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "core/alarm.h"

namespace pesan {
namespace {

TEST(TickSchedule, MillisecondsIntoMarkCountFromTheWallClocksLastMark) {
    EXPECT_EQ(MillisecondsIntoMark(0), 0);
    EXPECT_EQ(MillisecondsIntoMark(49), 49);
    EXPECT_EQ(MillisecondsIntoMark(50), 0);
    EXPECT_EQ(MillisecondsIntoMark(1'767'225'600'017), 17);
    // Before 1970, a clock set far back.
    EXPECT_EQ(MillisecondsIntoMark(-1), 49);
}

// Wherever the timer starts, its first tick comes just after the next mark.
TEST(TickSchedule, TheFirstTickComesJustAfterTheNextMark) {
    for (int into = 0; into < kTimerIntervalMs; ++into) {
        EXPECT_EQ(into + FirstTickInterval(into), kTimerIntervalMs + kTickAfterMarkMs)
            << into << " ms into the mark";
    }
}

struct RestartCase {
    int into_mark_ms;
    int interval_ms;
    std::optional<int> restart_ms;
};

// The case's name in the test's: what the timer met.
void PrintTo(const RestartCase& c, std::ostream* out) {
    *out << c.into_mark_ms << " ms into the mark, at " << c.interval_ms << " ms";
}

class TickRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(TickRestart, PutsALateTimerBackAndALaterOneOnItsInterval) {
    const RestartCase& c = GetParam();
    EXPECT_EQ(NextTickInterval(c.into_mark_ms, c.interval_ms), c.restart_ms)
        << c.into_mark_ms << " ms into the mark, at " << c.interval_ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(OnTimeAndLate, TickRestart,
                         ::testing::Values(RestartCase{0, 50, std::nullopt},
                                           RestartCase{2, 50, std::nullopt},
                                           RestartCase{7, 50, std::nullopt},
                                           // Late: the next tick just after the next mark.
                                           RestartCase{8, 50, 44}, RestartCase{49, 50, 3},
                                           RestartCase{8, 44, 44},
                                           // On time after a restart: the plain interval again.
                                           RestartCase{2, 44, 50}, RestartCase{7, 3, 50}));

// A timer that fires late by the same few milliseconds each time, as timers do, keeps its ticks
// within kTickLateMs and that lateness of the marks, a minute long and more.
TEST(TickSchedule, ATimerThatFiresLateStaysNearTheMarks) {
    for (const int lateness : {0, 1, 3}) {
        long long now = 1'767'225'600'000 + 31;
        int interval = FirstTickInterval(MillisecondsIntoMark(now));
        for (int tick = 0; tick < 2000; ++tick) {
            now += interval + lateness;
            const int into = MillisecondsIntoMark(now);
            EXPECT_GE(into, kTickAfterMarkMs) << "tick " << tick << ", late by " << lateness;
            EXPECT_LE(into, kTickLateMs + lateness) << "tick " << tick << ", late by " << lateness;
            interval = NextTickInterval(into, interval).value_or(interval);
        }
    }
}

}  // namespace
}  // namespace pesan
