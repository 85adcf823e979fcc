/*
 * Checks that a time typed as text, one written out from a serial and one taken from a clock all
 * come out as the identical double, so values are compared exactly, with no tolerance. Tables pair
 * texts with the serial they should give, or with nothing, and one parameterized test puts them
 * through ReadTime. Property tests then rewrite ASCII texts in other scripts through Twin and Utf8
 * and expect the value the ASCII text stands for. The rest cover formatting, the current minute
 * and leap seconds, partly by walking a whole day. Tests share only constant tables, so their
 * order does not matter.
 */
#include "core/time_of_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/testing/scripted_clock.h"

namespace pesan {
namespace {

constexpr DateSerial kDay20261222 = 46378;  // 2026-12-22

// An empty `value` means that ReadTime must refuse the text.
struct ReadCase {
    const char* text;
    std::optional<DateSerial> value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. With it a failing case is named by its text.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ReadTimeTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTimeTable, ReadsToItsValueOrFails) {
    const ReadCase& c = GetParam();
    const std::optional<DateSerial> read = ReadTime(c.text);
    // This has to be an ASSERT: it leaves the test when only one side has a value, so the
    // dereference of `c.value` below never meets an empty optional.
    ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (read) {
        // Exact equality holds because the table's values come from the same arithmetic as the
        // reader's: "07:05" gives (60 * 7 + 5) / 1440 + 0, the same double as 425.0 / 1440.
        EXPECT_EQ(*read, *c.value) << '"' << c.text << '"';
    }
}

// ASCII texts; the property tests below write them in other scripts too.
const ReadCase kAccepted[] = {
    ReadCase{"00:00", 0.0},
    ReadCase{"0:00", 0.0},
    ReadCase{"07:05", 425.0 / 1440},
    ReadCase{"7:05", 425.0 / 1440},
    ReadCase{"23:59", 1439.0 / 1440},
    ReadCase{"14:45", TimeOfDay(14, 45)},
    ReadCase{"  14:45\t", TimeOfDay(14, 45)},
    ReadCase{"07:05:30", TimeOfDay(7, 5, 30)},
    ReadCase{"07:05:00", TimeOfDay(7, 5)},
    ReadCase{"23:59:59", TimeOfDay(23, 59, 59)},
    ReadCase{"14.45", TimeOfDay(14, 45)},
    ReadCase{"14.45.10", TimeOfDay(14, 45, 10)},
    ReadCase{"7:05 PM", TimeOfDay(19, 5)},
    ReadCase{"7:05am", TimeOfDay(7, 5)},
    ReadCase{"7pm", TimeOfDay(19, 0)},
    ReadCase{"7 Pm", TimeOfDay(19, 0)},
    ReadCase{"12:00 AM", 0.0},
    ReadCase{"12:30 pm", TimeOfDay(12, 30)},
    ReadCase{"11:59:59 PM", TimeOfDay(23, 59, 59)},
    ReadCase{"2026-12-22 14:45", kDay20261222 + TimeOfDay(14, 45)},
    ReadCase{" 2026-12-22  14:45:30 ", kDay20261222 + TimeOfDay(14, 45, 30)},
    ReadCase{"2026-12-22T14:45", kDay20261222 + TimeOfDay(14, 45)},
    ReadCase{"22/12/2026 14:45", kDay20261222 + TimeOfDay(14, 45)},
    ReadCase{"1899-12-30 07:05", TimeOfDay(7, 5)},
    ReadCase{"1899-12-31 00:00", 1.0},
    ReadCase{"1899-12-29 06:00", -1.25},
    ReadCase{"2024-02-29 08:00", 45351 + TimeOfDay(8, 0)}};
// The table is a named array because the random test further down draws its seeds from it as well;
// a row added there also widens what that test edits.
INSTANTIATE_TEST_SUITE_P(Accepted, ReadTimeTable, ::testing::ValuesIn(kAccepted));

// Other scripts' digits, and the full-width forms an input method types for ASCII.
INSTANTIATE_TEST_SUITE_P(
    AcceptedInOtherScripts, ReadTimeTable,
    ::testing::Values(
        ReadCase{"１４：４５", TimeOfDay(14, 45)},            // full width
        ReadCase{"14：45", TimeOfDay(14, 45)},                // pinyin's colon after ASCII digits
        ReadCase{"１４．４５．１０", TimeOfDay(14, 45, 10)},  // full-width full stops
        ReadCase{"７：０５　ＰＭ", TimeOfDay(19, 5)},         // an ideographic space
        ReadCase{"７ｐｍ", TimeOfDay(19, 0)}, ReadCase{"7:05 ｐM", TimeOfDay(19, 5)},
        ReadCase{"　１４：４５　", TimeOfDay(14, 45)},
        ReadCase{"２０２６－１２－２２Ｔ１４：４５", kDay20261222 + TimeOfDay(14, 45)},
        ReadCase{"２２／１２／２０２６　１４：４５", kDay20261222 + TimeOfDay(14, 45)},
        ReadCase{"١٤:٤٥", TimeOfDay(14, 45)},  // Arabic-Indic
        ReadCase{"۱۴:۴۵", TimeOfDay(14, 45)},  // Persian
        ReadCase{"१४:४५", TimeOfDay(14, 45)},  // Devanagari
        ReadCase{"১৪:৪৫", TimeOfDay(14, 45)},  // Bengali
        ReadCase{"๑๔.๔๕", TimeOfDay(14, 45)},  // Thai
        ReadCase{"၁၄:၄၅", TimeOfDay(14, 45)},  // Myanmar
        ReadCase{"०७:०५", 425.0 / 1440}, ReadCase{"७:०५", 425.0 / 1440}, ReadCase{"٠:٠٠", 0.0},
        ReadCase{"٢٣:٥٩:٥٩", TimeOfDay(23, 59, 59)}, ReadCase{"٧ PM", TimeOfDay(19, 0)},
        ReadCase{"\U0001D7CF\U0001D7D2:\U0001D7D2\U0001D7D3", TimeOfDay(14, 45)},    // bold
        ReadCase{"\U0001FBF1\U0001FBF4:\U0001FBF4\U0001FBF5", TimeOfDay(14, 45)},    // segmented
        ReadCase{"\U0001E5F2\U0001E5F5:\U0001E5F5\U0001E5F6", TimeOfDay(14, 45)},    // Ol Onal
        ReadCase{"\U00011DE1\U00011DE4:\U00011DE4\U00011DE5", TimeOfDay(14, 45)}));  // Tolong Siki

// Texts that come close to a time but break one rule. "07:05.30" fails since the separator before
// the seconds must repeat the first one, which leaves ".30" unread; "7" has neither minutes nor a
// marker; "2026-12-2207:05" has four digits where a day takes at most two, so no date is read, and
// "2026" is then too long for an hour.
const ReadCase kRefused[] = {
    ReadCase{"", std::nullopt},
    ReadCase{"   ", std::nullopt},
    ReadCase{"jam tujuh", std::nullopt},
    ReadCase{"now", std::nullopt},
    ReadCase{"25:00", std::nullopt},
    ReadCase{"24:00", std::nullopt},
    ReadCase{"7:60", std::nullopt},
    ReadCase{"7:5", std::nullopt},
    ReadCase{"7:055", std::nullopt},
    ReadCase{"123:00", std::nullopt},
    ReadCase{"07:05x", std::nullopt},
    ReadCase{"07:05 tomorrow", std::nullopt},
    ReadCase{"07:05:60", std::nullopt},
    ReadCase{"07:05.30", std::nullopt},
    ReadCase{"7", std::nullopt},
    ReadCase{"0705", std::nullopt},
    ReadCase{"-7:05", std::nullopt},
    ReadCase{"13:00 PM", std::nullopt},
    ReadCase{"0:30 am", std::nullopt},
    ReadCase{"2026-12-22", std::nullopt},
    ReadCase{"2026-02-30 07:05", std::nullopt},
    ReadCase{"2026-13-01 07:05", std::nullopt},
    ReadCase{"2026-12-2207:05", std::nullopt},
    ReadCase{"\xef\xbc\x97:05", std::nullopt}  // a full-width seven, ASCII minutes
};
INSTANTIATE_TEST_SUITE_P(Refused, ReadTimeTable, ::testing::ValuesIn(kRefused));

// One text's digits are all of one script, and an input method's forms read no further than
// their ASCII twins do.
INSTANTIATE_TEST_SUITE_P(
    RefusedInOtherScripts, ReadTimeTable,
    ::testing::Values(ReadCase{"１4:45", std::nullopt}, ReadCase{"１４:45", std::nullopt},
                      ReadCase{"14:４５", std::nullopt},
                      ReadCase{"١٤:۴۵", std::nullopt},  // Arabic and Persian
                      ReadCase{"۱٤:٤٥", std::nullopt}, ReadCase{"१৪:४५", std::nullopt},
                      ReadCase{"2026-12-22 １４：４５", std::nullopt},
                      ReadCase{"\U0001D7CF\U0001D7DC:\U0001D7D2\U0001D7D3",
                               std::nullopt},  // bold, double-struck
                      ReadCase{"１４", std::nullopt}, ReadCase{"١٤", std::nullopt},
                      ReadCase{"１４：", std::nullopt}, ReadCase{"１４：５", std::nullopt},
                      ReadCase{"٢٤:٠٠", std::nullopt}, ReadCase{"７：６０", std::nullopt},
                      ReadCase{"：", std::nullopt}, ReadCase{"　", std::nullopt},
                      ReadCase{"١٤:٤٥ م", std::nullopt},  // the Arabic PM letter is no marker here
                      ReadCase{"14。45", std::nullopt},  // an ideographic full stop ends a sentence
                      ReadCase{"１４：４５ｘ", std::nullopt},
                      ReadCase{"¹⁴:⁴⁵", std::nullopt},  // superscripts are no decimal digits
                      ReadCase{"①④:④⑤", std::nullopt}, ReadCase{"一四:四五", std::nullopt}));

// Each of these reads as a time only to a reader that takes malformed UTF-8.
TEST(ReadTime, RefusesTextThatIsNotUtf8) {
    // clang-format off
    for (const char* text : {
             "14\xc0\xba" "45",                 // an overlong ":"
             "14\xe0\x80\xba" "45",            // longer ones
             "14\xf0\x80\x80\xba" "45",
             "\xc0\xb1" "4:45",                 // an overlong "1"
             "\xf8\x9d\x9f\x8f" "\xf0\x9d\x9f\x92:\xf0\x9d\x9f\x92\xf0\x9d\x9f\x93",  // no lead byte
             "1\xef\xbc" "4:45",                // a full-width form cut short
             "14:\x80" "45",                    // a lone continuation byte
         }) {
        // clang-format on
        EXPECT_EQ(ReadTime(text), std::nullopt) << ::testing::PrintToString(std::string(text));
    }
}

// Some scripts' zeros: the first and last runs, and runs that touch the one before them.
constexpr char32_t kZeros[] = {U'0',   0xFF10,  0x0660,  0x06F0,  0x0966,  0x09E6,  0x0E50,
                               0x1040, 0x1D7CE, 0x1D7D8, 0x116DA, 0x11DE0, 0x1E5F1, 0x1FBF0};

// Encodes one code point as UTF-8, apart from the reader's own decoder, so that the two check each
// other. It does not validate: callers pass only code points that UTF-8 can carry.
std::string Utf8(char32_t c) {
    if (c < 0x80) {
        return {static_cast<char>(c)};
    }
    std::string text;
    // Each continuation byte carries six bits, so the limits are what one, two and three of them
    // can hold together with the lead byte's own bits.
    const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr char32_t kLead[] = {0, 0xC0, 0xE0, 0xF0};
    // The lead byte takes the bits left above the continuation bytes. For U+FF11 there are two of
    // those: 0xE0 | 0xF gives EF, and the loop adds BC and 91, highest bits first.
    text += static_cast<char>(kLead[continuations] | (c >> (6 * continuations)));
    for (int i = continuations - 1; i >= 0; --i) {
        text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
    }
    return text;
}

// An ASCII text as an input method might type it: its digits those of the script of `zero`,
// each other character in its full-width form where `widen` says so.
template <typename Widen>
std::string Twin(std::string_view ascii, char32_t zero, Widen widen) {
    // `widen` is asked once for each space or printable character that is not a digit, and never
    // for a digit, whose form `zero` alone decides. A tab has no full-width form here and is
    // copied.
    std::string twin;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9') {
            twin += Utf8(zero + (c - '0'));
        } else if (c == ' ' && widen()) {
            twin += Utf8(0x3000);
        } else if (c > ' ' && c <= '~' && widen()) {
            // The full-width forms keep ASCII's order from "!" (0x21) at U+FF01, so ":" (0x3A)
            // becomes U+FF1A. This is the inverse of the reader's Unwiden.
            twin += Utf8(c - 0x21 + 0xFF01);
        } else {
            twin += c;
        }
    }
    return twin;
}

