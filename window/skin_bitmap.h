#pragma once

// The skin picture as it is stored: a 16-bit 5-5-5 Windows bitmap. The one reader of it, for
// the Linux window and for every test and tool that checks what a window makes of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "window/look.h"

namespace pesan::skin {

// Pure white, the colour the window is keyed on.
inline constexpr std::uint16_t kKeyPixel = 0x7FFF;

struct Bitmap555 {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;  // rows top-down, as the window draws them

    std::uint16_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// An uncompressed 16-bit bitmap (BI_RGB, so 5-5-5), top-down or bottom-up; nothing for any
// other file.
std::optional<Bitmap555> ReadBitmap555(std::span<const std::byte> file);

// 0xRRGGBB, each 5-bit channel v widened to v << 3 | v >> 2, so that 31 gives 255 and the
// picture's white is exactly the key colour (a plain v << 3 would make it 248, 248, 248).
constexpr std::uint32_t WidenedRgb(std::uint16_t pixel) {
    const auto widen = [](std::uint32_t five) { return five << 3 | five >> 2; };
    return widen(pixel >> 10 & 31u) << 16 | widen(pixel >> 5 & 31u) << 8 | widen(pixel & 31u);
}

static_assert(WidenedRgb(kKeyPixel) == look::kKeyRgb);

}  // namespace pesan::skin
