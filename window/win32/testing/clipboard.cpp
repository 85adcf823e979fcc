/*
 * Copies the text and a closing null into movable global memory and hands that to the clipboard in
 * place of what it held.
 */
#include "window/win32/testing/clipboard.h"

namespace pesan::win32::testing {

bool PutOnClipboard(HWND owner, std::wstring_view text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!data) {
        return false;
    }
    auto* const units = static_cast<wchar_t*>(GlobalLock(data));
    text.copy(units, text.size());
    units[text.size()] = L'\0';
    GlobalUnlock(data);
    if (!OpenClipboard(owner)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    CloseClipboard();
    // The system owns the memory once SetClipboardData succeeds; after a failure it is still ours
    // to free.
    if (!put) {
        GlobalFree(data);
    }
    return put;
}

}  // namespace pesan::win32::testing
