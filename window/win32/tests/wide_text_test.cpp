#include "window/win32/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using pesan::win32::Narrow;
using pesan::win32::Widen;
using pesan::win32::WindowText;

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

// Past the thousand or so units where the system's own readers of a window's text stop.
TEST(WideText, ReadsAWindowsWholeText) {
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const std::wstring texts[] = {
        L"", L"R", L"Rapat & makan", L"\xD83D\xDE00 \u4F1A\u8B70", std::wstring(40000, L'w') + L"!",
    };
    for (const std::wstring& text : texts) {
        ASSERT_TRUE(SetWindowTextW(window, text.c_str()));
        const std::wstring read = WindowText(window);
        // Not the texts themselves: the longest would fill the failure.
        EXPECT_TRUE(read == text) << "read " << read.size() << " units of " << text.size()
                                  << " that begin " << ::testing::PrintToString(text.substr(0, 20));
    }
    DestroyWindow(window);
}

}  // namespace
