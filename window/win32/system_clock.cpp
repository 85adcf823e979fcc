#include "window/win32/system_clock.h"

namespace pesan::win32 {

DateSerial SystemClock::TimeOfDayNow() const {
    SYSTEMTIME local{};
    now_(&local);
    // Windows gives a leap second to a program that asks for it.
    return ClockReading(local.wHour, local.wMinute, local.wSecond);
}

}  // namespace pesan::win32
