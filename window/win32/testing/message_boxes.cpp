/*
 * Answers message boxes from inside their own modal loop, since the call that opens a box does not
 * return until it closes. A hook on this thread notices the box's activation and starts a timer;
 * the timer's callback records what the box shows and posts OK to it. Both callbacks are static
 * and reach their object through `current_`, so this works only on the thread that made the
 * answerer.
 */
#include "window/win32/testing/message_boxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "window/win32/message_box.h"
#include "window/win32/wide_text.h"

namespace pesan::win32::testing {
namespace {

std::vector<int> VisibleButtons(HWND box) {
    std::vector<int> ids;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A longer class name is cut to 15 characters, which still cannot equal "Button".
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        if (std::wstring_view(kind) == L"Button" && IsWindowVisible(child)) {
            ids.push_back(GetDlgCtrlID(child));
        }
    }
    return ids;
}

// The icon of the box's icon control: the one static control that shows an icon.
HICON ShownIcon(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The kind of a static control is a number in the low style bits, not a flag, so it is
        // masked out and compared whole.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            return reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        }
    }
    return nullptr;
}

}  // namespace

BoxAnswerer::BoxAnswerer() {
    // `previous_` took the old `current_` in its initialiser, before this body runs. The
    // destructor puts it back, so nested answerers must end in the reverse order of their making.
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
}

BoxAnswerer::~BoxAnswerer() {
    if (timer_) {
        KillTimer(nullptr, timer_);
    }
    UnhookWindowsHookEx(hook_);
    current_ = previous_;
}

// With two answerers alive, both hooks run this for one activation, and both find the newer
// answerer in `current_`. The first pass sets `open_`, so the second starts no other timer.
LRESULT CALLBACK BoxAnswerer::OnCbt(int code, WPARAM wparam, LPARAM lparam) {
    const auto window = reinterpret_cast<HWND>(wparam);
    BoxAnswerer* const self = current_;
    // A box can be activated more than once while it closes; it is answered once.
    if (code == HCBT_ACTIVATE && self && !self->open_ && window != self->answered_ &&
        IsMessageBox(window)) {
        self->open_ = window;
        // Looked at from the box's own loop, once it is shown.
        self->timer_ = SetTimer(nullptr, 0, 20, Answer);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK BoxAnswerer::Answer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    BoxAnswerer* const self = current_;
    // The answerer or the box may have gone since the timer was started; then nothing is recorded
    // or answered.
    if (!self || timer != self->timer_ || !IsWindow(self->open_)) {
        return;
    }
    const HWND box = self->open_;
    SeenBox seen;
    seen.text = WindowText(GetDlgItem(box, kBoxTextId));
    seen.title = WindowText(box);
    seen.icon = ShownIcon(box);
    seen.buttons = VisibleButtons(box);
    seen.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.owner_visible = IsWindowVisible(seen.owner);
    seen.owner_enabled = IsWindowEnabled(seen.owner);
    self->seen.push_back(seen);
    // Set before OK is posted, so that an activation while the box closes starts no new timer.
    // Clearing `open_` lets the next box be taken up.
    self->answered_ = box;
    self->open_ = nullptr;
    self->timer_ = 0;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Opens one real box on the first call and keeps the outcome, so the note is printed at most once.
// The local answerer stands in for a test's own, whose `seen` does not get this box.
bool BoxesHonourTopmost() {
    static const bool honoured = [] {
        BoxAnswerer answerer;
        MessageBoxW(nullptr, L"?", L"MB_TOPMOST", MB_OK | MB_TOPMOST);
        const bool topmost = !answerer.seen.empty() && answerer.seen.front().topmost;
        if (!topmost) {
            std::printf(
                "note: this system's message boxes ignore MB_TOPMOST, so only the style "
                "asked for is checked, not the box's WS_EX_TOPMOST\n");
        }
        return topmost;
    }();
    return honoured;
}

// The system's icons are shared, so ShowedWithOk can compare handles, and the caller must not
// destroy the result.
HICON SystemIcon(const wchar_t* id) {
    return LoadIconW(nullptr, id);
}

::testing::AssertionResult ShowedWithOk(const SeenBox& box, std::wstring_view text,
                                        std::wstring_view title, const wchar_t* icon) {
    // The whole list of ids must match: a box with OK and Cancel gives {1, 2} and fails.
    if (box.text == text && box.title == title && box.icon == SystemIcon(icon) &&
        box.buttons == std::vector<int>{IDOK}) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the box showed " << ::testing::PrintToString(box.text) << " under "
           << ::testing::PrintToString(box.title) << ", "
           << (box.icon == SystemIcon(icon) ? "with" : "without") << " the icon asked for, and "
           << ::testing::PrintToString(box.buttons) << " as its buttons' ids";
}

}  // namespace pesan::win32::testing
