#pragma once

#include <ctime>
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

// The platform's local clock, time zone and daylight saving included. The zone is looked at
// again at the first reading of each minute, so that a zone changed while the program runs (a
// laptop that travels) holds from the next minute on; a TZ that names a zone stays as given.
class LocalClock final : public Clock {
  public:
    // Seconds since 1970; the system's own clock unless a test scripts one.
    using Source = std::time_t (*)();

    explicit LocalClock(Source now = SystemNow) : now_(now) {}

    DateSerial TimeOfDayNow() const override;

  private:
    static std::time_t SystemNow();

    Source now_;
    // The minute, counted since 1970, whose first reading looked at the zone.
    mutable std::optional<std::time_t> zone_minute_;
};

// The time of day h:m:s, built the same way ReadTime builds it, so that equal times compare
// equal as doubles.
DateSerial TimeOfDay(int hours, int minutes, int seconds = 0);

// The time of day a clock reads as h:m:s: a leap second (60), where a system gives one, is the
// last second of its minute.
DateSerial ClockReading(int hours, int minutes, int seconds);

// Pattern letters: "hh" hour (00-23), "h" hour (0-23), "mm" minute, "ss" second, each with
// leading zeros; anything else is copied. Seconds are dropped, never rounded into the minute.
std::string FormatTime(DateSerial time, std::string_view pattern);

// Reads a time of day, optionally after a calendar date, with surrounding spaces:
//   7:05   07:05   07:05:30   7.05 (the Indonesian separator)   7:05 PM   7pm   12:00 am
//   2026-12-22 14:45   2026-12-22T14:45:00   22/12/2026 14:45 (day first)
// Hours 0-23 (1-12 with AM/PM), minutes and seconds as two digits 00-59. The text is UTF-8; its
// digits may be any script's decimal digits, all of one script (１４:４５, ١٤:٤٥), and the
// full-width forms an input method types stand for their ASCII (１４：４５, ７ｐｍ, the
// ideographic space).
// Fails on anything else, leaving the caller to decide.
std::optional<DateSerial> ReadTime(std::string_view text);

// The clock's current minute: the clock formatted as "hh:mm" and read back, so that it is
// the identical double to a typed time of that minute.
DateSerial MinuteNow(const Clock& clock);

// Whether MinuteNow can ever give this value: a whole minute of a day-0 time.
bool IsMinuteValue(DateSerial time);

}  // namespace pesan
