#include "window/win32/fm_pesan.h"

#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "window/accessible_names.h"
#include "window/field_text.h"
#include "window/focus_ring.h"
#include "window/layout.h"
#include "window/look.h"
#include "window/win32/click_area.h"
#include "window/win32/message_box.h"
#include "window/win32/named_accessible.h"
#include "window/win32/picture_at_dpi.h"
#include "window/win32/resource.h"
#include "window/win32/wide_text.h"

namespace pesan::win32 {
namespace {

constexpr wchar_t kClassName[] = L"FmPesan";
constexpr DWORD kStyle = WS_POPUP;
constexpr DWORD kExStyle = 0;

// The screen's pixels per inch, which the window is laid out and drawn at. The program is aware
// of the system's dpi, so that Windows hands it the real one rather than scaling its picture.
int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : layout::kBaseDpi;
}

RECT PixelRect(const layout::Rect& twips, int dpi) {
    const layout::Rect place = layout::Pixels(twips, dpi);
    return {place.left, place.top, place.right(), place.bottom()};
}

// The program icon at the size of the system metrics given; shared, so never freed by hand.
HICON LoadProgramIcon(HINSTANCE instance, int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PESAN), IMAGE_ICON,
                                         GetSystemMetrics(width_metric),
                                         GetSystemMetrics(height_metric), LR_SHARED));
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure, HICON icon, HICON small_icon) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    window_class.hIcon = icon;
    window_class.hIconSm = small_icon;
    // Registered once per instance; a second registration fails and changes nothing.
    RegisterClassExW(&window_class);
}

