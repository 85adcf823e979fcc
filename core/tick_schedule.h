#pragma once

#include <optional>

namespace pesan {

// Timer1 ticks just after the wall clock's marks, one every kTimerIntervalMs, so that the tick
// that finds the armed minute comes as the minute begins rather than up to an interval into it.
// A tick later than kTickLateMs after its mark (the wall clock drifts from the timer's own) puts
// the timer back; the margin kTickAfterMarkMs keeps a tick that fires a little early after it.
inline constexpr int kTickAfterMarkMs = 2;
inline constexpr int kTickLateMs = 7;

// How far `since_epoch_ms`, a wall clock reading, is past its mark.
int MillisecondsIntoMark(long long since_epoch_ms);

// The interval to start the timer with, `into_mark_ms` past a mark: it ticks just after the next.
int FirstTickInterval(int into_mark_ms);

// At a tick `into_mark_ms` past its mark, with the timer at `interval_ms`: the interval to start
// it again with, or nothing when it runs on as it is.
std::optional<int> NextTickInterval(int into_mark_ms, int interval_ms);

}  // namespace pesan
