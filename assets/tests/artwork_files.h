// Small readers for the committed icon files: just enough of ICO and PNG to check what the
// programs rely on, independent of any toolkit's own loaders. The skin has the windows' own reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pesan::artwork {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path);
std::uint16_t U16(const Bytes& bytes, std::size_t at);
std::uint32_t U32(const Bytes& bytes, std::size_t at);
std::int32_t I32(const Bytes& bytes, std::size_t at);
std::uint32_t BigU32(const Bytes& bytes, std::size_t at);

struct IconImage {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    int colour_count = 0;  // the directory's count: 16 for 4 bpp, 0 otherwise
    Bytes dib;             // BITMAPINFOHEADER, palette, colour bits, AND mask
};

// Throws std::runtime_error when the directory or an entry's bounds are broken.
std::vector<IconImage> ReadIcon(const Bytes& file);

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
};
PngSize ReadPngHeader(const Bytes& file);

}  // namespace pesan::artwork
