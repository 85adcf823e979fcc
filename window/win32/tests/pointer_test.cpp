// The pointer resting on the window, moved there by the system's own input: nothing of the
// window tracks it. Wine polls the pointer every 10 ms for as long as a window tracks it
// (TrackMouseEvent), even while that window is hidden, so a tracking control would keep the
// waiting program awake; what it costs is measured in the bench (window/qt/bench/bench.py).
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "window/win32/fm_pesan.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/fm_pesan_test.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

// Notes that `window` has handled a move of the pointer, once the procedures under the spy have.
LRESULT CALLBACK SeeMoves(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                          DWORD_PTR moved) {
    const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
    if (message == WM_MOUSEMOVE) {
        *reinterpret_cast<bool*>(moved) = true;
    }
    return result;
}

// A move or a press of the left button, as the mouse makes it, at a point of the screen.
void SendMouse(DWORD what, POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = what | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

struct RestCase {
    const char* name;
    int id;  // 0: the picture itself
    bool click;
};

using FmPesanPointer = FmPesanCaseTest<RestCase>;

TEST_P(FmPesanPointer, RestingStartsNoMouseTracking) {
    const RestCase& c = GetParam();
    window.Show();
    // Due later than the scripted clock's 14:37, so that a click on start leaves the window hidden.
    Type(kTxtPesanId, L"Rapat");
    Type(kTxtWaktuId, L"15:00");
    const HWND target = c.id ? Control(c.id) : Handle();
    RECT place;
    GetClientRect(target, &place);
    // A point of the picture's own surface, away from the controls, where a press moves it.
    POINT at = c.id ? POINT{place.right / 2, place.bottom / 2} : POINT{250, 140};
    ClientToScreen(target, &at);
    ASSERT_EQ(WindowFromPoint(at), target) << "the point is not on control " << c.id;

    SendMouse(MOUSEEVENTF_MOVE, {0, 0});
    bool moved = false;
    SetWindowSubclass(target, SeeMoves, 0, reinterpret_cast<DWORD_PTR>(&moved));
    SendMouse(MOUSEEVENTF_MOVE, at);
    EXPECT_TRUE(PumpUntil([&] { return moved; })) << "the pointer did not reach control " << c.id;
    RemoveWindowSubclass(target, SeeMoves, 0);
    if (c.click) {
        SendMouse(MOUSEEVENTF_LEFTDOWN, at);
        SendMouse(MOUSEEVENTF_LEFTUP, at);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(Handle()); }))
            << "the click did not arm the alarm";
    }

    TRACKMOUSEEVENT tracking{sizeof(tracking), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&tracking));
    EXPECT_EQ(tracking.dwFlags & (TME_HOVER | TME_LEAVE), 0u)
        << "control " << GetDlgCtrlID(tracking.hwndTrack) << " tracks the pointer, flags 0x"
        << std::hex << tracking.dwFlags;
}

INSTANTIATE_TEST_SUITE_P(, FmPesanPointer,
                         ::testing::Values(RestCase{"OnStart", kTbStartId, false},
                                           RestCase{"WhereStartWasClicked", kTbStartId, true},
                                           RestCase{"OnTheFace", kLabel1Id, false},
                                           RestCase{"OnTheMessageField", kTxtPesanId, false},
                                           RestCase{"OnTheTimeField", kTxtWaktuId, false},
                                           RestCase{"OnThePicture", 0, false}),
                         CaseName());

}  // namespace
