/*
 * Reads little-endian and big-endian numbers out of a byte vector and uses them to pick apart ICO
 * directories and PNG headers. The number readers check their range through Need, so a truncated
 * file ends in std::runtime_error instead of a read past the end.
 */
#include "assets/tests/artwork_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pesan::artwork {

Bytes ReadFile(const std::filesystem::path& path) {
    // In text mode Windows would turn CR LF into LF and take byte 0x1A as the end of the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

static void Need(const Bytes& bytes, std::size_t end) {
    if (end > bytes.size()) {
        throw std::runtime_error("file too short");
    }
}

std::uint16_t U16(const Bytes& bytes, std::size_t at) {
    Need(bytes, at + 2);
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t U32(const Bytes& bytes, std::size_t at) {
    // The low half comes first: bytes 78 56 34 12 give 0x12345678.
    return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

std::int32_t I32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int32_t>(U32(bytes, at));
}

std::uint32_t BigU32(const Bytes& bytes, std::size_t at) {
    Need(bytes, at + 4);
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

std::vector<IconImage> ReadIcon(const Bytes& file) {
    if (U16(file, 0) != 0 || U16(file, 2) != 1) {
        throw std::runtime_error("not an icon");
    }
    std::vector<IconImage> images(U16(file, 4));
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A 6-byte header precedes the 16-byte entries, so entry 2 starts at byte 38.
        const std::size_t entry = 6 + 16 * i;
        Need(file, entry + 16);
        IconImage& image = images[i];
        // The directory has one byte per dimension, and 0 stands for 256.
        image.width = file[entry] == 0 ? 256 : file[entry];
        image.height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        image.colour_count = file[entry + 2];
        image.bits_per_pixel = U16(file, entry + 6);
        const std::uint32_t size = U32(file, entry + 8);
        const std::uint32_t offset = U32(file, entry + 12);
        // Must precede the copy, whose iterators would otherwise run past the end.
        Need(file, static_cast<std::size_t>(offset) + size);
        image.dib.assign(file.begin() + offset, file.begin() + offset + size);
    }
    return images;
}

PngSize ReadPngHeader(const Bytes& file) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, 8 of chunk length and type, and IHDR's 13 bytes of data.
    Need(file, 29);
    if (!std::equal(std::begin(kSignature), std::end(kSignature), file.begin()) ||
        BigU32(file, 12) != 0x49484452) {  // "IHDR"
        throw std::runtime_error("not a PNG");
    }
    return {BigU32(file, 16), BigU32(file, 20), file[24], file[25]};
}

}  // namespace pesan::artwork
