#include "window/field_text.h"

#include <algorithm>
#include <iterator>

namespace pesan::field {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate stands for itself.
char32_t CodePointAt(std::u16string_view text, std::size_t at) {
    if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
        return 0x10000 + ((char32_t{text[at]} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
    }
    return text[at];
}

std::size_t PreviousCodePoint(std::u16string_view text, std::size_t at) {
    return at >= 2 && IsLowSurrogate(text[at - 1]) && IsHighSurrogate(text[at - 2]) ? at - 2
                                                                                    : at - 1;
}

struct Range {
    char32_t first;
    char32_t last;
};

// Code points that belong to the character before them: the part of Unicode's grapheme rules
// that a small table covers exactly, with no letter of its own in it.
constexpr Range kExtending[] = {
    {0x0300, 0x036F},    // combining diacritical marks
    {0x1AB0, 0x1AFF},    // their extension
    {0x1DC0, 0x1DFF},    // their supplement
    {0x200C, 0x200D},    // zero-width non-joiner and joiner
    {0x20D0, 0x20FF},    // combining marks for symbols, the keycap among them
    {0xFE00, 0xFE0F},    // variation selectors: text or emoji style
    {0xFE20, 0xFE2F},    // combining half marks
    {0x1F3FB, 0x1F3FF},  // skin tones
    {0xE0020, 0xE007F},  // tags, as in the flags of England, Scotland and Wales
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

bool IsExtending(char32_t c) {
    return std::any_of(std::begin(kExtending), std::end(kExtending),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether a character ends at `at`, between two code points of `text`.
bool EndsACharacter(std::u16string_view text, std::size_t at) {
    const char32_t next = CodePointAt(text, at);
    const std::size_t before_at = PreviousCodePoint(text, at);
    const char32_t before = CodePointAt(text, before_at);
    if ((before == U'\r' && next == U'\n') || IsExtending(next) || before == kZeroWidthJoiner) {
        return false;
    }
    if (IsRegionalIndicator(before) && IsRegionalIndicator(next)) {
        // A flag is a pair of regional indicators, counted from the first of their run.
        std::size_t run = 1;
        for (std::size_t i = before_at; i > 0;) {
            i = PreviousCodePoint(text, i);
            if (!IsRegionalIndicator(CodePointAt(text, i))) {
                break;
            }
            ++run;
        }
        return run % 2 == 0;
    }
    return true;
}

}  // namespace

std::u16string_view CutToLength(std::u16string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t cut = limit;
    if (cut > 0 && IsLowSurrogate(text[cut]) && IsHighSurrogate(text[cut - 1])) {
        --cut;
    }
    const std::size_t whole_code_points = cut;
    while (cut > 0 && !EndsACharacter(text, cut)) {
        cut = PreviousCodePoint(text, cut);
    }
    return text.substr(0, cut > 0 ? cut : whole_code_points);
}

}  // namespace pesan::field