TEST(ReadTime, ReadsEveryMinuteInEveryScript) {
    for (const char32_t zero : kZeros) {
        for (int minute = 0; minute < 24 * 60; ++minute) {
            const std::string ascii = FormatTime(minute / 1440.0, kHourMinute);
            // Widening everything turns the colon full width even in the round where `zero` is
            // ASCII's own, so that round checks ASCII digits around a full-width colon.
            const std::string twin = Twin(ascii, zero, [] { return true; });
            ASSERT_EQ(ReadTime(twin), minute / 1440.0) << twin;
        }
    }
}

// Random edits of the table's texts, written in random scripts with random characters made
// full width, read as their ASCII twins do; with one digit from another script, or with bytes
// that are not UTF-8, they are refused.
TEST(ReadTime, ReadsAnyScriptAsItsAsciiTwinAndRefusesMixtures) {
    // The fixed seed makes a failing round come back on the next run. The engine's numbers are the
    // same everywhere, but the distributions may turn them into different picks under another
    // standard library.
    std::mt19937 random(2027);
    const auto chance = [&random](int percent) {
        return std::uniform_int_distribution(0, 99)(random) < percent;
    };
    // The upper bound is inclusive, hence the - 1. An empty list would wrap it round to a huge
    // index, so callers must pass at least one element.
    const auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    // Accepted and refused texts both serve as seeds, so that an edit can carry a text over the
    // border from either side.
    std::vector<std::string_view> seeds;
    for (const ReadCase& c : kAccepted) {
        seeds.push_back(c.text);
    }
    for (const ReadCase& c : kRefused) {
        seeds.push_back(c.text);
    }
    constexpr std::string_view kLetters = "0123456789:. \tapmAPMT-/x";
    constexpr std::string_view kNotUtf8[] = {"\xc0\xba", "\x80", "\xef\xbc", "\xf8\x88\x80\x80"};
    for (int round = 0; round < 50'000; ++round) {
        std::string ascii(pick(seeds));
        for (int edit = std::uniform_int_distribution(0, 2)(random); edit > 0; --edit) {
            // `at` may equal the size, one past the last character. Only an insertion is possible
            // there, which is why the erase below tests `at` first.
            const std::size_t at =
                std::uniform_int_distribution<std::size_t>(0, ascii.size())(random);
            if (at < ascii.size() && chance(50)) {
                ascii.erase(at, 1);
            } else {
                ascii.insert(at, 1, pick(kLetters));
            }
        }
        // Twin takes its input byte by byte as ASCII, so other bytes must not reach it. At most
        // two edits cannot remove all three bytes of the full-width digit, so what is left of it
        // is still caught here.
        if (std::ranges::any_of(ascii, [](char c) { return c & 0x80; })) {
            continue;  // the one seed with a full-width digit of its own
        }
        const char32_t zero = pick(kZeros);
        std::string twin = Twin(ascii, zero, [&] { return chance(50); });
        bool refused = false;
        // Positions in `ascii`, not in `twin`, where a character may take up to four bytes.
        std::vector<std::size_t> digits;
        for (std::size_t i = 0; i < ascii.size(); ++i) {
            if (ascii[i] >= '0' && ascii[i] <= '9') {
                digits.push_back(i);
            }
        }
        // Two digits are needed for a mixture: a lone digit from another script would simply be
        // that script's text and might well be read.
        if (digits.size() >= 2 && chance(10)) {
            const std::size_t digit = pick(digits);
            // When the second pick is the same script again, nothing is mixed; the round goes on
            // as a plain comparison with the ASCII text.
            if (const char32_t other = pick(kZeros); other != zero) {
                // Built anew from `ascii` without widening, so the one foreign digit is the only
                // thing that sets this text apart from a twin in a single script.
                twin = Twin(ascii.substr(0, digit), zero, [] { return false; }) +
                       Utf8(other + (ascii[digit] - '0')) +
                       Twin(ascii.substr(digit + 1), zero, [] { return false; });
                refused = true;
            }
        } else if (chance(5)) {
            // The position counts bytes and may split a character; the result is still not
            // well-formed UTF-8, so the refusal holds wherever the bytes land.
            twin.insert(std::uniform_int_distribution<std::size_t>(0, twin.size())(random),
                        pick(kNotUtf8));
            refused = true;
        }
        // The reader's own answer for the ASCII text is the standard here, refusals included.
        // Whether that answer is right is for the tables to show.
        const std::optional<DateSerial> expected = refused ? std::nullopt : ReadTime(ascii);
        ASSERT_EQ(ReadTime(twin), expected) << '"' << ascii << "\" as \"" << twin << '"';
    }
}

