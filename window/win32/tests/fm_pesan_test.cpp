// The window FmPesan on the real user32, driven by window messages as the user's mouse and
// keys would drive it, with a scripted clock. Every message box is answered with OK by a hook
// that first writes down what the box showed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "window/field_text.h"
#include "window/focus_ring.h"
#include "window/layout.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/keyed_field.h"

namespace {

using pesan::testing::ScriptedClock;
using namespace pesan::win32;
namespace layout = pesan::layout;
namespace field = pesan::field;

// What one message box showed while it was open.
struct SeenBox {
    std::wstring text;
    std::wstring title;
    HICON icon = nullptr;
    std::vector<int> buttons;  // the ids of its visible buttons
    bool topmost = false;
    HWND owner = nullptr;
    bool owner_visible = false;
    bool owner_enabled = false;
};

bool IsMessageBox(HWND window) {
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    return std::wstring_view(kind) == L"#32770" && GetDlgItem(window, 0xFFFF) != nullptr;
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::vector<int> VisibleButtons(HWND box) {
    std::vector<int> ids;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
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
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            return reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        }
    }
    return nullptr;
}

// Points this program's import of the user32 function `name` at `replacement`; returns the
// address it held, or 0 when the program does not import it.
ULONG_PTR ReplaceUser32Import(const char* name, ULONG_PTR replacement) {
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* const headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name; ++dll) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "user32.dll") != 0) {
            continue;
        }
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                lstrcmpA(
                    reinterpret_cast<const char*>(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
                                                      base + names->u1.AddressOfData)
                                                      ->Name),
                    name) != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE,
                           &protection);
            const ULONG_PTR previous = addresses->u1.Function;
            addresses->u1.Function = replacement;
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection,
                           &protection);
            return previous;
        }
    }
    return 0;
}

// Answers each message box of this thread with OK once it is up, as a user would, and keeps
// what it showed.
class BoxAnswerer {
  public:
    BoxAnswerer() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
        EXPECT_NE(hook_, nullptr);
    }
    ~BoxAnswerer() {
        if (timer_) {
            KillTimer(nullptr, timer_);
        }
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> seen;

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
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

    static void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        BoxAnswerer* const self = current_;
        if (!self || timer != self->timer_ || !IsWindow(self->open_)) {
            return;
        }
        const HWND box = self->open_;
        SeenBox seen;
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));
        seen.title = WindowText(box);
        seen.icon = ShownIcon(box);
        seen.buttons = VisibleButtons(box);
        seen.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        seen.owner = GetWindow(box, GW_OWNER);
        seen.owner_visible = IsWindowVisible(seen.owner);
        seen.owner_enabled = IsWindowEnabled(seen.owner);
        self->seen.push_back(seen);
        self->answered_ = box;
        self->open_ = nullptr;
        self->timer_ = 0;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }

    static inline BoxAnswerer* current_ = nullptr;
    HHOOK hook_ = nullptr;
    HWND open_ = nullptr;
    HWND answered_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Writes down the window's calls that start a move by hand: ReleaseCapture, and SendMessageA
// with WM_NCLBUTTONDOWN. The second is not passed on: the platform's move loop would wait for a
// real button to be released (the real drag is tested under Wine with a real mouse).
class MoveRecorder {
  public:
    MoveRecorder() {
        current_ = this;
        release_capture_ =
            ReplaceUser32Import("ReleaseCapture", reinterpret_cast<ULONG_PTR>(&OnReleaseCapture));
        send_message_ =
            ReplaceUser32Import("SendMessageA", reinterpret_cast<ULONG_PTR>(&OnSendMessage));
        EXPECT_NE(release_capture_, 0u);
        EXPECT_NE(send_message_, 0u);
    }
    ~MoveRecorder() {
        ReplaceUser32Import("ReleaseCapture", release_capture_);
        ReplaceUser32Import("SendMessageA", send_message_);
        current_ = nullptr;
    }
    MoveRecorder(const MoveRecorder&) = delete;
    MoveRecorder& operator=(const MoveRecorder&) = delete;

    // The calls since the last look, one line each, with the window named by `window`.
    std::string Take(HWND window) {
        std::string text;
        for (const Call& call : calls_) {
            if (call.message == 0) {
                text += "ReleaseCapture; ";
                continue;
            }
            char line[128];
            std::snprintf(line, sizeof(line), "SendMessageA(%s, 0x%X, %u, %s); ",
                          call.hwnd == window ? "the window" : "another window", call.message,
                          static_cast<unsigned>(call.wparam),
                          call.lparam_points_at_zero ? "&0" : "something else");
            text += line;
        }
        calls_.clear();
        return text;
    }

  private:
    struct Call {
        UINT message = 0;  // 0: ReleaseCapture
        HWND hwnd = nullptr;
        WPARAM wparam = 0;
        bool lparam_points_at_zero = false;
    };

