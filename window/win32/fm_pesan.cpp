#include "window/win32/fm_pesan.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "window/field_text.h"
#include "window/layout.h"
#include "window/skin_bitmap.h"
#include "window/win32/resource.h"
#include "window/win32/wide_text.h"

namespace pesan::win32 {
namespace {

constexpr wchar_t kClassName[] = L"FmPesan";
constexpr DWORD kStyle = WS_POPUP;
constexpr DWORD kExStyle = 0;

// Tahoma 8.25 pt, in hundredths of a point.
constexpr int kFontCentipoints = 825;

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

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The visible part of the skin at `dpi`, in 32 bits: each pixel the nearest of the picture, so
// that its pure white stays the key colour exactly and nothing else becomes it. Nothing when the
// skin is not the 16-bit 5-5-5 picture the program is built with.
HBITMAP PictureAtDpi(HBITMAP skin, int dpi) {
    DIBSECTION source{};
    if (GetObjectW(skin, sizeof(source), &source) != sizeof(source) ||
        source.dsBm.bmBitsPixel != 16) {
        return nullptr;
    }
    // Wine describes 5-5-5 by its masks.
    const DWORD* const masks = source.dsBitfields;
    if (source.dsBmih.biCompression != BI_RGB &&
        (source.dsBmih.biCompression != BI_BITFIELDS || masks[0] != 0x7C00 || masks[1] != 0x03E0 ||
         masks[2] != 0x001F)) {
        return nullptr;
    }
    const layout::Rect client = layout::Pixels(layout::kClientArea, dpi);
    const BITMAPINFO info = TopDown32(client.width, client.height);
    void* bits = nullptr;
    const HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) {
        return nullptr;
    }
    const int width = source.dsBm.bmWidth;
    const int height = source.dsBm.bmHeight;
    const bool bottom_up = source.dsBmih.biHeight > 0;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < client.height; ++y) {
        const int row = std::min(layout::PicturePixel(y, dpi), height - 1);
        const auto* in = reinterpret_cast<const std::uint16_t*>(
            static_cast<const BYTE*>(source.dsBm.bmBits) +
            static_cast<std::ptrdiff_t>(bottom_up ? height - 1 - row : row) *
                source.dsBm.bmWidthBytes);
        for (int x = 0; x < client.width; ++x) {
            *out++ = skin::WidenedRgb(in[std::min(layout::PicturePixel(x, dpi), width - 1)]);
        }
    }
    return picture;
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

// There is no window yet to own the box; returns false for Create to pass on.
bool CannotStart(const wchar_t* reason) {
    const std::wstring text = std::wstring(L"Pesan cannot start: ") + reason;
    MessageBoxW(nullptr, text.c_str(), L"Pesan", MB_OK | MB_ICONSTOP);
    return false;
}

HWND CreateControl(const wchar_t* kind, DWORD style, const RECT& place, HWND parent, int id) {
    return CreateWindowExW(0, kind, L"", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           nullptr);
}

// A system colour equal to the key would cut holes in the field where it is drawn, so it gives
// way to the nearest colour that stays visible.
COLORREF FieldColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return colour == kKeyColour ? RGB(254, 254, 254) : colour;
}

// The colour the caret is drawn with: the caret inverts the pixels it covers through it, so over
// the field's background it shows the text colour, as a plain caret turns a white field black.
// A plain caret would turn the dark field nearly white, or into the key colour itself.
COLORREF CaretMask() {
    return FieldColour(kFieldBackColour) ^ FieldColour(kFieldTextColour);
}

// A COLORREF (0x00BBGGRR) as a pixel of a 32-bit bitmap (0x00RRGGBB).
std::uint32_t PixelOf(COLORREF colour) {
    return std::uint32_t{GetRValue(colour)} << 16 | std::uint32_t{GetGValue(colour)} << 8 |
           GetBValue(colour);
}

