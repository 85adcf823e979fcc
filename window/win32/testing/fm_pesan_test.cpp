/*
 * Drives a real window from the test's own thread. Click and Type send their messages straight to
 * the control, so these are handled before the call returns; PressKey posts to the queue and pumps
 * it. While pumping, a quit message becomes `quit_code`, and the window's own key handling sees
 * other messages before they are dispatched.
 */
#include "window/win32/testing/fm_pesan_test.h"

#include "window/win32/testing/pump_until.h"
#include "window/win32/wide_text.h"

namespace pesan::win32::testing {

void FmPesanTest::SetUp() {
    // A window of an earlier test, destroyed, left its quit message behind.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_TRUE(window.Create()) << "the window could not be made";
    ASSERT_EQ(boxes.seen.size(), 0u);
}

std::wstring FmPesanTest::Text(int id) const {
    return WindowText(Control(id));
}

bool FmPesanTest::PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    return pesan::win32::testing::PumpUntil(done, timeout_ms, [this](MSG& msg) {
        if (msg.message == WM_QUIT) {
            quit_code = static_cast<int>(msg.wParam);
            return true;
        }
        return window.TranslateDialogKeys(msg);
    });
}

void FmPesanTest::PumpAWhile() {
    PumpUntil([] { return false; }, 400);
}

void FmPesanTest::Click(int id) {
    const HWND control = Control(id);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The press itself may have destroyed the control, so the release is sent only while the
    // handle still names a window.
    if (IsWindow(control)) {
        SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
}

void FmPesanTest::Type(int id, std::wstring_view text) {
    const HWND field = Control(id);
    SetFocus(field);
    // With everything selected, the first character typed replaces the old text; an empty `text`
    // types none, so a backspace deletes the selection instead.
    SendMessageW(field, EM_SETSEL, 0, -1);
    if (text.empty()) {
        SendMessageW(field, WM_CHAR, VK_BACK, 1);
    }
    for (const wchar_t c : text) {
        SendMessageW(field, WM_CHAR, c, 1);
    }
}

void FmPesanTest::PressTab() {
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, static_cast<DWORD>(GetMessageTime()), {}};
    EXPECT_TRUE(window.TranslateDialogKeys(msg));
}

void FmPesanTest::PressKey(UINT key, bool alt) {
    const HWND focus = GetFocus();
    constexpr LPARAM kAltDown = 1 << 29;
    constexpr LPARAM kReleased = LPARAM{3} << 30;
    const LPARAM down = 1 | (alt ? kAltDown : 0);
    PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    // The release keeps the repeat count of 1 and the Alt bit, and adds bits 30 and 31: the key
    // was down and is now going up.
    PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, down | kReleased);
    // An empty queue means that both key messages, and whatever they posted in turn, have been
    // handled.
    PumpUntil([] {
        MSG msg;
        return !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    });
}

}  // namespace pesan::win32::testing
