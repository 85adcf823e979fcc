#include "window/win32/message_box.h"

#include <string>

namespace pesan::win32 {

UINT MessageBoxStyle(BoxIcon icon, bool window_shown) {
    const UINT style = MB_OK | (icon == BoxIcon::Critical ? MB_ICONSTOP : MB_ICONINFORMATION);
    return window_shown ? style : style | MB_TOPMOST | MB_SETFOREGROUND;
}

bool CannotStart(const wchar_t* reason) {
    const std::wstring text = std::wstring(L"Pesan cannot start: ") + reason;
    MessageBoxW(nullptr, text.c_str(), L"Pesan", MB_OK | MB_ICONSTOP);
    return false;
}

}  // namespace pesan::win32