// A caret of the system's width and the font's height, in the caret mask's colour.
HBITMAP CaretBitmap(HFONT font, COLORREF mask) {
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous_font = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous_font);
    UINT width = 1;
    SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0);
    const RECT caret{0, 0, static_cast<LONG>(std::max(width, 1u)), metrics.tmHeight};
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, caret.right, caret.bottom);
    const HDC bitmap_dc = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(bitmap_dc, bitmap);
    SetDCBrushColor(bitmap_dc, mask);
    FillRect(bitmap_dc, &caret, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SelectObject(bitmap_dc, previous);
    DeleteDC(bitmap_dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// How many UTF-16 units the field takes in place of its selection.
std::size_t RoomLeft(HWND field) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::size_t kept = static_cast<std::size_t>(GetWindowTextLengthW(field)) - (end - start);
    return kept < field::kMaxLength ? field::kMaxLength - kept : 0;
}

// The clipboard's text, or nothing when it holds none or cannot be opened.
std::optional<std::wstring> ClipboardText(HWND owner) {
    if (!OpenClipboard(owner)) {
        return std::nullopt;
    }
    std::optional<std::wstring> text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* const locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

std::uint32_t VisibleFieldPixel(std::uint32_t pixel, std::uint32_t caret_mask) {
    constexpr std::uint32_t kKey = 0xFFFFFF;
    const std::uint32_t rgb = pixel & 0xFFFFFF;
    const auto shows = [&](std::uint32_t colour) {
        return colour != kKey && (colour ^ caret_mask) != kKey;
    };
    if (shows(rgb)) {
        return rgb;
    }
    // One step in every channel, or else in one: at most one of the three is the key and one
    // becomes it under the caret.
    for (const std::uint32_t step : {0x010101u, 0x000001u, 0x000100u}) {
        if (shows(rgb ^ step)) {
            return rgb ^ step;
        }
    }
    return rgb ^ 0x010000u;
}

UINT MessageBoxStyle(BoxIcon icon, bool window_shown) {
    const UINT style = MB_OK | (icon == BoxIcon::Critical ? MB_ICONSTOP : MB_ICONINFORMATION);
    return window_shown ? style : style | MB_TOPMOST | MB_SETFOREGROUND;
}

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
    // "Form1", the toolkit's default caption, is kept from the design: never drawn, it still
    // names the window to the system.
    if (!owner_ ||
        !CreateWindowExW(kExStyle, kClassName, L"Form1", kStyle, 0, 0, frame.right - frame.left,
                         frame.bottom - frame.top, owner_, nullptr, instance_, this)) {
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
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy();
            break;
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
    font_.reset(CreateFontW(-MulDiv(kFontCentipoints, dpi_, 72 * 100), 0, 0, 0, FW_NORMAL, FALSE,
                            FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));

    // Created in tab order.
    constexpr DWORD kFieldStyle = WS_TABSTOP | ES_AUTOHSCROLL;
    TxtPesan =
        CreateControl(L"EDIT", kFieldStyle, PixelRect(layout::kTxtPesan, dpi_), hwnd_, kTxtPesanId);
    TxtWaktu =
        CreateControl(L"EDIT", kFieldStyle, PixelRect(layout::kTxtWaktu, dpi_), hwnd_, kTxtWaktuId);
    TbStart =
        CreateControl(L"STATIC", SS_NOTIFY, PixelRect(layout::kTbStart, dpi_), hwnd_, kTbStartId);
    Label1 =
        CreateControl(L"STATIC", SS_NOTIFY, PixelRect(layout::kLabel1, dpi_), hwnd_, kLabel1Id);
    for (const HWND field : {TxtPesan, TxtWaktu}) {
        SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // The same limit as the Linux window's, rather than whatever the system defaults to.
        SendMessageW(field, EM_SETLIMITTEXT, field::kMaxLength, 0);
        SetWindowSubclass(field, FieldProc, 0, reinterpret_cast<DWORD_PTR>(this));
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

void FmPesan::OnCommand(int id, int code) {
    if (code != STN_CLICKED) {
        return;
    }
    if (id == kTbStartId) {
        alarm_.Start();
    } else if (id == kLabel1Id) {
        DestroyWindow(hwnd_);
    }
}

void FmPesan::OnTimer(UINT_PTR id) {
    if (id == kTimer1Id) {
        alarm_.Tick();
    }
}

bool FmPesan::OnSetCursor(HWND under_cursor) {
    if (under_cursor != TbStart && under_cursor != Label1) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, IDC_UPARROW));
    return true;
}

LRESULT CALLBACK FmPesan::FieldProc(HWND field, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR, DWORD_PTR window) {
    return reinterpret_cast<FmPesan*>(window)->HandleFieldMessage(field, message, wparam, lparam);
}

// The fields are the system's edit controls, drawn through a picture of their own, and
// keeping whole characters at the limit.
LRESULT FmPesan::HandleFieldMessage(HWND field, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            // The paint covers the field.
            return 1;
        case WM_PAINT:
            OnFieldPaint(field);
            return 0;
        case WM_PASTE:
            OnFieldPaste(field);
            return 0;
        case WM_CHAR:
            if (OnFieldChar(field, static_cast<wchar_t>(wparam))) {
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(field, FieldProc, 0);
            break;
        default:
            break;
    }
    const LRESULT result = DefSubclassProc(field, message, wparam, lparam);
    switch (message) {
        case WM_SETFOCUS:
            OnFieldSetFocus(field);
            [[fallthrough]];
        case WM_KILLFOCUS:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_TIMER:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO:
        case EM_SETSEL:
        case EM_REPLACESEL:
        case WM_IME_COMPOSITION:
            // The edit control may draw a change at once, outside WM_PAINT, in the system's
            // colours; drawn again through the field's picture straight away, its key colour
            // never stays on the screen.
            RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            break;
        case WM_MOUSEMOVE:
            if (wparam & MK_LBUTTON) {
                RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            break;
        default:
            break;
    }
    return result;
}

// The edit control draws selected text in the system's highlight text colour, pure white by
// default: the key colour, which would cut the letters out of the window. It draws into a
// picture here instead, whose key-coloured pixels give way to their nearest visible colour.
void FmPesan::OnFieldPaint(HWND field) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(field, &paint);
    RECT client;
    GetClientRect(field, &client);
    const BITMAPINFO info = TopDown32(client.right, client.bottom);
    void* bits = nullptr;
    const GdiObject<HBITMAP> canvas(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!canvas) {
        EndPaint(field, &paint);
        return;
    }
    const HDC canvas_dc = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(canvas_dc, canvas.get());
    SetDCBrushColor(canvas_dc, FieldColour(kFieldBackColour));
    FillRect(canvas_dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    DefSubclassProc(field, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas_dc), PRF_CLIENT);
    GdiFlush();

    const std::uint32_t caret_mask = PixelOf(CaretMask());
    auto* const pixels = static_cast<std::uint32_t*>(bits);
    const std::size_t count =
        static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = VisibleFieldPixel(pixels[i], caret_mask);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, canvas_dc, 0, 0, SRCCOPY);
    SelectObject(canvas_dc, previous);
    DeleteDC(canvas_dc);
    EndPaint(field, &paint);
}

// The edit control has just made its own caret; one drawn through the mask takes its place.
void FmPesan::OnFieldSetFocus(HWND field) {
    if (!caret_) {
        caret_.reset(CaretBitmap(font_.get(), CaretMask()));
    }
    POINT at{};
    GetCaretPos(&at);
    CreateCaret(field, caret_.get(), 0, 0);
    SetCaretPos(at.x, at.y);
    ShowCaret(field);
}

// A paste keeps what fits of the clipboard's first line, cut where a whole character ends.
// Without text on the clipboard it changes nothing, as the edit control's own paste.
void FmPesan::OnFieldPaste(HWND field) {
    std::optional<std::wstring> text = ClipboardText(field);
    if (!text) {
        return;
    }
    text->resize(std::min(text->size(), text->find_first_of(L"\r\n")));
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const std::u16string_view kept = field::CutToLength(
        std::u16string_view(reinterpret_cast<const char16_t*>(text->data()), text->size()),
        RoomLeft(field));
    const std::wstring insert(reinterpret_cast<const wchar_t*>(kept.data()), kept.size());
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(insert.c_str()));
}

