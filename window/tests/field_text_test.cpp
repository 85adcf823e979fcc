#include "window/field_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pesan::field {
namespace {

// Code units in hexadecimal, so that a failure shows where a pair or a sequence was cut.
std::string Units(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        if (!out.empty()) {
            out += ' ';
        }
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += kDigits[(unit >> shift) & 0xF];
        }
    }
    return out;
}

// One character each, as a reader sees them.
const std::vector<std::u16string> kCharacters = {
    u"a",
    u"e\u0301",                                     // e and a combining acute accent
    u"\U0001F468\u200D\U0001F469\u200D\U0001F467",  // a family: three people joined by ZWJs
    u"\U0001F1EE\U0001F1E9",                        // the flag of Indonesia
    u"\U0001F1EF\U0001F1F5",                        // the flag of Japan, right after it
    u"\U0001F44D\U0001F3FD",                        // thumbs up, medium skin tone
    u"1\uFE0F\u20E3",                               // the keycap 1
    u"\r\n",
    u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F",  // England
    u"\u2764\uFE0F",                                                            // red heart, emoji
    u"\U0001F600",                                                              // grinning face
    u"o\u0308\u0304",  // o, diaeresis, macron
    u"\u00DF",         // sharp s
    u"x",
};

TEST(CutToLength, EndsOnTheLastWholeCharacterThatFitsAtEveryLimit) {
    std::u16string text;
    std::vector<std::size_t> ends;
    for (const std::u16string& character : kCharacters) {
        text += character;
        ends.push_back(text.size());
    }
    for (std::size_t limit = ends.front(); limit <= text.size() + 1; ++limit) {
        std::size_t expected = 0;
        for (const std::size_t end : ends) {
            if (end <= limit) {
                expected = end;
            }
        }
        const std::u16string_view cut = CutToLength(text, limit);
        ASSERT_EQ(cut.data(), text.data());
        ASSERT_EQ(cut.size(), expected) << "limit " << limit << ": " << Units(cut);
    }
}

struct Case {
    const char* name;
    std::u16string text;
    std::size_t limit;
    std::u16string kept;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CutToLengthTable : public ::testing::TestWithParam<Case> {};

TEST_P(CutToLengthTable, KeepsWholeCharacters) {
    const Case& c = GetParam();
    EXPECT_EQ(Units(CutToLength(c.text, c.limit)), Units(c.kept));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CutToLengthTable,
    ::testing::Values(
        Case{"empty", u"", 0, u""}, Case{"nothing fits", u"abc", 0, u""},
        Case{"shorter than the limit", u"abc", 4, u"abc"}, Case{"exactly", u"abc", 3, u"abc"},
        Case{"a pair that does not fit at the start", u"\U0001F600", 1, u""},
        Case{"a pair cut after its low half", u"a\U0001F600b", 3, u"a\U0001F600"},
        Case{"a lone low surrogate is a character", u"a\xDC00z", 1, u"a"},
        Case{"a lone high surrogate is a character", u"a\xD800z", 2, u"a\xD800"},
        Case{"a low surrogate after a lone one", u"\xDC00\xDC00z", 1, u"\xDC00"},
        // Three regional indicators: the first two make a flag, the third stands alone.
        Case{"an odd regional indicator", u"\U0001F1EE\U0001F1E9\U0001F1EFx", 6,
             u"\U0001F1EE\U0001F1E9\U0001F1EF"},
        Case{"a joiner ends nothing", u"ab\u200D", 2, u"a"},
        Case{"a character longer than the limit keeps its whole code points",
             u"e\u0301\u0301\u0301\u0301", 3, u"e\u0301\u0301"},
        Case{"a flag longer than the limit", u"\U0001F1EE\U0001F1E9", 3, u"\U0001F1EE"}));

TEST(CutToLength, KeepsTheFieldLimitOfAPasteOfEmoji) {
    ASSERT_EQ(kMaxLength, 32767u);
    std::u16string emoji;
    for (int i = 0; i < 20'000; ++i) {
        emoji += u"\U0001F600";
    }
    const std::u16string_view cut = CutToLength(emoji);
    EXPECT_EQ(cut.size(), 32766u);
    EXPECT_EQ(cut, std::u16string_view(emoji).substr(0, 32766));
}

}  // namespace
}  // namespace pesan::field
