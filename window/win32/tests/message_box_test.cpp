// The program's boxes as they are shown on the screen: within the work area with OK in reach,
// however long the message, at the dpi of a plain and of a scaled display; as wide as their
// whole title; and the system's own box, untouched, wherever that fits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "window/field_text.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/message_box.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/clipboard.h"
#include "window/win32/testing/pump_until.h"
#include "window/win32/testing/window_reading.h"
#include "window/win32/wide_text.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// What one box was like once shown, and whether a click at the middle of its OK closed it.
struct ShownBox {
    RECT frame{};
    RECT work_area{};
    RECT ok{};
    bool ok_visible = false;
    bool ok_under_its_middle = false;
    std::wstring title;
    std::wstring text;
    std::wstring text_kind;
    // The text's scroll bar: whether it moved when scrolled to the end.
    bool scrolled = false;
    // Whether the click on OK closed it; otherwise it was closed after a while, to go on.
    bool closed_by_the_click = true;
};

// Looks at each box of this thread once it is shown, then clicks its OK with the mouse, as a
// user would: a box that the click does not close stays open, and the test waiting for it fails.
class BoxClicker {
  public:
    BoxClicker() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {
        current_ = this;
        EXPECT_NE(hook_, nullptr);
    }
    ~BoxClicker() {
        if (timer_) {
            KillTimer(nullptr, timer_);
        }
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    BoxClicker(const BoxClicker&) = delete;
    BoxClicker& operator=(const BoxClicker&) = delete;

    std::vector<ShownBox> shown;

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
        const auto window = reinterpret_cast<HWND>(wparam);
        BoxClicker* const self = current_;
        if (code == HCBT_ACTIVATE && self && !self->open_ && IsMessageBox(window)) {
            self->open_ = window;
            self->timer_ = SetTimer(nullptr, 0, 50, Look);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    // From the box's own loop, once it is visible.
    static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD) {
        BoxClicker* const self = current_;
        if (!self || timer != self->timer_) {
            KillTimer(nullptr, timer);
            return;
        }
        const HWND box = self->open_;
        if (!IsWindow(box)) {
            KillTimer(nullptr, timer);
            self->timer_ = 0;
            self->open_ = nullptr;
            return;
        }
        if (self->clicked_ == box) {
            if (GetTickCount64() > self->click_deadline_ && !self->shown.empty()) {
                self->shown.back().closed_by_the_click = false;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            return;
        }
        if (!IsWindowVisible(box)) {
            return;
        }
        const HWND ok = GetDlgItem(box, IDOK);
        const HWND text = GetDlgItem(box, kBoxTextId);
        ShownBox seen;
        seen.frame = ScreenRect(box);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
        seen.work_area = monitor.rcWork;
        seen.ok = ScreenRect(ok);
        seen.ok_visible = IsWindowVisible(ok);
        const POINT middle{(seen.ok.left + seen.ok.right) / 2, (seen.ok.top + seen.ok.bottom) / 2};
        seen.ok_under_its_middle = WindowFromPoint(middle) == ok;
        seen.title = WindowText(box);
        seen.text = WindowText(text);
        wchar_t kind[64] = {};
        GetClassNameW(text, kind, 64);
        seen.text_kind = kind;
        if (GetWindowLongW(text, GWL_STYLE) & WS_VSCROLL) {
            SendMessageW(text, WM_VSCROLL, SB_BOTTOM, 0);
            seen.scrolled = GetScrollPos(text, SB_VERT) > 0;
        }
        self->shown.push_back(seen);
        self->clicked_ = box;
        self->click_deadline_ = GetTickCount64() + 10000;
        Click(middle);
    }

    static void Click(POINT at) {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        INPUT input[3] = {};
        for (INPUT& one : input) {
            one.type = INPUT_MOUSE;
            one.mi.dx = MulDiv(at.x, 65535, width - 1);
            one.mi.dy = MulDiv(at.y, 65535, height - 1);
        }
        input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
        input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
        SendInput(3, input, sizeof(INPUT));
    }

    static inline BoxClicker* current_ = nullptr;
    HHOOK hook_ = nullptr;
    HWND open_ = nullptr;
    HWND clicked_ = nullptr;
    ULONGLONG click_deadline_ = 0;
    UINT_PTR timer_ = 0;
};

// The announcement of `message`, as the window makes it at its minute, clicked away.
std::optional<ShownBox> Announcement(const std::wstring& message) {
    // Left by an earlier window of this program.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    const pesan::testing::ScriptedClock clock{14, 37, 20};
    BoxClicker boxes;
    FmPesan window(GetModuleHandleW(nullptr), clock);
    if (!window.Create()) {
        ADD_FAILURE() << "the window could not be made";
        return std::nullopt;
    }
    window.Show();
    SetWindowTextW(GetDlgItem(window.Handle(), kTxtPesanId), message.c_str());
    const HWND start = GetDlgItem(window.Handle(), kTbStartId);
    SendMessageW(start, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(start, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    const bool back = PumpUntil(
        [&] {
            return !boxes.shown.empty() && !FindWindowW(L"#32770", nullptr) &&
                   IsWindowVisible(window.Handle());
        },
        60000);
    if (boxes.shown.empty()) {
        ADD_FAILURE() << "no announcement was shown";
        return std::nullopt;
    }
    EXPECT_TRUE(back) << "the window did not come back";
    EXPECT_TRUE(boxes.shown.front().closed_by_the_click)
        << "a click on the middle of OK did not close the box";
    return boxes.shown.front();
}

// The system reads the dpi when a program starts, so a test at another dpi runs again in a
// program of its own started at that dpi. True when the test is to run here; otherwise it has
// run there, and failed here if it failed there (its output is above).
bool RunsHereAt(int dpi) {
    constexpr wchar_t kChildVariable[] = L"PESAN_TEST_AT_DPI";
    if (ScreenDpi() == dpi) {
        return true;
    }
    if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) != 0) {
        ADD_FAILURE() << "a program started at " << dpi << " dpi runs at " << ScreenDpi();
        return false;
    }
    HKEY desktop = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &desktop,
                        nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "the dpi setting cannot be changed";
        return false;
    }
    DWORD before = 0;
    DWORD size = sizeof(before);
    const bool had_setting =
        RegQueryValueExW(desktop, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before),
                         &size) == ERROR_SUCCESS;
    const DWORD wanted = static_cast<DWORD>(dpi);
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted),
                   sizeof(wanted));

    const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + program + L"\" --gtest_filter=" +
                           std::wstring(filter.begin(), filter.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    SetEnvironmentVariableW(kChildVariable, L"1");
    std::fflush(stdout);
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    SetEnvironmentVariableW(kChildVariable, nullptr);
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(child.hProcess, 100000);
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    if (had_setting) {
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before),
                       sizeof(before));
    } else {
        RegDeleteValueW(desktop, L"LogPixels");
    }
    RegCloseKey(desktop);
    EXPECT_TRUE(started) << "the test could not be started at " << dpi << " dpi";
    EXPECT_EQ(status, 0u) << "the test failed at " << dpi << " dpi";
    return false;
}

