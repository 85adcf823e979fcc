// Places off the monitors: which places lie on them, where the window comes back after the
// announcement when its place lies off them (as when its monitor went while it was hidden), and
// a box that its monitor's going leaves off them. Monitors that really come and go are tested
// end to end under Wine, on Xorg's dummy outputs (win32.MonitorsSwitchedOff); here the places
// are moved off the one monitor instead.
#include "window/win32/on_monitors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "window/win32/fm_pesan.h"
#include "window/win32/message_box.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/fm_pesan_test.h"
#include "window/win32/testing/window_reading.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

RECT PrimaryWorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

RECT VirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void MoveTo(HWND window, POINT corner) {
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places of a frame 300 x 200, from the virtual screen: the monitors' outer bounds.
enum class Corner { InTheScreen, AcrossItsRightEdge, AboveIt, BeyondIt };

POINT CornerOf(Corner where, SIZE frame) {
    const RECT screen = VirtualScreen();
    switch (where) {
        case Corner::InTheScreen:
            return {screen.left + 10, screen.top + 20};
        case Corner::AcrossItsRightEdge:
            return {screen.right - frame.cx / 2, screen.top + 20};
        case Corner::AboveIt:
            return {screen.left + 10, screen.top - 5};
        case Corner::BeyondIt:
            return {screen.right + 200, screen.top + 20};
    }
    return {};
}

struct PlaceCase {
    const char* name;
    Corner corner;
    bool on_monitors;
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, LiesOnTheMonitorsOnlyWhenWhollyOnThem) {
    const POINT corner = CornerOf(GetParam().corner, {300, 200});
    const RECT frame{corner.x, corner.y, corner.x + 300, corner.y + 200};
    EXPECT_EQ(LiesOnMonitors(frame), GetParam().on_monitors) << Describe(frame);
}

INSTANTIATE_TEST_SUITE_P(, Place,
                         ::testing::Values(PlaceCase{"InTheScreen", Corner::InTheScreen, true},
                                           PlaceCase{"AcrossItsRightEdge",
                                                     Corner::AcrossItsRightEdge, false},
                                           PlaceCase{"AboveIt", Corner::AboveIt, false},
                                           PlaceCase{"BeyondIt", Corner::BeyondIt, false}),
                         CaseName());

TEST(WholeScreen, LiesOnItsMonitors) {
    EXPECT_TRUE(LiesOnMonitors(VirtualScreen())) << Describe(VirtualScreen());
}

using Comeback = FmPesanCaseTest<PlaceCase>;

// The user leaves the window there and arms; the announcement brings it back.
TEST_P(Comeback, IsWhereTheWindowWasWhenThatLiesOnTheMonitorsElseCentredOnThePrimary) {
    window.Show();
    const RECT shown = ScreenRect(Handle());
    const SIZE size{shown.right - shown.left, shown.bottom - shown.top};
    const POINT left_at = CornerOf(GetParam().corner, size);
    MoveTo(Handle(), left_at);
    Type(kTxtPesanId, L"Rapat");
    Type(kTxtWaktuId, L"14:38");
    Click(kTbStartId);
    ASSERT_FALSE(IsWindowVisible(Handle()));

    clock.Set(14, 38, 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    const RECT back = ScreenRect(Handle());
    const RECT work = PrimaryWorkArea();
    const POINT expected = GetParam().on_monitors
                               ? left_at
                               : POINT{work.left + (work.right - work.left - size.cx) / 2,
                                       work.top + (work.bottom - work.top - size.cy) / 2};
    EXPECT_EQ(back.left, expected.x) << Describe(back);
    EXPECT_EQ(back.top, expected.y) << Describe(back);
    EXPECT_EQ(back.right - back.left, size.cx);
}

INSTANTIATE_TEST_SUITE_P(, Comeback,
                         ::testing::Values(PlaceCase{"InTheScreen", Corner::InTheScreen, true},
                                           PlaceCase{"AcrossItsRightEdge",
                                                     Corner::AcrossItsRightEdge, false},
                                           PlaceCase{"BeyondIt", Corner::BeyondIt, false}),
                         CaseName());

// Moves the box of this thread across the screen's right edge once it shows, looks at it a
// while later, then tells it that the monitors have changed and looks again, and closes it.
class BoxMover {
  public:
    BoxMover() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {
        current_ = this;
        EXPECT_NE(hook_, nullptr);
    }
    ~BoxMover() {
        if (timer_) {
            KillTimer(nullptr, timer_);
        }
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    BoxMover(const BoxMover&) = delete;
    BoxMover& operator=(const BoxMover&) = delete;

    RECT moved{};
    RECT a_while_later{};
    RECT after_the_change{};
    RECT work_area{};

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
        BoxMover* const self = current_;
        if (code == HCBT_ACTIVATE && self && !self->box_) {
            self->box_ = reinterpret_cast<HWND>(wparam);
            self->timer_ = SetTimer(nullptr, 0, 50, Step);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    // From the box's own loop.
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        BoxMover* const self = current_;
        const HWND box = self->box_;
        if (!IsWindowVisible(box)) {
            return;
        }
        ++self->steps_;
        if (self->steps_ == 1) {
            const RECT frame = ScreenRect(box);
            MoveTo(box, CornerOf(Corner::AcrossItsRightEdge,
                                 {frame.right - frame.left, frame.bottom - frame.top}));
            self->moved = ScreenRect(box);
        } else if (self->steps_ == kAWhile) {
            self->a_while_later = ScreenRect(box);
            SendMessageW(box, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
            self->after_the_change = ScreenRect(box);
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &info);
            self->work_area = info.rcWork;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }

    // Steps of 50 ms: several of the watch over the monitors.
    static constexpr int kAWhile = 1 + 4 * kMonitorWatchMs / 50;
    static inline BoxMover* current_ = nullptr;
    HHOOK hook_ = nullptr;
    HWND box_ = nullptr;
    UINT_PTR timer_ = 0;
    int steps_ = 0;
};

TEST(BoxOffTheMonitors, StaysWhereTheUserPutItUntilTheMonitorsChangeThenComesWholeOntoOne) {
    BoxMover mover;
    FittedMessageBox(nullptr, L"Rapat jam tiga", L"Announcement", MB_OK | MB_ICONINFORMATION);
    ASSERT_FALSE(LiesOnMonitors(mover.moved)) << Describe(mover.moved);
    EXPECT_EQ(Describe(mover.a_while_later), Describe(mover.moved));
    EXPECT_TRUE(Inside(mover.after_the_change, mover.work_area))
        << Describe(mover.after_the_change) << " is not within " << Describe(mover.work_area);
    EXPECT_EQ(mover.after_the_change.right - mover.after_the_change.left,
              mover.moved.right - mover.moved.left);
}

}  // namespace
