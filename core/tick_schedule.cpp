/*
 * Places a wall clock reading between two marks and picks the timer interval that brings the next
 * tick just past one.
 */
#include "core/tick_schedule.h"

#include "core/alarm.h"

namespace pesan {

int MillisecondsIntoMark(long long since_epoch_ms) {
    const long long into = since_epoch_ms % kTimerIntervalMs;
    // The remainder takes the dividend's sign: -1 % 50 is -1, which becomes 49.
    return static_cast<int>(into < 0 ? into + kTimerIntervalMs : into);
}

int FirstTickInterval(int into_mark_ms) {
    return kTimerIntervalMs - into_mark_ms + kTickAfterMarkMs;
}

std::optional<int> NextTickInterval(int into_mark_ms, int interval_ms) {
    if (into_mark_ms > kTickLateMs) {
        return FirstTickInterval(into_mark_ms);
    }
    // A correcting interval such as 44 ms serves for one tick; once on time, the timer returns to
    // its plain interval.
    if (interval_ms != kTimerIntervalMs) {
        return kTimerIntervalMs;
    }
    return std::nullopt;
}

}  // namespace pesan
