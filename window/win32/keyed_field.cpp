#include "window/win32/keyed_field.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "window/field_text.h"
#include "window/win32/picture_at_dpi.h"

namespace pesan::win32 {
namespace {

// A system colour equal to the key would cut holes in the field where it is drawn, so it gives
// way to the nearest colour that stays visible.
COLORREF FieldColour(int index) {
    const COLORREF colour = GetSysColor(index);
    return colour == kKeyColour ? ColourOf(look::kNearKeyRgb) : colour;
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
    constexpr std::uint32_t kKey = look::kKeyRgb;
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

HBRUSH UseFieldColours(HDC dc) {
    const COLORREF back = FieldColour(kFieldBackColour);
    SetTextColor(dc, FieldColour(kFieldTextColour));
    SetBkColor(dc, back);
    SetDCBrushColor(dc, back);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

void KeyedFields::Attach(HWND field, HFONT font) {
    font_ = font;
    SetWindowSubclass(field, FieldProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK KeyedFields::FieldProc(HWND field, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR fields) {
    return reinterpret_cast<KeyedFields*>(fields)->HandleFieldMessage(field, message, wparam,
                                                                      lparam);
}

LRESULT KeyedFields::HandleFieldMessage(HWND field, UINT message, WPARAM wparam, LPARAM lparam) {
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
void KeyedFields::OnFieldPaint(HWND field) {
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
void KeyedFields::OnFieldSetFocus(HWND field) {
    if (!caret_) {
        caret_.reset(CaretBitmap(font_, CaretMask()));
    }
    POINT at{};
    GetCaretPos(&at);
    CreateCaret(field, caret_.get(), 0, 0);
    SetCaretPos(at.x, at.y);
    ShowCaret(field);
}

// A paste keeps what fits of the clipboard's first line, cut where a whole character ends.
// Without text on the clipboard it changes nothing, as the edit control's own paste.
void KeyedFields::OnFieldPaste(HWND field) {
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
bool KeyedFields::OnFieldChar(HWND field, wchar_t c) {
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

}  // namespace pesan::win32