    static BOOL WINAPI OnReleaseCapture() {
        current_->calls_.push_back({});
        return reinterpret_cast<decltype(&ReleaseCapture)>(current_->release_capture_)();
    }
    static LRESULT WINAPI OnSendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message != WM_NCLBUTTONDOWN) {
            return reinterpret_cast<decltype(&SendMessageA)>(current_->send_message_)(
                hwnd, message, wparam, lparam);
        }
        const auto* const zero = reinterpret_cast<const std::int32_t*>(lparam);
        current_->calls_.push_back({message, hwnd, wparam, zero != nullptr && *zero == 0});
        return 0;
    }

    static inline MoveRecorder* current_ = nullptr;
    ULONG_PTR release_capture_ = 0;
    ULONG_PTR send_message_ = 0;
    std::vector<Call> calls_;
};

// Windows gives a box asked for with MB_TOPMOST the WS_EX_TOPMOST style; Wine 8's MessageBox
// ignores the flag (later Wine versions honour it).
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

HICON SystemIcon(const wchar_t* id) {
    return LoadIconW(nullptr, id);
}

RECT PlaceInParent(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::string Describe(const layout::Rect& r) {
    return Describe(RECT{r.left, r.top, r.right(), r.bottom()});
}

// Puts `text` on the clipboard, as another program's copy would.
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
    if (!put) {
        GlobalFree(data);
    }
    return put;
}

std::wstring Repeated(std::wstring_view piece, std::size_t times) {
    std::wstring text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// One window on its own scripted clock, as the program creates it.
struct Fixture {
    ScriptedClock clock{14, 37, 20};
    BoxAnswerer boxes;
    FmPesan window{GetModuleHandleW(nullptr), clock};
    std::optional<int> quit_code;

    Fixture() {
        // A window of an earlier case, destroyed, left its quit message behind.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        EXPECT_TRUE(window.Create());
        EXPECT_EQ(boxes.seen.size(), 0u);
    }

    HWND Handle() const { return window.Handle(); }
    HWND Control(int id) const { return GetDlgItem(window.Handle(), id); }
    std::wstring Text(int id) const { return WindowText(Control(id)); }

    // Runs the window's events as the program's loop does, until `done` holds or time is up.
    template <typename Done>
    bool PumpUntil(Done done, DWORD timeout_ms = 5000) {
        const ULONGLONG deadline = GetTickCount64() + timeout_ms;
        while (!done()) {
            if (GetTickCount64() >= deadline) {
                return false;
            }
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit_code = static_cast<int>(msg.wParam);
                } else if (!window.TranslateDialogKeys(msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }
    // For what must not happen: long enough for several ticks of Timer1.
    void PumpAWhile() {
        PumpUntil([] { return false; }, 400);
    }

    void Click(int id) {
        const HWND control = Control(id);
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        if (IsWindow(control)) {
            SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
    }
    // Replaces the field's text by typing, one character message at a time.
    void Type(int id, std::wstring_view text) {
        const HWND field = Control(id);
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        if (text.empty()) {
            SendMessageW(field, WM_CHAR, VK_BACK, 1);
        }
        for (const wchar_t c : text) {
            SendMessageW(field, WM_CHAR, c, 1);
        }
    }
    void PressTab() {
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, static_cast<DWORD>(GetMessageTime()), {}};
        EXPECT_TRUE(window.TranslateDialogKeys(msg));
    }
    // A key pressed and released where the keyboard is, through the program's loop: with Alt,
    // as a system key.
    void PressKey(UINT key, bool alt = false) {
        const HWND focus = GetFocus();
        constexpr LPARAM kAltDown = 1 << 29;
        constexpr LPARAM kReleased = 3 << 30;
        PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | (alt ? kAltDown : 0));
        PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key,
                     1 | kReleased | (alt ? kAltDown : 0));
        PumpUntil([] {
            MSG msg;
            return !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        });
    }
};

// Refuses the creation of every window of the class FmPesan while it lives.
class WindowRefuser {
  public:
    WindowRefuser() : hook_(SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId())) {
        EXPECT_NE(hook_, nullptr);
    }
    ~WindowRefuser() { UnhookWindowsHookEx(hook_); }
    WindowRefuser(const WindowRefuser&) = delete;
    WindowRefuser& operator=(const WindowRefuser&) = delete;

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
        wchar_t kind[16] = {};
        if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wparam), kind, 16) &&
            std::wstring_view(kind) == L"FmPesan") {
            return 1;
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    HHOOK hook_;
};

struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// Whatever the field draws, the screen never gets the key colour from it: not from the pixel
// itself, nor where the caret, inverting through its mask, lies over it.
TEST(VisibleFieldPixel, NeverTheKeyNorTheKeyUnderTheCaretAndOtherwiseThePixelItself) {
    constexpr std::uint32_t kKey = 0xFFFFFF;
    // No caret; Wine's field colours (desktop 256F95, text FEFEFE); black on white; one bit.
    const std::uint32_t masks[] = {0x000000, 0x256F95 ^ 0xFEFEFE, 0xFFFFFF, 0x000001, 0x010101};
    for (const std::uint32_t mask : masks) {
        std::vector<std::uint32_t> pixels = {kKey,     kKey ^ mask, 0xFEFEFE, 0xFFFFFE, 0xFEFFFF,
                                             0x000000, 0x256F95,    0x3096FA, 0x808080};
        for (std::uint32_t pixel = 0; pixel <= 0xFFFFFF; pixel += 0x030507) {
            pixels.push_back(pixel);
        }
        for (const std::uint32_t pixel : pixels) {
            SCOPED_TRACE(::testing::Message()
                         << std::hex << "pixel " << pixel << ", mask " << mask);
            // A bitmap's unused top byte is not looked at.
            const std::uint32_t shown = VisibleFieldPixel(0xFF000000 | pixel, mask);
            EXPECT_NE(shown, kKey);
            EXPECT_NE(shown ^ mask, kKey);
            if (pixel != kKey && (pixel ^ mask) != kKey) {
                EXPECT_EQ(shown, pixel);
                continue;
            }
            // Otherwise the nearest: no channel more than one step away.
            for (const int shift : {0, 8, 16}) {
                const int from = static_cast<int>(pixel >> shift & 0xFF);
                const int to = static_cast<int>(shown >> shift & 0xFF);
                EXPECT_LE(to > from ? to - from : from - to, 1) << "channel at bit " << shift;
            }
        }
    }
}

TEST(FmPesanStartUp, SaysWhyItCannotStartAndMakesNoWindow) {
    struct Case {
        const wchar_t* module;  // the instance with the resources; nullptr: this program's own
        bool refuse_window;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"fm_pesan_skin_only.dll", false, L"Pesan cannot start: its icon could not be loaded."},
        {L"fm_pesan_icon_only.dll", false, L"Pesan cannot start: its picture could not be loaded."},
        {nullptr, true, L"Pesan cannot start: its window could not be created."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "module " << (c.module ? c.module : L"(the program)"));
        const std::unique_ptr<HINSTANCE__, FreeModule> module(c.module ? LoadLibraryW(c.module)
                                                                       : nullptr);
        ASSERT_TRUE(module || !c.module) << "cannot load the test module";
        const HINSTANCE instance = c.module ? module.get() : GetModuleHandleW(nullptr);
        const ScriptedClock clock{14, 37, 20};
        BoxAnswerer boxes;
        std::optional<WindowRefuser> refuser;
        if (c.refuse_window) {
            refuser.emplace();
        }
        FmPesan window(instance, clock);

        EXPECT_FALSE(window.Create());
        EXPECT_EQ(window.Handle(), nullptr);
        EXPECT_EQ(FindWindowW(L"FmPesan", nullptr), nullptr);
        ASSERT_EQ(boxes.seen.size(), 1u);
        const SeenBox& box = boxes.seen.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.title, L"Pesan");
        EXPECT_EQ(box.icon, SystemIcon(IDI_HAND));
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST(FmPesan, LoadCutsTheFramelessWindowToItsPicture) {
    Fixture f;
    const HWND hwnd = f.Handle();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
              static_cast<DWORD>(WS_EX_LAYERED));
    // Owned by a hidden window, it has no taskbar button.
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    EXPECT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_EQ(style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU |
                       WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD),
              0u);

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
    EXPECT_EQ(key, static_cast<COLORREF>(0x00FFFFFF));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

    EXPECT_EQ(WindowText(hwnd), L"Form1");
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICON), 0u);
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICONSM), 0u);
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST(FmPesan, TheWindowAndItsControlsSitAtTheirPlaces) {
    Fixture f;
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The test prefix gives 96 dpi, at which the layout's pixels are the picture's; the real
    // program at other dpis is tested end to end (win32.ScaledDisplaysAndSelectedText).
    EXPECT_EQ(dpi, 96);

    RECT client;
    RECT frame;
    GetClientRect(f.Handle(), &client);
    GetWindowRect(f.Handle(), &frame);
    EXPECT_EQ(Describe(client), Describe(layout::Pixels(layout::kClientArea)));
    EXPECT_EQ(Describe(client), "0,0 413x292");
    EXPECT_EQ(frame.right - frame.left, 413);
    EXPECT_EQ(frame.bottom - frame.top, 292);

    struct Expected {
        int id;
        const wchar_t* kind;
        layout::Rect place;
        bool tab_stop;
    };
    const Expected controls[] = {
        {kTxtPesanId, L"Edit", layout::kTxtPesan, true},
        {kTxtWaktuId, L"Edit", layout::kTxtWaktu, true},
        {kTbStartId, L"Button", layout::kTbStart, true},
        {kLabel1Id, L"Button", layout::kLabel1, true},
    };
    for (const Expected& expected : controls) {
        SCOPED_TRACE(::testing::Message() << "control " << expected.id);
        const HWND control = f.Control(expected.id);
        ASSERT_NE(control, nullptr);
        wchar_t kind[16] = {};
        GetClassNameW(control, kind, 16);
        EXPECT_EQ(std::wstring(kind), expected.kind);
        EXPECT_EQ(Describe(PlaceInParent(control)), Describe(layout::Pixels(expected.place)));
        const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
        EXPECT_EQ((style & WS_TABSTOP) != 0, expected.tab_stop);
        EXPECT_EQ(style & WS_BORDER, 0u);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, 0u);
    }
    // Push buttons that the window draws, named as a screen reader reads them.
    for (const int id : {kTbStartId, kLabel1Id}) {
        EXPECT_EQ(GetWindowLongW(f.Control(id), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW)
            << "control " << id;
    }
    EXPECT_EQ(f.Text(kTbStartId), L"Start");
    EXPECT_EQ(f.Text(kLabel1Id), L"Close");

    for (const int id : {kTxtPesanId, kTxtWaktuId}) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(f.Control(id), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
        EXPECT_EQ(font.lfHeight, -11);  // 8.25 pt at 96 dpi
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
    }
}

