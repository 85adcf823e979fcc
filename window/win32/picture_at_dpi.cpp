/*
 * Scales the 16-bit skin to the client area at a given dpi, as a new 32-bit bitmap. PictureAtDpi
 * refuses a source that is not 5-5-5, takes its header from TopDown32 and fills the pixels row by
 * row, each from a single source pixel. A refused skin or a failed allocation gives null.
 */
#include "window/win32/picture_at_dpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "window/layout.h"
#include "window/skin_bitmap.h"

namespace pesan::win32 {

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

HBITMAP PictureAtDpi(HBITMAP skin, int dpi) {
    DIBSECTION source{};
    // Only a DIB section fills the whole structure; another bitmap returns a smaller size and has
    // no pixel pointer to read below.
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
    // Rows of 4-byte pixels need no padding, so one pointer runs through the whole picture.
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

}  // namespace pesan::win32
