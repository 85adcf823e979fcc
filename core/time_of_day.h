#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pesan {

// An OLE Automation date: the integer part counts days since 30 December 1899, the fraction
// is the time of day. Every time the program holds is one of these.
using DateSerial = double;

// The one pattern the program formats with.
inline constexpr std::string_view kHourMinute = "hh:mm";

class Clock {
  public:
    virtual ~Clock() = default;

    // The current local time of day: integer part 0, whole seconds.
    virtual DateSerial TimeOfDayNow() const = 0;
};

// The platform's local clock, time zone and daylight saving included.
class LocalClock final : public Clock {
  public:
    DateSerial TimeOfDayNow() const override;
};

// The time of day h:m:s, built the same way ReadTime builds it, so that equal times compare
// equal as doubles.
DateSerial TimeOfDay(int hours, int minutes, int seconds = 0);

// Pattern letters: "hh" hour (00-23), "h" hour (0-23), "mm" minute, "ss" second, each with
// leading zeros; anything else is copied. Seconds are dropped, never rounded into the minute.
std::string FormatTime(DateSerial time, std::string_view pattern);

// Reads a time of day, optionally after a calendar date, with surrounding spaces:
//   7:05   07:05   07:05:30   7.05 (the Indonesian separator)   7:05 PM   7pm   12:00 am
//   2026-12-22 14:45   2026-12-22T14:45:00   22/12/2026 14:45 (day first)
// Hours 0-23 (1-12 with AM/PM), minutes and seconds as two digits 00-59.
// Fails on anything else, leaving the caller to decide.
std::optional<DateSerial> ReadTime(std::string_view text);

// The clock's current minute: the clock formatted as "hh:mm" and read back, so that it is
// the identical double to a typed time of that minute.
DateSerial MinuteNow(const Clock& clock);

// Whether MinuteNow can ever give this value: a whole minute of a day-0 time.
bool IsMinuteValue(DateSerial time);

}  // namespace pesan