HWND CreateControl(const wchar_t* kind, DWORD style, const RECT& place, HWND parent, int id,
                   const wchar_t* text = L"") {
    return CreateWindowExW(
        0, kind, text, WS_CHILD | style, place.left, place.top, place.right - place.left,
        place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

}  // namespace

FmPesan::FmPesan(HINSTANCE instance, const Clock& clock)
    : instance_(instance), alarm_(*this, clock) {}

bool FmPesan::Create() {
    // The manifest asks for common controls 6; loading them here makes sure the fields use them.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const HICON icon = LoadProgramIcon(instance_, SM_CXICON, SM_CYICON);
    const HICON small_icon = LoadProgramIcon(instance_, SM_CXSMICON, SM_CYSMICON);
    if (!icon || !small_icon) {
        return CannotStart(L"its icon could not be loaded.");
    }
    dpi_ = ScreenDpi();
    const GdiObject<HBITMAP> skin(static_cast<HBITMAP>(LoadImageW(
        instance_, MAKEINTRESOURCEW(IDB_SKIN), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    picture_.reset(skin ? PictureAtDpi(skin.get(), dpi_) : nullptr);
    if (!picture_) {
        return CannotStart(L"its picture could not be loaded.");
    }
    RegisterWindowClass(instance_, WindowProc, icon, small_icon);

    // A window owned by another has no taskbar button, as a forms toolkit keeps its forms off
    // the taskbar. A tool window would have none either, but a window manager (openbox, under
    // Wine) never gives it the keyboard: after a box had closed, the keys went to the desktop.
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_,
                             nullptr);
    RECT frame = PixelRect(layout::kClientArea, dpi_);
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    if (!owner_ || !CreateWindowExW(kExStyle, kClassName, Widen(look::kCaption).c_str(), kStyle, 0,
                                    0, frame.right - frame.left, frame.bottom - frame.top, owner_,
                                    nullptr, instance_, this)) {
        return CannotStart(L"its window could not be created.");
    }
    return true;
}

FmPesan::~FmPesan() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
    if (owner_) {
        DestroyWindow(owner_);
    }
}

void FmPesan::Show() {
    RECT frame;
    GetWindowRect(hwnd_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOW);
    SetTimer(hwnd_, kMonitorWatchId, kMonitorWatchMs, nullptr);
    SetFocus(TxtPesan);
}

bool FmPesan::TranslateDialogKeys(MSG& msg) {
    return hwnd_ && IsDialogMessageW(hwnd_, &msg);
}

LRESULT CALLBACK FmPesan::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* const window =
            static_cast<FmPesan*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* const window = reinterpret_cast<FmPesan*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return window ? window->HandleMessage(message, wparam, lparam)
                  : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT FmPesan::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_ERASEBKGND:
            // The picture covers the window; erasing first would flicker.
            return 1;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            OnMouseDown();
            return 0;
        case WM_XBUTTONDOWN:
            OnMouseDown();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case DM_GETDEFID:
            // Return in a field starts, as on a form whose default button is start.
            return MAKELRESULT(kTbStartId, DC_HASDEFID);
        case WM_DRAWITEM:
            OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_TIMER:
            OnTimer(wparam);
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(reinterpret_cast<HWND>(wparam))) {
                return TRUE;
            }
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            return OnCtlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        case WM_ACTIVATE:
            OnActivate(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case WM_DISPLAYCHANGE:
            OnDisplayChange();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
        case WM_GETOBJECT:
            // A reader speaks the title the picture draws; the caption names it to the system.
            return AnswerAsNamedWindow(hwnd_, wparam, lparam, accessible_name::kFmPesan);
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// Load: the window and its controls exist, it is not shown yet.
void FmPesan::OnCreate() {
    CreateControls();
    MakeTransparent();
    alarm_.Prefill();
}

void FmPesan::CreateControls() {
    font_.reset(CreateFontW(-MulDiv(look::kFontCentipoints, dpi_, 72 * 100), 0, 0, 0, FW_NORMAL,
                            FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            Widen(look::kFontFamily).c_str()));

    // Created in tab order. Before each field a hidden label with the caption the picture draws
    // above it: the system names an edit control by the label before it.
    constexpr DWORD kFieldStyle = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    const RECT pesan_place = PixelRect(layout::kTxtPesan, dpi_);
    const RECT waktu_place = PixelRect(layout::kTxtWaktu, dpi_);
    CreateControl(L"STATIC", SS_LEFT, pesan_place, hwnd_, kPesanCaptionId,
                  Widen(accessible_name::kTxtPesan).c_str());
    TxtPesan = CreateControl(L"EDIT", kFieldStyle, pesan_place, hwnd_, kTxtPesanId);
    CreateControl(L"STATIC", SS_LEFT, waktu_place, hwnd_, kWaktuCaptionId,
                  Widen(accessible_name::kTxtWaktu).c_str());
    TxtWaktu = CreateControl(L"EDIT", kFieldStyle, waktu_place, hwnd_, kTxtWaktuId);
    TbStart = CreateClickArea(hwnd_, kTbStartId, Widen(accessible_name::kTbStart),
                              PixelRect(layout::kTbStart, dpi_));
    Label1 = CreateClickArea(hwnd_, kLabel1Id, Widen(accessible_name::kLabel1),
                             PixelRect(layout::kLabel1, dpi_));
    for (const HWND field : {TxtPesan, TxtWaktu}) {
        SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // The same limit as the Linux window's, rather than whatever the system defaults to.
        SendMessageW(field, EM_SETLIMITTEXT, field::kMaxLength, 0);
        fields_.Attach(field, font_.get());
    }
}

void FmPesan::MakeTransparent() {
    // The ANSI forms are kept from the design; for a style, a number, they equal the wide ones.
    const LONG style = GetWindowLongA(hwnd_, GWL_EXSTYLE);
    SetWindowLongA(hwnd_, GWL_EXSTYLE, style | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd_, kKeyColour, 0, LWA_COLORKEY);
}

void FmPesan::OnPaint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd_, &paint);
    const HDC picture_dc = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(picture_dc, picture_.get());
    BITMAP picture{};
    GetObjectW(picture_.get(), sizeof(picture), &picture);
    BitBlt(dc, 0, 0, picture.bmWidth, picture.bmHeight, picture_dc, 0, 0, SRCCOPY);
    SelectObject(picture_dc, previous);
    DeleteDC(picture_dc);
    EndPaint(hwnd_, &paint);
}

// Any button on the picture itself drags the window, as its title bar would.
void FmPesan::OnMouseDown() {
    // SendMessageA and the address of a 32-bit zero as lParam are kept from the design, whose
    // call passes a zero by reference; no text passes, so the ANSI form does what the wide would.
    const std::int32_t zero = 0;
    ReleaseCapture();
    SendMessageA(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, reinterpret_cast<LPARAM>(&zero));
}

void FmPesan::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const HDC picture_dc = CreateCompatibleDC(item.hDC);
    const HGDIOBJ previous = SelectObject(picture_dc, picture_.get());
    DrawClickArea(item, picture_dc,
                  item.hwndItem == Label1 ? focus_ring::kLabel1 : focus_ring::kTbStart, dpi_);
    SelectObject(picture_dc, previous);
    DeleteDC(picture_dc);
}