// A character typed where only half of it fits is refused whole: a high surrogate without the
// room for its pair, and the low one that follows it. True when the character is refused.
bool FmPesan::OnFieldChar(HWND field, wchar_t c) {
    const bool pair_refused = refusing_low_surrogate_;
    refusing_low_surrogate_ = false;
    if (IS_LOW_SURROGATE(c)) {
        return pair_refused;
    }
    if (IS_HIGH_SURROGATE(c) && RoomLeft(field) < 2) {
        refusing_low_surrogate_ = true;
        return true;
    }
    return false;
}

// Enabled fields ask with WM_CTLCOLOREDIT, disabled ones and the click areas with
// WM_CTLCOLORSTATIC.
LRESULT FmPesan::OnCtlColor(HDC dc, HWND control) {
    if (control == TxtPesan || control == TxtWaktu) {
        const COLORREF back = FieldColour(kFieldBackColour);
        SetTextColor(dc, FieldColour(kFieldTextColour));
        SetBkColor(dc, back);
        SetDCBrushColor(dc, back);
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    // The click areas draw nothing of their own: the picture shows through.
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

// The focus comes back to the field that had it, as in a dialog.
void FmPesan::OnActivate(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        focus_ = (focus == TxtPesan || focus == TxtWaktu) ? focus : nullptr;
    } else if (focus_ && IsWindowEnabled(focus_)) {
        SetFocus(focus_);
    } else {
        SetFocus(hwnd_);
    }
}

void FmPesan::OnDestroy() {
    KillTimer(hwnd_, kTimer1Id);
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
    const HWND control = FieldControl(field);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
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
    ::ShowWindow(hwnd_, SW_HIDE);
}

void FmPesan::ShowWindow() {
    ::ShowWindow(hwnd_, SW_SHOW);
    // The user has just dismissed this program's box, which lets it take the foreground.
    SetForegroundWindow(hwnd_);
}

void FmPesan::StartTimer() {
    SetTimer(hwnd_, kTimer1Id, kTimerIntervalMs, nullptr);
}

void FmPesan::StopTimer() {
    KillTimer(hwnd_, kTimer1Id);
}

void FmPesan::ShowMessageBox(std::string_view text, BoxIcon icon, std::string_view title) {
    MessageBoxW(hwnd_, Widen(text).c_str(), Widen(title).c_str(),
                MessageBoxStyle(icon, IsWindowVisible(hwnd_)));
}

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
