#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pesan::win32::testing {

// Puts `text` on the clipboard, as another program's copy would.
bool PutOnClipboard(HWND owner, std::wstring_view text);

// `piece` `times` over: a long text to paste or type.
inline std::wstring Repeated(std::wstring_view piece, std::size_t times) {
    std::wstring text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}  // namespace pesan::win32::testing
