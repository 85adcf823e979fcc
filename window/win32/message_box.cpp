#include "window/win32/message_box.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "window/win32/gdi_object.h"
#include "window/win32/named_accessible.h"
#include "window/win32/on_monitors.h"
#include "window/win32/wide_text.h"
#include "window/win32/window_place.h"

namespace pesan::win32 {
namespace {

// Room beside a title for a title bar's icon and up to three buttons, and for a window
// manager's title font, which may be larger than the system's: under Wine, openbox draws its
// own title bar, and cut a title in a box with less room than this.
constexpr int kTitleRoomInFontHeights = 14;

// How wide a frame shows `box`'s whole title: the title in the system's title font made bold
// (as many window managers draw it; room for bold is room for either), and room beside it.
int WidthForTitle(HWND box) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfCaptionFont.lfWeight = FW_BOLD;
    const GdiObject<HFONT> font(CreateFontIndirectW(&metrics.lfCaptionFont));
    const std::wstring title = WindowText(box);
    const HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, font.get());
    SIZE extent{};
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    TEXTMETRICW font_metrics{};
    GetTextMetricsW(dc, &font_metrics);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return extent.cx + kTitleRoomInFontHeights * font_metrics.tmHeight;
}

// How a box's text is laid out: wrapped between words, and within a word too long for a line.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

// How tall `text` is in `font` when it wraps at `width`, as a multi-line field wraps it.
int WrappedHeight(HWND window, HFONT font, const std::wstring& text, int width) {
    RECT bounds{0, 0, width, 0};
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | kTextFormat);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return Height(bounds);
}

constexpr wchar_t kScrolledTextClass[] = L"PesanScrolledText";

HFONT TextFont(HWND text) {
    return reinterpret_cast<HFONT>(GetWindowLongPtrW(text, GWLP_USERDATA));
}

int LineHeight(HWND text) {
    const HDC dc = GetDC(text);
    const HGDIOBJ previous = SelectObject(dc, TextFont(text));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(text, dc);
    return std::max<int>(metrics.tmHeight, 1);
}

// The scroll bar's range: the wrapped text's height, a client's height a page.
void SetTextRange(HWND text) {
    RECT client;
    GetClientRect(text, &client);
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_RANGE | SIF_PAGE;
    scroll.nMax = WrappedHeight(text, TextFont(text), WindowText(text), Width(client)) - 1;
    scroll.nPage = static_cast<UINT>(Height(client));
    SetScrollInfo(text, SB_VERT, &scroll, TRUE);
}

void ScrollTextTo(HWND text, int position) {
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_POS;
    scroll.nPos = position;
    SetScrollInfo(text, SB_VERT, &scroll, TRUE);
    InvalidateRect(text, nullptr, TRUE);
}

// Scrolls as the scroll bar's `request` asks.
void OnTextScroll(HWND text, int request) {
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_ALL;
    GetScrollInfo(text, SB_VERT, &scroll);
    const int line = LineHeight(text);
    const int page = std::max(static_cast<int>(scroll.nPage) - line, line);
    switch (request) {
        case SB_LINEUP:
            ScrollTextTo(text, scroll.nPos - line);
            break;
        case SB_LINEDOWN:
            ScrollTextTo(text, scroll.nPos + line);
            break;
        case SB_PAGEUP:
            ScrollTextTo(text, scroll.nPos - page);
            break;
        case SB_PAGEDOWN:
            ScrollTextTo(text, scroll.nPos + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTextTo(text, scroll.nTrackPos);
            break;
        case SB_TOP:
            ScrollTextTo(text, scroll.nMin);
            break;
        case SB_BOTTOM:
            ScrollTextTo(text, scroll.nMax);
            break;
        default:
            break;
    }
}

void OnTextPaint(HWND text) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(text, &paint);
    RECT client;
    GetClientRect(text, &client);
    // The box's own colours, as it gives its text.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(text), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(text)));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ previous = SelectObject(dc, TextFont(text));
    RECT lines = client;
    lines.top -= GetScrollPos(text, SB_VERT);
    const std::wstring message = WindowText(text);
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &lines, kTextFormat);
    SelectObject(dc, previous);
    if (GetFocus() == text) {
        DrawFocusRect(dc, &client);
    }
    EndPaint(text, &paint);
}

