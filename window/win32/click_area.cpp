#include "window/win32/click_area.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "window/win32/gdi_object.h"

namespace pesan::win32 {
namespace {

LRESULT CALLBACK ClickAreaProc(HWND area, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR) {
    switch (message) {
        case WM_LBUTTONDOWN:
            SendMessageW(GetParent(area), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(area), BN_CLICKED),
                         reinterpret_cast<LPARAM>(area));
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            // A label's second press of a double click is no click.
            return 0;
        case WM_MOUSEMOVE:
            // Kept from the button, which would track the pointer to light up under it, as an
            // area drawn by the picture never does. Wine's tracking polls the pointer every 10 ms
            // for as long as it rests on the area, the window hidden by the click too.
            return 0;
        case WM_GETDLGCODE:
            // The dialog keys' Return clicks the default push button, which the area is while
            // it has the keyboard.
            return DLGC_BUTTON | (GetFocus() == area ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case BM_SETSTYLE:
            // The dialog keys make a push button the default by its style, which would make
            // this one a push button the system draws.
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(area, ClickAreaProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(area, message, wparam, lparam);
}

int AtDpi(int pixels, int dpi) {
    return MulDiv(pixels, dpi, 96);
}

}  // namespace

HWND CreateClickArea(HWND parent, int id, std::wstring_view name, const RECT& place) {
    const std::wstring text(name);
    const HWND area = CreateWindowExW(
        0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, place.left,
        place.top, place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (area) {
        SetWindowSubclass(area, ClickAreaProc, 0, 0);
    }
    return area;
}

void DrawClickArea(const DRAWITEMSTRUCT& item, HDC picture, const focus_ring::Ring& ring, int dpi) {
    RECT place = item.rcItem;
    MapWindowPoints(item.hwndItem, GetParent(item.hwndItem), reinterpret_cast<POINT*>(&place), 2);
    const RECT& r = item.rcItem;
    BitBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, place.left,
           place.top, SRCCOPY);
    // Drawn whether or not the system hides focus cues until a key is pressed: nothing else
    // shows where the keyboard is. A solid pen of one colour, not DrawFocusRect, which inverts
    // and could turn a pixel into the key colour.
    if (!(item.itemState & ODS_FOCUS)) {
        return;
    }
    const int inset = AtDpi(ring.inset, dpi);
    const int corner = 2 * AtDpi(ring.corner, dpi);
    const GdiObject<HPEN> pen(CreatePen(
        PS_INSIDEFRAME, std::max(1, AtDpi(ring.width, dpi)),
        RGB(focus_ring::kRgb >> 16 & 0xFF, focus_ring::kRgb >> 8 & 0xFF, focus_ring::kRgb & 0xFF)));
    const HGDIOBJ previous_pen = SelectObject(item.hDC, pen.get());
    const HGDIOBJ previous_brush = SelectObject(item.hDC, GetStockObject(NULL_BRUSH));
    if (ring.shape == focus_ring::Shape::Circle) {
        Ellipse(item.hDC, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
    } else {
        RoundRect(item.hDC, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset,
                  corner, corner);
    }
    SelectObject(item.hDC, previous_brush);
    SelectObject(item.hDC, previous_pen);
}

}  // namespace pesan::win32