TEST(FmPesan, LoadPrefillsTheTimeFieldWithTheCurrentMinute) {
    Fixture f;
    EXPECT_EQ(f.Text(kTxtWaktuId), L"14:37");
    EXPECT_EQ(f.Text(kTxtPesanId), L"");
}

TEST(FmPesan, TheFieldsTakeTheSystemColoursAndNeverTheKeyColour) {
    Fixture f;
    const COLORREF key = kKeyColour;
    const auto expected = [key](int index) {
        const COLORREF colour = GetSysColor(index);
        return colour == key ? RGB(254, 254, 254) : colour;
    };
    const HDC dc = GetDC(f.Handle());
    // Enabled fields ask with WM_CTLCOLOREDIT; disabled ones with WM_CTLCOLORSTATIC.
    for (const UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        for (const int id : {kTxtPesanId, kTxtWaktuId}) {
            SCOPED_TRACE(::testing::Message() << "message " << message << ", control " << id);
            const auto brush = reinterpret_cast<HGDIOBJ>(
                SendMessageW(f.Handle(), message, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(f.Control(id))));
            EXPECT_EQ(brush, GetStockObject(DC_BRUSH));
            EXPECT_EQ(GetDCBrushColor(dc), expected(COLOR_BACKGROUND));
            EXPECT_EQ(GetBkColor(dc), expected(COLOR_BACKGROUND));
            EXPECT_EQ(GetTextColor(dc), expected(COLOR_SCROLLBAR));
        }
    }
    EXPECT_NE(GetTextColor(dc), key);
    EXPECT_NE(GetBkColor(dc), key);
    for (const int id : {kTbStartId, kLabel1Id}) {
        const auto brush = reinterpret_cast<HGDIOBJ>(
            SendMessageW(f.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(f.Control(id))));
        EXPECT_EQ(brush, GetStockObject(NULL_BRUSH)) << "control " << id;
    }
    ReleaseDC(f.Handle(), dc);
}

TEST(FmPesan, TheClickAreasShowTheUpArrow) {
    Fixture f;
    const HCURSOR up_arrow = LoadCursorW(nullptr, IDC_UPARROW);
    for (const int id : {kTbStartId, kLabel1Id}) {
        SetCursor(nullptr);
        const HWND area = f.Control(id);
        SendMessageW(area, WM_SETCURSOR, reinterpret_cast<WPARAM>(area),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), up_arrow) << "control " << id;
    }
    SendMessageW(f.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST(FmPesan, FirstShowIsCentredWithTheFocusInTheMessageAndTheTimerStill) {
    // At midnight a running Timer1 would announce the empty message armed at 00:00.
    Fixture f;
    f.clock.Set(0, 0, 0);
    f.window.Show();
    EXPECT_TRUE(IsWindowVisible(f.Handle()));
    RECT frame;
    GetWindowRect(f.Handle(), &frame);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 413) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 292) / 2);
    EXPECT_EQ(GetFocus(), f.Control(kTxtPesanId));
    f.PumpAWhile();
    EXPECT_EQ(f.boxes.seen.size(), 0u);
}

TEST(FmPesan, TabGoesRoundTheFieldsAndTheAreas) {
    Fixture f;
    f.window.Show();
    for (const int id : {kTxtWaktuId, kTbStartId, kLabel1Id, kTxtPesanId}) {
        f.PressTab();
        EXPECT_EQ(GetFocus(), f.Control(id)) << "control " << id;
    }
}