// A box's text too long for the screen: wrapped as the box wraps it, scrolled with its scroll
// bar, the mouse wheel or the arrow and page keys. A multi-line edit control would do, but
// Wine takes half a minute to wrap 32,767 units of emoji in one.
LRESULT CALLBACK ScrolledTextProc(HWND text, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SETFONT:
            SetWindowLongPtrW(text, GWLP_USERDATA, static_cast<LONG_PTR>(wparam));
            SetTextRange(text);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(TextFont(text));
        case WM_SIZE:
            SetTextRange(text);
            return 0;
        case WM_PAINT:
            OnTextPaint(text);
            return 0;
        case WM_ERASEBKGND:
            // The paint covers it.
            return 1;
        case WM_VSCROLL:
            OnTextScroll(text, LOWORD(wparam));
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
            ScrollTextTo(text, GetScrollPos(text, SB_VERT) - notches * 3 * LineHeight(text));
            return 0;
        }
        case WM_KEYDOWN: {
            constexpr std::pair<WPARAM, int> kKeys[] = {
                {VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
            for (const auto& [key, request] : kKeys) {
                if (wparam == key) {
                    OnTextScroll(text, request);
                }
            }
            return 0;
        }
        case WM_GETDLGCODE:
            // Enter and Escape stay the box's.
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            SetFocus(text);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(text, nullptr, TRUE);
            return 0;
        case WM_GETOBJECT:
            // The system's account of a window of an unknown class cuts its text short.
            return AnswerAsText(text, wparam, lparam);
        default:
            return DefWindowProcW(text, message, wparam, lparam);
    }
}

void RegisterScrolledText() {
    WNDCLASSEXW text_class{};
    text_class.cbSize = sizeof(text_class);
    text_class.lpfnWndProc = ScrolledTextProc;
    text_class.hInstance = GetModuleHandleW(nullptr);
    text_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    text_class.lpszClassName = kScrolledTextClass;
    // Registered once per program; a second registration fails and changes nothing.
    RegisterClassExW(&text_class);
}

