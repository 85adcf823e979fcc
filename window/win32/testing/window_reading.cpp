/*
 * Turns a window's place and a drawing into plain values that a test can compare and print.
 * Rectangles are half-open, as Windows gives them, so right minus left is the width. Drawings go
 * into a bitmap in memory and come back as a copy.
 */
#include "window/win32/testing/window_reading.h"

#include <cstddef>

#include "window/win32/picture_at_dpi.h"

namespace pesan::win32::testing {

RECT ScreenRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// Shared edges count as inside, so a rectangle is inside itself.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::string Describe(const layout::Rect& r) {
    return Describe(RECT{r.left, r.top, r.right(), r.bottom()});
}

std::vector<std::uint32_t> PixelsDrawn(int width, int height,
                                       const std::function<void(HDC)>& draw) {
    const BITMAPINFO info = TopDown32(width, height);
    const HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC picture_dc = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(picture_dc, picture);
    draw(picture_dc);
    // GDI may still hold drawing calls in a batch; they must reach the bitmap before its memory is
    // read directly.
    GdiFlush();
    const auto* const pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : copy) {
        // The top byte is no part of the colour, and would upset comparisons with 0x00RRGGBB
        // values.
        pixel &= 0xFFFFFF;
    }
    SelectObject(picture_dc, previous);
    DeleteDC(picture_dc);
    DeleteObject(picture);
    ReleaseDC(nullptr, screen);
    return copy;
}

}  // namespace pesan::win32::testing
