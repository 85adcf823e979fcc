/*
 * Converts between clock text and day serials, whose whole part counts days from 30 December 1899
 * and whose fraction is the time of day. Reading passes one cursor through the optional date, the
 * time and the trailing blanks, and succeeds only if the text is then used up. The current minute
 * and the whole-minute check both go through text and back, so that equal minutes are equal
 * doubles. The local clock also remembers the last minute in which it refreshed the time zone.
 */
#include "core/time_of_day.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>

namespace pesan {
namespace {

constexpr long kSecondsPerDay = 24 * 60 * 60;

// A time of day in whole seconds, with hours 0 to 23 and the day dropped.
struct Clockwork {
    int hours;
    int minutes;
    int seconds;
};

// Serials hold whole seconds; rounding to the nearest one undoes the double's own error, so
// that (60h + m) / 1440 never splits into the minute before.
Clockwork SplitTimeOfDay(DateSerial time) {
    // Truncating toward zero and taking the absolute value makes -1.25 give 0.25, which is 06:00.
    const double fraction = std::abs(time - std::trunc(time));
    // A fraction less than half a second short of a full day rounds to 86400; the remainder wraps
    // it to 00:00:00 instead of hour 24.
    const long seconds = std::lround(fraction * kSecondsPerDay) % kSecondsPerDay;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
}

// Needs a value from 0 to 99; a larger one would give a character that is no digit.
void AppendTwoDigits(std::string& text, int value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A reading position in text it doesn't own, so the text must outlive it. Copies are cheap, and
// callers backtrack by trying on a copy and assigning it back on success.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    bool Take(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    // Reads `min` to `max` decimal digits, and no more may follow.
    std::optional<int> Number(std::size_t min, std::size_t max) {
        std::size_t count = 0;
        int value = 0;
        while (count < rest_.size() && IsDigit(rest_[count])) {
            value = value * 10 + (rest_[count] - '0');
            // Too many digits fail rather than being split, so "0705" is not read as hour 07.
            // Stopping at the first excess digit also keeps `value` small, however long the run
            // is.
            if (++count > max) {
                return std::nullopt;
            }
        }
        if (count < min) {
            return std::nullopt;
        }
        rest_.remove_prefix(count);
        return value;
    }

    // Skips spaces and tells whether there were any.
    bool SkipSpaces() {
        std::size_t count = 0;
        while (count < rest_.size() && IsSpace(rest_[count])) {
            ++count;
        }
        rest_.remove_prefix(count);
        return count > 0;
    }

    // `word` must be in lower case, since only the text's letters are folded. A mismatch consumes
    // nothing.
    bool TakeWordIgnoringCase(std::string_view word) {
        if (rest_.size() < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (LowerAscii(rest_[i]) != word[i]) {
                return false;
            }
        }
        rest_.remove_prefix(word.size());
        return true;
    }

  private:
    std::string_view rest_;
};

// Days since 30 December 1899, for a valid date of years 100 to 9999.
std::optional<int> DayCount(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                              std::chrono::day{unsigned(day)}};
    // `ok()` refuses dates such as 30 February or month 13, which the digit counts let through.
    if (year < 100 || !date.ok()) {
        return std::nullopt;
    }
    constexpr sys_days kDayZero = std::chrono::year{1899} / December / 30;
    return (sys_days{date} - kDayZero).count();
}

// A failure can leave the cursor partway through the text, so callers pass a copy.
std::optional<int> ReadIsoDate(Cursor& cursor) {
    const auto year = cursor.Number(4, 4);
    if (!year || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto day = cursor.Number(1, 2);
    return day ? DayCount(*year, *month, *day) : std::nullopt;
}

std::optional<int> ReadDayFirstDate(Cursor& cursor) {
    const auto day = cursor.Number(1, 2);
    if (!day || !cursor.Take('/')) {
        return std::nullopt;
    }
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take('/')) {
        return std::nullopt;
    }
    const auto year = cursor.Number(4, 4);
    return year ? DayCount(*year, *month, *day) : std::nullopt;
}

// A date and what parts it from the time: spaces, or ISO's "T".
std::optional<int> ReadDate(Cursor& cursor) {
    for (const auto read : {ReadIsoDate, ReadDayFirstDate}) {
        // Each format starts from the same place, and when neither fits the cursor hasn't moved,
        // so "14:45" can still be read as a time.
        Cursor attempt = cursor;
        // A date with nothing to part it from a time doesn't count as read. For "2026-12-22"
        // alone, the hour reader then meets four digits and fails.
        if (const auto days = read(attempt); days && (attempt.SkipSpaces() || attempt.Take('T'))) {
            cursor = attempt;
            return days;
        }
    }
    return std::nullopt;
}

// 0 for AM, 12 for PM, nothing when there is no marker.
std::optional<int> ReadMeridiem(Cursor& cursor) {
    Cursor attempt = cursor;
    attempt.SkipSpaces();
    for (const auto& [marker, offset] : {std::pair{"am", 0}, std::pair{"pm", 12}}) {
        if (attempt.TakeWordIgnoringCase(marker)) {
            cursor = attempt;
            return offset;
        }
    }
    return std::nullopt;
}

std::optional<DateSerial> ReadTimeOfDay(Cursor& cursor) {
    auto hours = cursor.Number(1, 2);
    if (!hours) {
        return std::nullopt;
    }
    std::optional<int> minutes;
    int seconds = 0;
    // The first separator found must also stand before the seconds. In "07:05.30" the ".30" stays
    // unread, and ReadTime refuses the text.
    for (const char separator : {':', '.'}) {
        if (cursor.Take(separator)) {
            minutes = cursor.Number(2, 2);
            if (!minutes || *minutes > 59) {
                return std::nullopt;
            }
            if (cursor.Take(separator)) {
                const auto read_seconds = cursor.Number(2, 2);
                if (!read_seconds || *read_seconds > 59) {
                    return std::nullopt;
                }
                seconds = *read_seconds;
            }
            break;
        }
    }
    if (const auto meridiem = ReadMeridiem(cursor)) {
        if (*hours < 1 || *hours > 12) {
            return std::nullopt;
        }
        // Hour 12 becomes 0 before the offset is added: 12 AM is 0, 12 PM is 12 and 7 PM is 7 + 12
        // = 19.
        hours = *hours % 12 + *meridiem;
    } else if (!minutes || *hours > 23) {
        // Without a marker, minutes are required and the hour must be on the 24-hour clock, so "7"
        // and "24:00" both fail.
        return std::nullopt;
    }
    return TimeOfDay(*hours, minutes.value_or(0), seconds);
}

}  // namespace