// Moves `box` to `frame`'s size, its centre where it was, then within the work area.
void PlaceBox(HWND box, const RECT& before, SIZE frame, const RECT& work) {
    const int left = before.left + (Width(before) - frame.cx) / 2;
    const int top = before.top + (Height(before) - frame.cy) / 2;
    SetWindowPos(box, nullptr, std::max<int>(work.left, std::min<int>(left, work.right - frame.cx)),
                 std::max<int>(work.top, std::min<int>(top, work.bottom - frame.cy)), frame.cx,
                 frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box's contents, its frame `width` wide: everything moved by half of what it grows.
void WidenForTitle(HWND box, const RECT& frame, int width, const RECT& work) {
    const int shift = (width - Width(frame)) / 2;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT place = PlaceInParent(child);
        SetWindowPos(child, nullptr, place.left + shift, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceBox(box, frame, {width, Height(frame)}, work);
}

// The static control that shows the box's icon, if it has one.
HWND IconOf(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            return child;
        }
    }
    return nullptr;
}

// A box larger than the work area: as large as fits, its text wrapped and scrolled where the
// text was, its icon at the top and its button at the bottom, centred.
void ScrollText(HWND box, const RECT& frame, const RECT& work) {
    const HWND text = GetDlgItem(box, kBoxTextId);
    const HWND button = GetDlgItem(box, IDOK);
    if (!text || !button) {
        return;
    }
    RECT client;
    GetClientRect(box, &client);
    const SIZE chrome{Width(frame) - Width(client), Height(frame) - Height(client)};
    const RECT text_place = PlaceInParent(text);
    const RECT button_place = PlaceInParent(button);
    // The system's own spacing: beside the text, above and below the button.
    const int right_margin = std::max(client.right - text_place.right, text_place.left / 2);
    const int bottom_margin = client.bottom - button_place.bottom;
    const int top_margin = std::min<int>(text_place.top, bottom_margin);
    const int gap = std::max<int>(button_place.top - text_place.bottom, top_margin);

    const int width = std::min<int>(Width(client), Width(work) - chrome.cx);
    const int text_width = width - text_place.left - right_margin;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    const std::wstring message = WindowText(text);
    const int below_text = gap + Height(button_place) + bottom_margin;
    const int wrapped =
        WrappedHeight(box, font, message, text_width - GetSystemMetrics(SM_CXVSCROLL));
    const int height = std::min<int>(top_margin + wrapped + below_text, Height(work) - chrome.cy);

    const int id = GetDlgCtrlID(text);
    DestroyWindow(text);
    RegisterScrolledText();
    // With the text's id, so that what reads a box's text (Ctrl+C on Windows) reads it here.
    const HWND scrolled = CreateWindowExW(
        0, kScrolledTextClass, message.c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
        text_place.left, top_margin, text_width, height - top_margin - below_text, box,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(scrolled, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (const HWND icon = IconOf(box)) {
        const RECT icon_place = PlaceInParent(icon);
        SetWindowPos(icon, nullptr, icon_place.left, top_margin, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(button, nullptr, (width - Width(button_place)) / 2,
                 height - bottom_margin - Height(button_place), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceBox(box, frame, {width + chrome.cx, height + chrome.cy}, work);
}

// Sizes the system's box once it has laid itself out, before it is shown.
void FitBox(HWND box) {
    RECT frame;
    GetWindowRect(box, &frame);
    const RECT work = WorkAreaOf(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST));
    if (Width(frame) > Width(work) || Height(frame) > Height(work)) {
        ScrollText(box, frame, work);
        GetWindowRect(box, &frame);
    }
    const int width = std::min(WidthForTitle(box), Width(work));
    if (width > Width(frame)) {
        WidenForTitle(box, frame, width, work);
    }
}

// The box being shown on this thread, found by its first message of its own.
struct BoxToFit {
    HHOOK hook = nullptr;
    HWND box = nullptr;
    MonitorWatch monitors;
    UINT_PTR watch = 0;
};
BoxToFit* box_to_fit = nullptr;

// With no window manager nothing else moves a box whose monitor has gone.
void OnMonitorsChanged(HWND box) {
    KeepOnNearestMonitor(box);
}

// Run by the box's own loop.
void CALLBACK WatchMonitors(HWND, UINT, UINT_PTR timer, DWORD) {
    if (box_to_fit && timer == box_to_fit->watch && box_to_fit->monitors.Changed()) {
        OnMonitorsChanged(box_to_fit->box);
    }
}

// The box is fitted once it has laid itself out, and kept on a monitor as monitors go.
void OnBoxMessage(BoxToFit& shown, const CWPRETSTRUCT& message) {
    if (!shown.box && message.message == WM_INITDIALOG && IsMessageBox(message.hwnd)) {
        shown.box = message.hwnd;
        FitBox(message.hwnd);
        shown.watch = SetTimer(nullptr, 0, kMonitorWatchMs, WatchMonitors);
    } else if (message.hwnd == shown.box && message.message == WM_DISPLAYCHANGE) {
        OnMonitorsChanged(message.hwnd);
    }
}

LRESULT CALLBACK OnMessageDone(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && box_to_fit) {
        OnBoxMessage(*box_to_fit, *reinterpret_cast<const CWPRETSTRUCT*>(lparam));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

bool IsMessageBox(HWND window) {
    wchar_t kind[8] = {};
    GetClassNameW(window, kind, 8);
    return std::wstring_view(kind) == L"#32770" && GetDlgItem(window, kBoxTextId) != nullptr;
}

UINT MessageBoxStyle(BoxIcon icon, bool window_shown) {
    const UINT style = MB_OK | (icon == BoxIcon::Critical ? MB_ICONSTOP : MB_ICONINFORMATION);
    return window_shown ? style : style | MB_TOPMOST | MB_SETFOREGROUND;
}

int FittedMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
    BoxToFit box;
    BoxToFit* const outer = box_to_fit;
    box.hook = SetWindowsHookExW(WH_CALLWNDPROCRET, OnMessageDone, nullptr, GetCurrentThreadId());
    box_to_fit = &box;
    const int answer = MessageBoxW(owner, text, title, style);
    if (box.watch) {
        KillTimer(nullptr, box.watch);
    }
    box_to_fit = outer;
    if (box.hook) {
        UnhookWindowsHookEx(box.hook);
    }
    return answer;
}

bool CannotStart(const wchar_t* reason) {
    const std::wstring text = std::wstring(L"Pesan cannot start: ") + reason;
    FittedMessageBox(nullptr, text.c_str(), L"Pesan", MB_OK | MB_ICONSTOP);
    return false;
}

}  // namespace pesan::win32