TEST(FmPesan, AnEmptyFieldIsRefusedAndGetsTheFocus) {
    struct Case {
        const wchar_t* pesan;
        const wchar_t* waktu;
        const wchar_t* prompt;
        int focus;
    };
    const Case cases[] = {
        {L"", L"", L"Tulis Pesan Alarm Anda", kTxtPesanId},
        {L"", L"14:40", L"Tulis Pesan Alarm Anda", kTxtPesanId},
        {L"Rapat", L"", L"Isi Waktu pesan", kTxtWaktuId},
        // A time that names no minute would hide the window for good.
        {L"Rapat", L"25:00", L"Isi Waktu pesan", kTxtWaktuId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "message \"" << c.pesan << "\", time \"" << c.waktu << "\"");
        Fixture f;
        f.window.Show();
        f.Type(kTxtWaktuId, c.waktu);
        f.Type(kTxtPesanId, c.pesan);
        // The focus starts in the other field, so that its move is seen.
        SetFocus(f.Control(c.focus == kTxtPesanId ? kTxtWaktuId : kTxtPesanId));
        f.Click(kTbStartId);
        ASSERT_EQ(f.boxes.seen.size(), 1u);
        const SeenBox& box = f.boxes.seen.front();
        EXPECT_EQ(box.text, c.prompt);
        EXPECT_EQ(box.title, L"Info");
        EXPECT_EQ(box.icon, SystemIcon(IDI_HAND));
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_FALSE(box.topmost);
        EXPECT_EQ(box.owner, f.Handle());
        EXPECT_TRUE(box.owner_visible);
        EXPECT_FALSE(box.owner_enabled);  // modal
        EXPECT_EQ(GetFocus(), f.Control(c.focus));
        EXPECT_TRUE(IsWindowVisible(f.Handle()));
        EXPECT_TRUE(IsWindowEnabled(f.Control(kTxtPesanId)));
        EXPECT_TRUE(IsWindowEnabled(f.Control(kTxtWaktuId)));
        EXPECT_EQ(f.Text(kTxtPesanId), c.pesan);
        EXPECT_EQ(f.Text(kTxtWaktuId), c.waktu);
        f.PumpAWhile();
        EXPECT_EQ(f.boxes.seen.size(), 1u);
    }
}

TEST(FmPesan, AnAlarmIsAnnouncedOnceAtItsMinuteAndCanBeArmedAgain) {
    const bool topmost_honoured = BoxesHonourTopmost();
    Fixture f;
    f.window.Show();
    f.Type(kTxtPesanId, L"Rapat jam tiga");
    f.Type(kTxtWaktuId, L"14:38");
    f.Click(kTbStartId);
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    EXPECT_FALSE(IsWindowEnabled(f.Control(kTxtPesanId)));
    EXPECT_FALSE(IsWindowEnabled(f.Control(kTxtWaktuId)));

    f.clock.Set(14, 37, 59);
    f.PumpAWhile();
    EXPECT_EQ(f.boxes.seen.size(), 0u);

    f.clock.Set(14, 38, 0);
    EXPECT_TRUE(f.PumpUntil([&] { return !f.boxes.seen.empty() && IsWindowVisible(f.Handle()); }));
    ASSERT_EQ(f.boxes.seen.size(), 1u);
    const SeenBox& box = f.boxes.seen.front();
    // The window is hidden, so the box must come to the front by itself.
    EXPECT_TRUE(box.topmost || !topmost_honoured);
    EXPECT_EQ(box.text, L"Rapat jam tiga");
    EXPECT_EQ(box.title, L"Announcement");
    EXPECT_EQ(box.icon, SystemIcon(IDI_ASTERISK));
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, f.Handle());
    EXPECT_FALSE(box.owner_visible);

    // Back, with the armed texts in fields that stay disabled; the timer has stopped.
    EXPECT_FALSE(IsWindowEnabled(f.Control(kTxtPesanId)));
    EXPECT_FALSE(IsWindowEnabled(f.Control(kTxtWaktuId)));
    EXPECT_EQ(f.Text(kTxtPesanId), L"Rapat jam tiga");
    EXPECT_EQ(f.Text(kTxtWaktuId), L"14:38");
    f.PumpAWhile();
    EXPECT_EQ(f.boxes.seen.size(), 1u);

    // Start again arms the same alarm, which in the same minute is due at once.
    f.Click(kTbStartId);
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    EXPECT_TRUE(
        f.PumpUntil([&] { return f.boxes.seen.size() == 2 && IsWindowVisible(f.Handle()); }));
    ASSERT_EQ(f.boxes.seen.size(), 2u);
    EXPECT_EQ(f.boxes.seen.back().text, L"Rapat jam tiga");
    EXPECT_EQ(f.boxes.seen.back().title, L"Announcement");
}

TEST(FmPesan, AnyMessageIsAnnouncedAsTyped) {
    const wchar_t* const messages[] = {
        L"   ",
        L"Pengingat: minum kopi \u2615 \u4F1A\u8B70 \U0001F600 caf\u00E9",
        L"<b>Rapat</b> & \"tiga\" &amp; %s \\n",
    };
    for (const wchar_t* message : messages) {
        SCOPED_TRACE(::testing::Message() << "message \"" << message << "\"");
        Fixture f;
        f.window.Show();
        f.Type(kTxtPesanId, message);
        EXPECT_EQ(f.Text(kTxtPesanId), message);
        f.Click(kTbStartId);
        EXPECT_TRUE(
            f.PumpUntil([&] { return !f.boxes.seen.empty() && IsWindowVisible(f.Handle()); }));
        ASSERT_EQ(f.boxes.seen.size(), 1u);
        EXPECT_EQ(f.boxes.seen.front().text, message);
        EXPECT_EQ(f.Text(kTxtPesanId), message);
    }
}

