#include "core/time_of_day.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>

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

// The zero of every run of decimal digits (general category Nd) in Unicode 17.0. Each run is
// ten code points, zero to nine, so a digit's value is its distance from the zero before it.
constexpr char32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x10D40,
    0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x116D0,
    0x116DA, 0x11730, 0x118E0, 0x11950, 0x11BF0, 0x11C50, 0x11D50, 0x11DA0, 0x11DE0, 0x11F50,
    0x16130, 0x16A60, 0x16AC0, 0x16B50, 0x16D70, 0x1CCF0, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC,
    0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E5F1, 0x1E950, 0x1FBF0,
};

struct Digit {
    char32_t zero;  // which script's digits
    int value;
};

std::optional<Digit> ReadDigit(char32_t c) {
    const auto after = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    if (after == std::begin(kDigitZeros) || c - *(after - 1) > 9) {
        return std::nullopt;
    }
    return Digit{*(after - 1), static_cast<int>(c - *(after - 1))};
}

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

struct CodePoint {
    char32_t code;
    std::size_t length;
};

// The first code point of non-empty text; bytes that are not well-formed UTF-8 give kNotUtf8,
// which nothing reads.
CodePoint FirstCodePoint(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // A lead byte's length, its own bits, and the least code point that length may carry.
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    }
    if (length == 0 || text.size() < length) {
        return {kNotUtf8, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return {kNotUtf8, 1};
        }
        code = code << 6 | (next & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {kNotUtf8, 1};
    }
    return {code, length};
}

// An input method's full-width forms (U+FF01 to U+FF5E) stand for the ASCII characters they
// are drawn after, and the ideographic space for a space. Full-width digits stay as they are:
// they are a script's digits of their own.
char32_t Unwiden(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E && !(c >= 0xFF10 && c <= 0xFF19)) {
        return c - 0xFF01 + 0x21;
    }
    return c == 0x3000 ? U' ' : c;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

char32_t LowerAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// Reads code points of UTF-8 text. All the digits one text names are of one script: the
// first digit read sets it for the rest.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    bool Take(char32_t c) {
        if (AtEnd() || Peek().code != c) {
            return false;
        }
        Skip();
        return true;
    }

    // Reads `min` to `max` decimal digits, and no more may follow.
    std::optional<int> Number(std::size_t min, std::size_t max) {
        Cursor attempt = *this;
        std::size_t count = 0;
        int value = 0;
        while (!attempt.AtEnd()) {
            const std::optional<Digit> digit = ReadDigit(attempt.Peek().code);
            if (!digit) {
                break;
            }
            if (digit->zero != attempt.zero_.value_or(digit->zero) || ++count > max) {
                return std::nullopt;
            }
            attempt.zero_ = digit->zero;
            value = value * 10 + digit->value;
            attempt.Skip();
        }
        if (count < min) {
            return std::nullopt;
        }
        *this = attempt;
        return value;
    }

    // Skips spaces and tells whether there were any.
    bool SkipSpaces() {
        bool skipped = false;
        while (!AtEnd() && IsSpace(Peek().code)) {
            Skip();
            skipped = true;
        }
        return skipped;
    }

    bool TakeWordIgnoringCase(std::string_view word) {
        Cursor attempt = *this;
        for (const char letter : word) {
            if (attempt.AtEnd() || LowerAscii(attempt.Peek().code) != char32_t(letter)) {
                return false;
            }
            attempt.Skip();
        }
        *this = attempt;
        return true;
    }

  private:
    CodePoint Peek() const {
        const CodePoint first = FirstCodePoint(rest_);
        return {Unwiden(first.code), first.length};
    }

    void Skip() { rest_.remove_prefix(Peek().length); }

    std::string_view rest_;
    std::optional<char32_t> zero_;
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

std::optional<int> ReadIsoDate(Cursor& cursor) {
    const auto year = cursor.Number(4, 4);
    if (!year || !cursor.Take(U'-')) {
        return std::nullopt;
    }
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take(U'-')) {
        return std::nullopt;
    }
    const auto day = cursor.Number(1, 2);
    return day ? DayCount(*year, *month, *day) : std::nullopt;
}

std::optional<int> ReadDayFirstDate(Cursor& cursor) {
    const auto day = cursor.Number(1, 2);
    if (!day || !cursor.Take(U'/')) {
        return std::nullopt;
    }
    const auto month = cursor.Number(1, 2);
    if (!month || !cursor.Take(U'/')) {
        return std::nullopt;
    }
    const auto year = cursor.Number(4, 4);
    return year ? DayCount(*year, *month, *day) : std::nullopt;
}

// A date and what parts it from the time: spaces, or ISO's "T".
std::optional<int> ReadDate(Cursor& cursor) {
    for (const auto read : {ReadIsoDate, ReadDayFirstDate}) {
        Cursor attempt = cursor;
        if (const auto days = read(attempt); days && (attempt.SkipSpaces() || attempt.Take(U'T'))) {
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
    for (const char32_t separator : {U':', U'.'}) {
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
        hours = *hours % 12 + *meridiem;
    } else if (!minutes || *hours > 23) {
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
