#pragma once

#include <windows.h>

#include "core/time_of_day.h"

namespace pesan::win32 {

// The local time as Windows keeps it (GetLocalTime), so that a change of the system's time zone
// or of daylight saving holds at once; the C runtime's localtime would keep the zone it first
// read.
class SystemClock final : public Clock {
  public:
    // The system's own reading unless a test scripts one.
    using Source = void(WINAPI*)(LPSYSTEMTIME);

    explicit SystemClock(Source now = GetLocalTime) : now_(now) {}

    DateSerial TimeOfDayNow() const override;

  private:
    Source now_;
};

}  // namespace pesan::win32