// The longest message a field keeps reaches the box whole, however tall the box then is.
TEST(FmPesan, TheLongestMessageIsAnnouncedWhole) {
    const std::wstring message =
        Repeated(L"lorem ipsum dolor sit amet ", 2000).substr(0, field::kMaxLength);
    Fixture f;
    f.window.Show();
    SetWindowTextW(f.Control(kTxtPesanId), message.c_str());
    f.Click(kTbStartId);
    EXPECT_TRUE(f.PumpUntil([&] { return !f.boxes.seen.empty() && IsWindowVisible(f.Handle()); }));
    ASSERT_EQ(f.boxes.seen.size(), 1u);
    EXPECT_EQ(f.boxes.seen.front().text.size(), message.size());
    EXPECT_TRUE(f.boxes.seen.front().text == message);
}

TEST(FmPesan, APressOnThePictureWithAnyButtonMovesTheWindow) {
    Fixture f;
    f.window.Show();
    MoveRecorder moves;
    struct Press {
        UINT message;
        WPARAM keys;
    };
    const Press presses[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL},
        {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)},
    };
    for (const Press& press : presses) {
        SendMessageW(f.Handle(), press.message, press.keys, MAKELPARAM(250, 140));
        EXPECT_EQ(moves.Take(f.Handle()), "ReleaseCapture; SendMessageA(the window, 0xA1, 2, &0); ")
            << "message 0x" << std::hex << press.message;
    }

    // A press on a field or on the start area goes to that control.
    const HWND field = f.Control(kTxtWaktuId);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), field);
    f.Click(kTbStartId);
    EXPECT_EQ(f.boxes.seen.size(), 1u);  // the empty message is refused
    EXPECT_EQ(moves.Take(f.Handle()), "");
}

TEST(FmPesan, TheCloseAreaEndsTheProgram) {
    Fixture f;
    f.window.Show();
    const HWND hwnd = f.Handle();
    f.Click(kLabel1Id);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(f.Handle(), nullptr);
    EXPECT_TRUE(f.PumpUntil([&] { return f.quit_code.has_value(); }));
    EXPECT_EQ(f.quit_code.value_or(-1), 0);
    EXPECT_EQ(f.boxes.seen.size(), 0u);
}

TEST(FmPesan, TheFieldThatHadTheFocusGetsItBackWhenTheWindowIsActiveAgain) {
    for (const int id : {kTxtPesanId, kTxtWaktuId}) {
        SCOPED_TRACE(::testing::Message() << "control " << id);
        Fixture f;
        f.window.Show();
        SetFocus(f.Control(id));
        // Another window of the program, as a message box would be, takes the activation.
        const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 40,
                                           40, f.Handle(), nullptr, nullptr, nullptr);
        ASSERT_NE(other, nullptr);
        SetActiveWindow(other);
        EXPECT_EQ(GetActiveWindow(), other);
        EXPECT_NE(GetFocus(), f.Control(id));
        SetActiveWindow(f.Handle());
        EXPECT_EQ(GetActiveWindow(), f.Handle());
        EXPECT_EQ(GetFocus(), f.Control(id));
        DestroyWindow(other);
    }
}

// Both fields keep 32,767 UTF-16 units, the Linux window's limit; a paste that does not fit
// keeps what fits of its first line, cut where a whole character ends.
TEST(FmPesan, TheFieldsKeep32767UnitsAndALongerPasteEndsOnAWholeCharacter) {
    const std::wstring grin = L"\U0001F600";
    const std::wstring words = Repeated(L"lorem ipsum dolor sit amet ", 40000);
    struct Case {
        const char* what;
        std::wstring before;  // the field's text, with the caret at its end
        std::wstring pasted;
        std::wstring kept;
    };
    const Case cases[] = {
        {"a mebibyte of words", L"", words, words.substr(0, field::kMaxLength)},
        {"20,000 emoji", L"", Repeated(grin, 20000), Repeated(grin, 16383)},
        {"emoji after one letter", L"a", Repeated(grin, 20000), L"a" + Repeated(grin, 16383)},
        {"emoji after two letters", L"ab", Repeated(grin, 20000), L"ab" + Repeated(grin, 16382)},
        {"two lines", L"", L"Rapat\r\npagi", L"Rapat"},
        {"into a full field", Repeated(L"x", 32767), L"y", Repeated(L"x", 32767)},
    };
    for (const int id : {kTxtPesanId, kTxtWaktuId}) {
        Fixture f;
        f.window.Show();
        const HWND field = f.Control(id);
        EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0),
                  static_cast<LRESULT>(field::kMaxLength));
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "control " << id << ", " << c.what);
            SetWindowTextW(field, c.before.c_str());
            SetFocus(field);
            SendMessageW(field, EM_SETSEL, c.before.size(), c.before.size());
            ASSERT_TRUE(PutOnClipboard(f.Handle(), c.pasted));
            SendMessageW(field, WM_PASTE, 0, 0);
            const std::wstring kept = f.Text(id);
            EXPECT_EQ(kept.size(), c.kept.size());
            EXPECT_TRUE(kept == c.kept)
                << "ends with U+" << std::hex << (kept.empty() ? 0 : static_cast<int>(kept.back()));
        }
        // With no text to be had from the clipboard, the selection stays: none at all, or text
        // promised by an owner that then gives none.
        for (const bool promised : {false, true}) {
            SetWindowTextW(field, L"Rapat");
            SendMessageW(field, EM_SETSEL, 0, -1);
            ASSERT_TRUE(OpenClipboard(f.Handle()));
            EmptyClipboard();
            if (promised) {
                SetClipboardData(CF_UNICODETEXT, nullptr);
            }
            CloseClipboard();
            SendMessageW(field, WM_PASTE, 0, 0);
            EXPECT_EQ(f.Text(id), L"Rapat") << "control " << id << ", promised " << promised;
        }
    }
}

