#pragma once

// What a text field of either window keeps: at most kMaxLength UTF-16 units, cut where a whole
// character ends. UTF-16 is what both toolkits hold (QString, and Win32's wide text).
#include <cstddef>
#include <string_view>

namespace pesan::field {

// The default of both toolkits' single-line fields: Qt's QLineEdit::maxLength, and what a Win32
// edit control takes from the keyboard before EM_LIMITTEXT.
inline constexpr std::size_t kMaxLength = 32767;

// The longest start of `text` of at most `limit` units that ends on a whole character: never
// inside a surrogate pair, nor between a letter or an emoji and the combining marks, joiners,
// variation selectors, skin tones or tags that follow it, nor inside a flag or a CR LF. Marks of
// scripts other than Latin, Greek and Cyrillic count as characters of their own. A character
// longer than `limit` on its own is cut after its last whole code point that fits.
std::u16string_view CutToLength(std::u16string_view text, std::size_t limit = kMaxLength);

}  // namespace pesan::field