struct LongCase {
    const char* name;
    std::wstring message;
    int dpi;
};

class LongAnnouncement : public ::testing::TestWithParam<LongCase> {};

const std::wstring kWords =
    Repeated(L"lorem ipsum dolor sit amet ", 2000).substr(0, pesan::field::kMaxLength);
// 32,766 units with no space: the longest run of whole emoji a field keeps.
const std::wstring kEmoji = Repeated(L"\U0001F600", 16383);

// Wine's own box for these is thousands of pixels tall (the words) or wide (the emoji).
TEST_P(LongAnnouncement, LiesWithinTheWorkAreaWithItsOkInReachAndItsTextScrolling) {
    if (!RunsHereAt(GetParam().dpi)) {
        return;
    }
    const std::optional<ShownBox> box = Announcement(GetParam().message);
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(Inside(box->frame, box->work_area))
        << "the box lies at " << Describe(box->frame) << ", the work area at "
        << Describe(box->work_area);
    EXPECT_TRUE(box->ok_visible);
    EXPECT_TRUE(Inside(box->ok, box->frame)) << "OK lies at " << Describe(box->ok);
    EXPECT_TRUE(box->ok_under_its_middle) << "the middle of OK is under another window";
    EXPECT_EQ(box->title, L"Announcement");
    EXPECT_EQ(box->text.size(), GetParam().message.size());
    EXPECT_TRUE(box->text == GetParam().message);
    EXPECT_TRUE(box->scrolled) << "its text, a " << box->text_kind << ", does not scroll";
}

