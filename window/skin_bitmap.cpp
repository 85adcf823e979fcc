/*
 * Turns the bytes of a bitmap file into top-down 5-5-5 pixels, or into nothing if the header or
 * the size does not fit. The header is checked first, then the room for the pixel rows, and only
 * then is memory taken and filled. The bounds-checked reading rests on that order, because the
 * reader's number methods do not check for themselves.
 */
#include "window/skin_bitmap.h"

#include <bit>
#include <cstring>

namespace pesan::skin {
namespace {

class Reader {
  public:
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    // Subtracts instead of adding, so a huge offset from the file cannot wrap round: in 60 bytes,
    // 6 at 54 fit and 7 do not.
    bool Has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // Puts the low byte first, whatever the machine's own order. The caller must have asked Has
    // about these bytes.
    std::uint32_t U16(std::size_t at) const {
        return std::to_integer<std::uint32_t>(bytes_[at]) |
               std::to_integer<std::uint32_t>(bytes_[at + 1]) << 8;
    }
    std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }

  private:
    std::span<const std::byte> bytes_;
};

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Bounds the products below: a row takes at most 32768 bytes and all rows 2^29, which fits even a
// 32-bit size_t.
constexpr std::int32_t kLargestSide = 1 << 14;

}  // namespace

std::optional<Bitmap555> ReadBitmap555(std::span<const std::byte> file) {
    const Reader in(file);
    // Has comes first, so the reads after it stay inside the file. A longer info header passes
    // too, since the pixels are found by their stored offset.
    if (!in.Has(0, kFileHeaderSize + kInfoHeaderSize) || in.U16(0) != ('B' | 'M' << 8) ||
        in.U32(14) < kInfoHeaderSize) {
        return std::nullopt;
    }
    const std::int32_t width = in.I32(18);
    const std::int32_t stored_height = in.I32(22);
    const bool bottom_up = stored_height > 0;
    const std::int32_t height = bottom_up ? stored_height : -stored_height;
    if (in.U16(28) != 16 || in.U32(30) != 0 || width <= 0 || width > kLargestSide ||
        stored_height == 0 || height > kLargestSide) {
        return std::nullopt;
    }
    const std::size_t pixels_at = in.U32(10);
    // Rows are padded to four bytes: 3 pixels take 6 bytes and a stride of 8.
    const std::size_t stride = (static_cast<std::size_t>(width) * 2 + 3) / 4 * 4;
    if (!in.Has(pixels_at, stride * static_cast<std::size_t>(height))) {
        return std::nullopt;
    }

    Bitmap555 bitmap{width, height, {}};
    bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(bottom_up ? height - 1 - y : y);
        // Takes the pixels without the row's padding, so the copy fills exactly one line.
        const std::span<const std::byte> stored = file.subspan(pixels_at + row * stride, 2 * width);
        std::uint16_t* const line = &bitmap.pixels[static_cast<std::size_t>(y) * width];
        // The file is little-endian, so on such a machine a row can be copied as it is; elsewhere
        // each pixel is put together from its bytes.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(line, stored.data(), stored.size());
        } else {
            for (std::int32_t x = 0; x < width; ++x) {
                line[x] = static_cast<std::uint16_t>(in.U16(pixels_at + row * stride + 2 * x));
            }
        }
    }
    return bitmap;
}

}  // namespace pesan::skin
