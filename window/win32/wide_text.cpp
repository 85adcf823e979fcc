/*
 * Converts text between UTF-8 and UTF-16 and reads a window's text, sizing each buffer by a first
 * call and filling it by a second.
 */
#include "window/win32/wide_text.h"

#include <cstddef>

namespace pesan::win32 {

std::wstring Widen(std::string_view utf8) {
    // The system call rejects a length of zero, so empty text returns early.
    if (utf8.empty()) {
        return {};
    }
    // With an explicit length no terminator is needed or added, and zeros inside the text survive:
    // five bytes of "café" become four units.
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf16.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Drops the spare unit that held the terminating zero.
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace pesan::win32
