#pragma once

#include <windows.h>

#include <functional>

namespace pesan::win32::testing {

// Runs this thread's events, as a program's loop does, until `done` holds; false when time is
// up first. `take`, where given, sees each message first and says whether it dealt with it.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms,
                      const std::function<bool(MSG&)>& take = {}) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!take || !take(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

}  // namespace pesan::win32::testing
