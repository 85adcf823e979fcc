#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pesan::win32 {

// The core holds text as UTF-8; Windows' wide functions take UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The whole of `window`'s text.
std::wstring WindowText(HWND window);

}  // namespace pesan::win32