std::time_t LocalClock::SystemNow() {
    return std::time(nullptr);
}

DateSerial LocalClock::TimeOfDayNow() const {
    // Read once, so that the zone check and the conversion below use the same moment.
    const std::time_t now = now_();
    // localtime_r never looks at the zone again; tzset does. With TZ unset glibc's tzset stats
    // /etc/localtime and reads it only when it changed, so once a minute costs next to nothing.
    if (const std::time_t minute = now / 60; minute != zone_minute_) {
        // The test is for a different minute, not a later one, so a clock set back refreshes the
        // zone too.
        zone_minute_ = minute;
#if !defined(_WIN32)
        tzset();
#endif
    }
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return ClockReading(local.tm_hour, local.tm_min, local.tm_sec);
}

DateSerial TimeOfDay(int hours, int minutes, int seconds) {
    // Hours and minutes are joined before the one division, so 7:05 is exactly the double 425 /
    // 1440. Adding h / 24 and m / 1440 separately could round differently and break the equality
    // tests on minutes.
    return (60.0 * hours + minutes) / 1440.0 + seconds / 86400.0;
}

DateSerial ClockReading(int hours, int minutes, int seconds) {
    // The C library may report second 60 in a leap second; left alone, 23:59:60 would come to
    // about 1.0, a whole day.
    return TimeOfDay(hours, minutes, seconds > 59 ? 59 : seconds);
}

std::string FormatTime(DateSerial time, std::string_view pattern) {
    const Clockwork clock = SplitTimeOfDay(time);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        // The two-letter fields are tried before the single "h", and the extra `++i` steps over
        // their second letter. A lone "m" or "s" is copied like any other character.
        if (rest.starts_with("hh")) {
            AppendTwoDigits(text, clock.hours);
            ++i;
        } else if (rest.starts_with("mm")) {
            AppendTwoDigits(text, clock.minutes);
            ++i;
        } else if (rest.starts_with("ss")) {
            AppendTwoDigits(text, clock.seconds);
            ++i;
        } else if (rest.front() == 'h') {
            text += std::to_string(clock.hours);
        } else {
            text += rest.front();
        }
    }
    return text;
}

std::optional<DateSerial> ReadTime(std::string_view text) {
    Cursor cursor(text);
    cursor.SkipSpaces();
    // A missing date is no error: the day becomes 0 and the serial is the time alone.
    const std::optional<int> days = ReadDate(cursor);
    const std::optional<DateSerial> time = ReadTimeOfDay(cursor);
    cursor.SkipSpaces();
    if (!time || !cursor.AtEnd()) {
        return std::nullopt;
    }
    const int day = days.value_or(0);
    // Before day 0 the fraction still counts forward from midnight: -1.25 is 29 December, 06:00.
    return day < 0 ? day - *time : day + *time;
}

// Drops the seconds by way of text, so the result equals what ReadTime gives for the same minute
// typed by hand.
DateSerial MinuteNow(const Clock& clock) {
    const std::optional<DateSerial> minute =
        ReadTime(FormatTime(clock.TimeOfDayNow(), kHourMinute));
    // Holds because SplitTimeOfDay keeps hours below 24 and minutes below 60.
    assert(minute && "every hh:mm text reads back");
    return *minute;
}

bool IsMinuteValue(DateSerial time) {
    // The range check comes first, which also keeps NaN and infinities out of the rounding.
    // 07:05:30 fails because it comes back as 07:05.
    return time >= 0 && time < 1 && ReadTime(FormatTime(time, kHourMinute)) == time;
}

}  // namespace pesan
