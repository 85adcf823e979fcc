#include "window/win32/system_clock.h"

namespace pesan::win32 {

DateSerial SystemClock::TimeOfDayNow() const {
    SYSTEMTIME local{};
    now_(&local);
    // A leap second, where a program asks Windows for it, is the last second of its minute.
    return TimeOfDay(local.wHour, local.wMinute, local.wSecond > 59 ? 59 : local.wSecond);
}

}  // namespace pesan::win32