// A character typed where only half of it fits is refused whole, and typing goes on.
TEST(FmPesan, AnEmojiTypedWhereOnlyHalfOfItFitsIsRefusedWhole) {
    Fixture f;
    f.window.Show();
    const HWND field = f.Control(kTxtPesanId);
    const auto type_at_end = [&](std::wstring_view text) {
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(field));
        SendMessageW(field, EM_SETSEL, end, end);
        for (const wchar_t c : text) {
            SendMessageW(field, WM_CHAR, c, 1);
        }
    };
    SetFocus(field);
    SetWindowTextW(field, Repeated(L"x", 32765).c_str());
    type_at_end(L"\U0001F600");
    EXPECT_EQ(f.Text(kTxtPesanId), Repeated(L"x", 32765) + L"\U0001F600");

    SetWindowTextW(field, Repeated(L"x", 32766).c_str());
    type_at_end(L"\U0001F600");
    EXPECT_EQ(f.Text(kTxtPesanId), Repeated(L"x", 32766));
    type_at_end(L"y");
    EXPECT_EQ(f.Text(kTxtPesanId), Repeated(L"x", 32766) + L"y");
}

// What a key does where the keyboard is: a field's Return starts as the form's default button
// would, start and the close area act on Return and space as push buttons, a field's space is
// typed.
TEST(FmPesan, KeysActOnTheAreasAndReturnInAFieldStarts) {
    enum class Then { Armed, Refused, Ended, Typed };
    struct Case {
        const char* what;
        int focus;
        UINT key;
        const wchar_t* message;
        Then then;
    };
    const Case cases[] = {
        {"Return in the message field", kTxtPesanId, VK_RETURN, L"Rapat", Then::Armed},
        {"Return in the time field", kTxtWaktuId, VK_RETURN, L"Rapat", Then::Armed},
        {"Return on start", kTbStartId, VK_RETURN, L"Rapat", Then::Armed},
        {"space on start", kTbStartId, VK_SPACE, L"Rapat", Then::Armed},
        {"Return in the time field, no message", kTxtWaktuId, VK_RETURN, L"", Then::Refused},
        {"space on start, no message", kTbStartId, VK_SPACE, L"", Then::Refused},
        {"Return on the close area", kLabel1Id, VK_RETURN, L"Rapat", Then::Ended},
        {"space on the close area", kLabel1Id, VK_SPACE, L"Rapat", Then::Ended},
        {"space in the message field", kTxtPesanId, VK_SPACE, L"Rapat", Then::Typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.window.Show();
        f.Type(kTxtPesanId, c.message);
        SetFocus(f.Control(c.focus));
        SendMessageW(f.Control(kTxtPesanId), EM_SETSEL, 5, 5);
        f.PressKey(c.key);
        switch (c.then) {
            case Then::Armed:
                EXPECT_FALSE(IsWindowVisible(f.Handle()));
                EXPECT_FALSE(IsWindowEnabled(f.Control(kTxtPesanId)));
                EXPECT_EQ(f.boxes.seen.size(), 0u);
                break;
            case Then::Refused:
                ASSERT_EQ(f.boxes.seen.size(), 1u);
                EXPECT_EQ(f.boxes.seen.front().text, L"Tulis Pesan Alarm Anda");
                EXPECT_TRUE(IsWindowVisible(f.Handle()));
                EXPECT_EQ(GetFocus(), f.Control(kTxtPesanId));
                break;
            case Then::Ended:
                EXPECT_EQ(f.Handle(), nullptr);
                EXPECT_TRUE(f.PumpUntil([&] { return f.quit_code.has_value(); }));
                EXPECT_EQ(f.quit_code.value_or(-1), 0);
                break;
            case Then::Typed:
                EXPECT_EQ(f.Text(kTxtPesanId), L"Rapat ");
                EXPECT_TRUE(IsWindowVisible(f.Handle()));
                EXPECT_EQ(f.boxes.seen.size(), 0u);
                break;
        }
    }
}

// The fields are disabled for good after the first arming: the keyboard goes to start, which
// arms again, and Tab goes between start and the close area.
TEST(FmPesan, AfterTheAnnouncementTheKeyboardIsOnStart) {
    Fixture f;
    f.window.Show();
    f.Type(kTxtPesanId, L"Rapat");
    f.PressKey(VK_RETURN);
    EXPECT_TRUE(f.PumpUntil([&] { return !f.boxes.seen.empty() && IsWindowVisible(f.Handle()); }));
    ASSERT_EQ(f.boxes.seen.size(), 1u);
    EXPECT_TRUE(f.PumpUntil([&] { return GetFocus() == f.Control(kTbStartId); }))
        << "the keyboard is on control " << GetDlgCtrlID(GetFocus());
    for (const int id : {kLabel1Id, kTbStartId}) {
        f.PressTab();
        EXPECT_EQ(GetFocus(), f.Control(id)) << "control " << id;
    }
    // Return on start arms the same alarm again, due at once in the same minute.
    f.PressKey(VK_RETURN);
    EXPECT_TRUE(
        f.PumpUntil([&] { return f.boxes.seen.size() == 2 && IsWindowVisible(f.Handle()); }));
    EXPECT_TRUE(f.PumpUntil([&] { return GetFocus() == f.Control(kTbStartId); }));
}

// The system's close of the window (Alt+F4, or a window manager's close, which Windows and Wine
// turn into the close command) ends the program as the close area does, from each state in
// which the window shows.
TEST(FmPesan, TheSystemsCloseEndsTheProgram) {
    enum class How { AltF4, CloseCommand, CloseMessage };
    const How hows[] = {How::AltF4, How::CloseCommand, How::CloseMessage};
    for (const char* const state : {"editing", "after a refusal", "announced"}) {
        for (const How how : hows) {
            SCOPED_TRACE(::testing::Message() << state << ", way " << static_cast<int>(how));
            Fixture f;
            f.window.Show();
            if (std::string_view(state) != "editing") {
                f.Type(kTxtPesanId, std::string_view(state) == "announced" ? L"Rapat" : L"");
                f.PressKey(VK_RETURN);
                EXPECT_TRUE(f.PumpUntil([&] { return IsWindowVisible(f.Handle()); }));
                ASSERT_EQ(f.boxes.seen.size(), 1u);
            }
            const HWND hwnd = f.Handle();
            switch (how) {
                case How::AltF4:
                    f.PressKey(VK_F4, true);
                    break;
                case How::CloseCommand:
                    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
                case How::CloseMessage:
                    PostMessageW(hwnd, WM_CLOSE, 0, 0);
                    break;
            }
            EXPECT_TRUE(f.PumpUntil([&] { return f.quit_code.has_value(); }));
            EXPECT_EQ(f.quit_code.value_or(-1), 0);
            EXPECT_FALSE(IsWindow(hwnd));
        }
    }
}

// An area as it draws itself, WIDTH by HEIGHT pixels of 0x00RRGGBB.
std::vector<std::uint32_t> DrawnArea(HWND area) {
    RECT client;
    GetClientRect(area, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(dc, canvas);
    SendMessageW(area, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* const pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> drawn(pixels, pixels + client.right * client.bottom);
    for (std::uint32_t& pixel : drawn) {
        pixel &= 0xFFFFFF;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(canvas);
    ReleaseDC(nullptr, screen);
    return drawn;
}

// With the keyboard an area shows a ring over the picture in a colour of its own, never the key
// colour, which would cut a hole; without it, the picture alone, as before.
TEST(FmPesan, TheFocusRingLiesOverThePictureOffTheKeyColour) {
    Fixture f;
    f.window.Show();
    for (const int id : {kTbStartId, kLabel1Id}) {
        SCOPED_TRACE(::testing::Message() << "control " << id);
        const HWND area = f.Control(id);
        SetFocus(f.Control(kTxtPesanId));
        const std::vector<std::uint32_t> without = DrawnArea(area);
        SetFocus(area);
        ASSERT_EQ(GetFocus(), area);
        const std::vector<std::uint32_t> with = DrawnArea(area);
        ASSERT_EQ(with.size(), without.size());
        ASSERT_FALSE(with.empty());
        std::size_t ring = 0;
        for (std::size_t i = 0; i < with.size(); ++i) {
            if (with[i] == without[i]) {
                continue;
            }
            EXPECT_EQ(with[i], pesan::focus_ring::kRgb) << "pixel " << i;
            // The ring lies on what the picture draws, not on its see-through white.
            EXPECT_NE(without[i], 0xFFFFFFu) << "pixel " << i;
            ++ring;
        }
        RECT client;
        GetClientRect(area, &client);
        EXPECT_GT(ring, static_cast<std::size_t>(client.right + client.bottom))
            << "the ring is all round";
        // A click with the mouse leaves the keyboard where it was, and so draws no ring.
        SetFocus(f.Control(kTxtPesanId));
        if (id == kTbStartId) {
            f.Click(id);
            ASSERT_EQ(f.boxes.seen.size(), 1u);  // the empty message is refused
            f.boxes.seen.clear();
            EXPECT_NE(GetFocus(), area);
            EXPECT_TRUE(DrawnArea(area) == without);
        }
    }
}

}  // namespace
