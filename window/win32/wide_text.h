#pragma once

#include <string>
#include <string_view>

namespace pesan::win32 {

// The core holds text as UTF-8; Windows' wide functions take UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace pesan::win32
