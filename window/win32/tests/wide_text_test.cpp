/*
 * Checks each text in both directions, so a pair passes only if widening and narrowing undo each
 * other exactly.
 */
#include "window/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pesan::win32::Narrow;
using pesan::win32::Widen;

TEST(WideText, CrossesBetweenUtf8AndUtf16Unchanged) {
    struct Case {
        std::string utf8;
        std::wstring utf16;
    };
    // The explicit length 3 in the last pair keeps the null and the b after it; without it the
    // string would end at "a".
    const Case cases[] = {
        {"", L""},
        {"Rapat jam 14:45", L"Rapat jam 14:45"},
        {"caf\xC3\xA9", L"caf\u00E9"},                                      // two bytes
        {"\xE2\x98\x95 \xE4\xBC\x9A\xE8\xAD\xB0", L"\u2615 \u4F1A\u8B70"},  // three bytes
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // four bytes, a surrogate pair
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Widen(c.utf8), c.utf16);
        EXPECT_EQ(Narrow(c.utf16), c.utf8);
    }
}

}  // namespace