TEST(FormatTime, WritesHoursAndMinutesWithLeadingZerosAndDropsSeconds) {
    EXPECT_EQ(FormatTime(0, kHourMinute), "00:00");
    EXPECT_EQ(FormatTime(TimeOfDay(7, 5, 59), kHourMinute), "07:05");
    EXPECT_EQ(FormatTime(TimeOfDay(23, 59, 59), kHourMinute), "23:59");
    EXPECT_EQ(FormatTime(TimeOfDay(14, 45, 1), kHourMinute), "14:45");
    EXPECT_EQ(FormatTime(kDay20261222 + TimeOfDay(9, 30), kHourMinute), "09:30");
    // Truncating -1.25 leaves a fraction of size 0.25, which is 21600 seconds, or six hours
    // counted forward from midnight.
    EXPECT_EQ(FormatTime(-1.25, kHourMinute), "06:00");
    EXPECT_EQ(FormatTime(TimeOfDay(7, 5, 9), "h.mm.ss"), "7.05.09");
}

TEST(FormatTime, EveryMinuteOfTheDayReadsBackToItself) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
        // The same division as in TimeOfDay, where 60h + m is the exact whole number `minute`, so
        // equality below may be exact.
        const DateSerial time = minute / 1440.0;
        const std::string text = FormatTime(time, kHourMinute);
        ASSERT_EQ(ReadTime(text), time) << text;
        ASSERT_TRUE(IsMinuteValue(time)) << text;
    }
}

