/*
 * Measures the time and heap allocations of what the alarm does on each tick, and of the parts
 * beneath it: reading the clock, parsing a typed time and formatting one. Each benchmark does its
 * setup first, notes the allocation count, runs the timed loop and reports the difference per
 * iteration. Passing the clock in lets the same tick run on the local clock and on a fixed one,
 * which separates the cost of reading the time from the rest.
 */
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/alarm.h"
#include "core/bench/allocation_counter.h"
#include "core/testing/scripted_clock.h"

namespace pesan {
namespace {

// The tick's view calls cost nothing here: only the tick itself is measured.
class SilentView final : public AlarmView {
  public:
    // Start reads these and must accept them; an empty message or unusable time would leave the
    // alarm unarmed.
    std::string FieldText(Field field) const override {
        return field == Field::TxtPesan ? "Rapat" : "23:59";
    }
    void SetFieldText(Field, std::string_view) override {}
    void SetFieldEnabled(Field, bool) override {}
    void FocusField(Field) override {}
    void HideWindow() override {}
    void ShowWindow() override {}
    void StartTimer() override {}
    void StopTimer() override {}
    void ShowMessageBox(std::string_view, BoxIcon, std::string_view) override {}
};

// kAvgIterations divides the difference by the iteration count, so 2000 allocations over 1000
// iterations show as 2.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// An armed alarm whose minute is not now, as on almost every tick.
void TickArmed(benchmark::State& state, const Clock& clock) {
    SilentView view;
    Alarm alarm(view, clock);
    // Arming copies strings, so it comes before the count is taken.
    alarm.Start();
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        alarm.Tick();
        benchmark::DoNotOptimize(alarm.StartTime());
    }
    ReportAllocations(state, before);
}

void BM_TickWithLocalClock(benchmark::State& state) {
    // The temporary clock lives until TickArmed returns, longer than the alarm that refers to it.
    TickArmed(state, LocalClock{});
}
BENCHMARK(BM_TickWithLocalClock);

void BM_TickWithFixedClock(benchmark::State& state) {
    // Fixed at 14:37, this clock cannot reach the armed 23:59, so each tick takes the early
    // return.
    TickArmed(state, testing::ScriptedClock{14, 37, 12});
}
BENCHMARK(BM_TickWithFixedClock);

void ReadClock(benchmark::State& state, const Clock& clock) {
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(clock.TimeOfDayNow());
    }
    ReportAllocations(state, before);
}

void BM_LocalClockRead(benchmark::State& state) {
    ReadClock(state, LocalClock{});
}
BENCHMARK(BM_LocalClockRead);

// Each reading the first of its minute, which looks at the time zone again: what one tick a
// minute costs.
std::time_t EachReadingANewMinute() {
    // Static, so the time keeps moving on by a minute per call across repeated runs instead of
    // starting over.
    static std::time_t now = std::time(nullptr);
    return now += 60;
}

void BM_LocalClockReadInANewMinute(benchmark::State& state) {
    ReadClock(state, LocalClock{EachReadingANewMinute});
}
BENCHMARK(BM_LocalClockReadInANewMinute);

void BM_ReadTime(benchmark::State& state, const char* text) {
    // Built outside the loop, so a copy of the text is not charged to ReadTime.
    const std::string input = text;
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadTime(input));
    }
    ReportAllocations(state, before);
}
BENCHMARK_CAPTURE(BM_ReadTime, hh_mm, "14:45");
BENCHMARK_CAPTURE(BM_ReadTime, twelve_hour, " 2:45 PM ");
BENCHMARK_CAPTURE(BM_ReadTime, date_and_time, "2026-12-22 14:45:30");
BENCHMARK_CAPTURE(BM_ReadTime, refused, "jam tiga");

void BM_FormatTime(benchmark::State& state) {
    const DateSerial time = TimeOfDay(14, 45, 30);
    const long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatTime(time, kHourMinute));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FormatTime);

}  // namespace
}  // namespace pesan

BENCHMARK_MAIN();