void FmPesan::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == kTbStartId) {
        alarm_.Start();
    } else if (id == kLabel1Id) {
        DestroyWindow(hwnd_);
    }
}

// The system's close (Alt+F4, a window manager's close) ends the program as the close area does:
// the window cannot be hidden for good.
void FmPesan::OnClose() {
    DestroyWindow(hwnd_);
}

void FmPesan::OnTimer(UINT_PTR id) {
    if (id == kTimer1Id) {
        alarm_.Tick();
    } else if (id == kMonitorWatchId && monitors_.Changed()) {
        OnDisplayChange();
    }
}

bool FmPesan::OnSetCursor(HWND under_cursor) {
    if (under_cursor != TbStart && under_cursor != Label1) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, IDC_UPARROW));
    return true;
}

// Enabled fields ask with WM_CTLCOLOREDIT, disabled ones and the hidden captions with
// WM_CTLCOLORSTATIC.
LRESULT FmPesan::OnCtlColor(HDC dc, HWND control) {
    if (control == TxtPesan || control == TxtWaktu) {
        return reinterpret_cast<LRESULT>(UseFieldColours(dc));
    }
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

// The focus comes back to the control that had it, as in a dialog; where that can no longer take
// it, to the first that can: the message field, or start once the fields are disabled.
void FmPesan::OnActivate(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        focus_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;
    } else if (focus_ && IsWindowEnabled(focus_)) {
        SetFocus(focus_);
    } else {
        SetFocus(IsWindowEnabled(TxtPesan) ? TxtPesan : TbStart);
    }
}

// A monitor has come or gone. Hidden, the window is placed when it shows again, where the
// monitor it was on may be back.
void FmPesan::OnDisplayChange() {
    if (IsWindowVisible(hwnd_)) {
        BringOntoMonitors(hwnd_);
    }
}

void FmPesan::OnDestroy() {
    KillTimer(hwnd_, kTimer1Id);
    KillTimer(hwnd_, kMonitorWatchId);
    PostQuitMessage(0);
}

// The last message of the window: it no longer calls on this object.
void FmPesan::OnNcDestroy() {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

HWND FmPesan::FieldControl(Field field) const {
    return field == Field::TxtPesan ? TxtPesan : TxtWaktu;
}

std::string FmPesan::FieldText(Field field) const {
    return Narrow(WindowText(FieldControl(field)));
}

void FmPesan::SetFieldText(Field field, std::string_view text) {
    SetWindowTextW(FieldControl(field), Widen(text).c_str());
}

void FmPesan::SetFieldEnabled(Field field, bool enabled) {
    EnableWindow(FieldControl(field), enabled);
}

void FmPesan::FocusField(Field field) {
    SetFocus(FieldControl(field));
}

void FmPesan::HideWindow() {
    KillTimer(hwnd_, kMonitorWatchId);
    ::ShowWindow(hwnd_, SW_HIDE);
}

void FmPesan::ShowWindow() {
    // Shown again after the announcement, with the fields disabled: the keyboard goes to start,
    // which arms the alarm again.
    focus_ = TbStart;
    // Its monitor may have gone while it was hidden: Wine would leave it unmapped off the screen.
    BringOntoMonitors(hwnd_);
    ::ShowWindow(hwnd_, SW_SHOW);
    SetTimer(hwnd_, kMonitorWatchId, kMonitorWatchMs, nullptr);
    // The user has just dismissed this program's box, which lets it take the foreground.
    SetForegroundWindow(hwnd_);
    if (GetActiveWindow() == hwnd_) {
        SetFocus(TbStart);
    }
}

void FmPesan::StartTimer() {
    SetTimer(hwnd_, kTimer1Id, kTimerIntervalMs, nullptr);
}

void FmPesan::StopTimer() {
    KillTimer(hwnd_, kTimer1Id);
}

void FmPesan::ShowMessageBox(std::string_view text, BoxIcon icon, std::string_view title) {
    FittedMessageBox(hwnd_, Widen(text).c_str(), Widen(title).c_str(),
                     MessageBoxStyle(icon, IsWindowVisible(hwnd_)));
}

}  // namespace pesan::win32
