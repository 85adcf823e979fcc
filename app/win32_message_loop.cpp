/*
 * Pumps messages until GetMessageW stops returning a positive value; messages taken as dialog keys
 * are not translated or dispatched again.
 */
#include "app/win32_message_loop.h"

#include <windows.h>

#include "window/win32/fm_pesan.h"

namespace pesan::win32 {

int RunMessageLoop(FmPesan& window) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!window.TranslateDialogKeys(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace pesan::win32