INSTANTIATE_TEST_SUITE_P(, LongAnnouncement,
                         ::testing::Values(LongCase{"WordsAt96Dpi", kWords, 96},
                                           LongCase{"WordsAt144Dpi", kWords, 144},
                                           LongCase{"EmojiAt96Dpi", kEmoji, 96},
                                           LongCase{"EmojiAt144Dpi", kEmoji, 144}),
                         CaseName());

// The least a title bar needs to show `title` whole: the title in the title font made bold,
// a small icon, three buttons of the system's caption size, and the frame's borders.
int LeastWidthForTitle(HWND window, const std::wstring& title) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfCaptionFont.lfWeight = FW_BOLD;
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT bounds{};
    DrawTextW(dc, title.c_str(), -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    DeleteObject(font);
    return (bounds.right - bounds.left) + GetSystemMetrics(SM_CXSMICON) +
           3 * GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXFRAME);
}

// Under openbox a short announcement's box was 114 pixels wide and its title read "...".
TEST(ShortAnnouncement, IsAsWideAsItsWholeTitle) {
    const std::optional<ShownBox> box = Announcement(L"Rapat");
    ASSERT_TRUE(box.has_value());
    EXPECT_GE(box->frame.right - box->frame.left, LeastWidthForTitle(nullptr, L"Announcement"))
        << "the box lies at " << Describe(box->frame);
    EXPECT_TRUE(Inside(box->frame, box->work_area));
    EXPECT_TRUE(box->ok_under_its_middle);
    EXPECT_EQ(box->text, L"Rapat");
    EXPECT_EQ(box->text_kind, L"Static") << "a short text is the system's own";
}

struct SystemCase {
    const char* name;
    const wchar_t* text;
    const wchar_t* title;
    UINT style;
};

class FittedBox : public ::testing::TestWithParam<SystemCase> {};

// A box that fits and whose title fits is the system's own, in its size and place.
TEST_P(FittedBox, IsTheSystemsOwnWhereThatFits) {
    const SystemCase& c = GetParam();
    std::vector<ShownBox> shown;
    for (const bool fitted : {false, true}) {
        BoxClicker boxes;
        if (fitted) {
            FittedMessageBox(nullptr, c.text, c.title, c.style);
        } else {
            MessageBoxW(nullptr, c.text, c.title, c.style);
        }
        ASSERT_EQ(boxes.shown.size(), 1u) << (fitted ? "fitted" : "the system's");
        EXPECT_TRUE(boxes.shown.front().closed_by_the_click);
        shown.push_back(boxes.shown.front());
    }
    EXPECT_EQ(Describe(shown[1].frame), Describe(shown[0].frame));
    EXPECT_EQ(Describe(shown[1].ok), Describe(shown[0].ok));
    EXPECT_EQ(shown[1].text_kind, shown[0].text_kind);
    EXPECT_EQ(shown[1].text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    , FittedBox,
    ::testing::Values(SystemCase{"Sentence",
                                 L"Rapat jam tiga di ruang rapat lantai dua, dengan laporan "
                                 L"bulan ini dan rencana bulan depan",
                                 L"Announcement", MB_OK | MB_ICONINFORMATION},
                      SystemCase{"Refusal", L"Tulis Pesan Alarm Anda lebih dulu, lalu klik",
                                 L"Info", MB_OK | MB_ICONSTOP}),
    CaseName());

}  // namespace
