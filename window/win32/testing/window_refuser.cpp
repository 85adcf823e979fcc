/*
 * Sets a WH_CBT hook on the calling thread and answers 1 when a window of the class FmPesan is
 * being created, which makes that creation fail; other events go on to the next hook.
 */
#include "window/win32/testing/window_refuser.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pesan::win32::testing {

WindowRefuser::WindowRefuser()
    : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {
    EXPECT_NE(hook_, nullptr);
}

WindowRefuser::~WindowRefuser() {
    UnhookWindowsHookEx(hook_);
}

LRESULT CALLBACK WindowRefuser::OnCbt(int code, WPARAM wparam, LPARAM lparam) {
    wchar_t kind[16] = {};
    if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wparam), kind, 16) &&
        std::wstring_view(kind) == L"FmPesan") {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace pesan::win32::testing