TEST(MinuteNow, EqualsTheTypedMinuteThroughoutThatMinuteAndNeverElse) {
    const DateSerial typed = *ReadTime("7:05");
    ASSERT_EQ(*ReadTime("07:05"), typed);
    testing::ScriptedClock clock;
    for (int second = 0; second < 24 * 60 * 60; ++second) {
        clock.Set(0, 0, second);
        // From second 25500 up to but not including 25560. MinuteNow drops the seconds by
        // formatting as "hh:mm", so all sixty give 425 / 1440.
        const bool in_minute = second >= 7 * 3600 + 5 * 60 && second < 7 * 3600 + 6 * 60;
        ASSERT_EQ(MinuteNow(clock) == typed, in_minute) << "second " << second;
    }
}

TEST(IsMinuteValue, RefusesSecondsDatesAndNegativeDays) {
    EXPECT_TRUE(IsMinuteValue(*ReadTime("07:05:00")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("07:05:30")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("2026-12-22 07:05")));
    EXPECT_FALSE(IsMinuteValue(*ReadTime("1899-12-29 07:05")));
    // The next double above 07:05 still formats as "07:05", but that text reads back as the exact
    // minute, which differs from it. Being close to a minute is not enough.
    EXPECT_FALSE(IsMinuteValue(std::nextafter(TimeOfDay(7, 5), 1.0)));
}

// A leap second stays in its minute: 23:59:60 is still the day's last minute, not midnight.
TEST(ClockReading, IsTheTimeOfDayWithALeapSecondAsTheLastOfItsMinute) {
    EXPECT_EQ(ClockReading(7, 5, 0), TimeOfDay(7, 5, 0));
    EXPECT_EQ(ClockReading(7, 5, 59), TimeOfDay(7, 5, 59));
    EXPECT_EQ(ClockReading(7, 5, 60), TimeOfDay(7, 5, 59));
    // Without the cap at 59 the sum would come to a full day, which formats as "00:00".
    EXPECT_EQ(FormatTime(ClockReading(23, 59, 60), kHourMinute), "23:59");
}

}  // namespace
}  // namespace pesan
