// The Windows clock keeps the contract of every clock of the program.
#include "window/win32/system_clock.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/testing/clock_contract.h"

namespace pesan::win32 {
namespace {

SYSTEMTIME scripted_now{};

void WINAPI ScriptedNow(LPSYSTEMTIME now) {
    *now = scripted_now;
}

struct SystemClockKind {
    static std::unique_ptr<Clock> System() { return std::make_unique<SystemClock>(); }
    static std::unique_ptr<Clock> ReadingAt(int hours, int minutes, int seconds, int milliseconds) {
        GetLocalTime(&scripted_now);
        scripted_now.wHour = static_cast<WORD>(hours);
        scripted_now.wMinute = static_cast<WORD>(minutes);
        scripted_now.wSecond = static_cast<WORD>(seconds);
        scripted_now.wMilliseconds = static_cast<WORD>(milliseconds);
        return std::make_unique<SystemClock>(ScriptedNow);
    }
};

// Windows gives a leap second as second 60, to a program that asks for it.
TEST(SystemClock, ReadsALeapSecondAsTheLastSecondOfItsMinute) {
    const std::unique_ptr<Clock> clock = SystemClockKind::ReadingAt(23, 59, 60, 500);
    EXPECT_EQ(clock->TimeOfDayNow(), TimeOfDay(23, 59, 59));
}

}  // namespace
}  // namespace pesan::win32

namespace pesan::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(SystemClock, ClockContract, win32::SystemClockKind);
}  // namespace pesan::testing
