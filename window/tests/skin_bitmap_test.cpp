/*
 * Builds small bitmap files in memory and checks that the reader gives back their pixels or
 * refuses them, then checks the widening of colours. The builder can store the same rows in either
 * order and can put a wrong depth or compression in the header, so one helper serves both the
 * accepted and the refused files.
 */
#include "window/skin_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pesan::skin {
namespace {

// A bitmap file of `width` x `rows.size()` 16-bit pixels, stored bottom-up or top-down.
std::vector<std::byte> BitmapFile(int width, const std::vector<std::vector<std::uint16_t>>& rows,
                                  bool bottom_up, int bits_per_pixel = 16,
                                  std::uint32_t compression = 0) {
    const int height = static_cast<int>(rows.size());
    const int stride = (width * 2 + 3) / 4 * 4;
    // 54 is the 14-byte file header and the 40-byte info header. The bytes start as zero, so the
    // row padding and the header fields not set below stay zero.
    std::vector<std::byte> file(54 + static_cast<std::size_t>(stride * height));
    // Writes the lowest byte first, as the format wants: 0x7FFF in two bytes becomes FF 7F.
    const auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file[at + i] = static_cast<std::byte>(value >> (8 * i) & 0xFF);
        }
    };
    put(0, 'B' | 'M' << 8, 2);
    put(2, static_cast<std::uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    // A negative height marks top-down rows; two rows are stored as -2, which is 0xFFFFFFFE.
    put(22, static_cast<std::uint32_t>(bottom_up ? height : -height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits_per_pixel), 2);
    put(30, compression, 4);
    for (int y = 0; y < height; ++y) {
        // With two rows stored bottom-up, row 0 goes to stored row 1, at 54 + 8 = 62 for three
        // pixels a row.
        const int stored = bottom_up ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            put(54 + static_cast<std::size_t>(stored * stride + 2 * x), rows[y][x], 2);
        }
    }
    return file;
}

// Three pixels a row: the row padding to four bytes must be skipped.
const std::vector<std::vector<std::uint16_t>> kRows = {{0x7FFF, 0x0000, 0x001F},
                                                       {0x7C00, 0x03E0, 0x1234}};

// The same rows must come out alike from both orders. All six pixels differ, so a flipped,
// mirrored or shifted picture fails.
TEST(ReadBitmap555, ReadsBothRowOrdersTopDown) {
    for (const bool bottom_up : {true, false}) {
        const auto bitmap = ReadBitmap555(BitmapFile(3, kRows, bottom_up));
        ASSERT_TRUE(bitmap) << "bottom_up " << bottom_up;
        EXPECT_EQ(bitmap->width, 3);
        EXPECT_EQ(bitmap->height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(bitmap->At(x, y), kRows[y][x]) << x << ", " << y;
            }
        }
    }
}

// Each file but the empty one differs from a readable bitmap in one respect, so each refusal has
// its own cause. The last has one row of no pixels and is refused for its width.
TEST(ReadBitmap555, RefusesWhatIsNotAnUncompressed16BitBitmap) {
    std::vector<std::byte> not_bm = BitmapFile(3, kRows, true);
    not_bm[0] = std::byte{'X'};
    std::vector<std::byte> truncated = BitmapFile(3, kRows, true);
    // The file shrinks from 70 bytes to 69. The byte lost is only padding of the last stored row,
    // so this shows that the reader asks for whole rows.
    truncated.pop_back();
    const std::vector<std::vector<std::byte>> files = {
        {},
        not_bm,
        truncated,
        BitmapFile(3, kRows, true, 24),
        BitmapFile(3, kRows, true, 16, 3),  // BI_BITFIELDS: the masks could say 5-6-5
        BitmapFile(0, {{}}, true),
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_FALSE(ReadBitmap555(files[i])) << "file " << i;
    }
}

// Setting one channel at a time shows that each lands in its own byte. The last check is worked
// out as 30 << 3 | 30 >> 2 = 240 | 7 = 247, or F7.
TEST(WidenedRgb, GivesFullWhiteAndBlackAndSpreadsEachChannel) {
    EXPECT_EQ(WidenedRgb(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(WidenedRgb(0x0000), 0x000000u);
    EXPECT_EQ(WidenedRgb(0x7C00), 0xFF0000u);
    EXPECT_EQ(WidenedRgb(0x03E0), 0x00FF00u);
    EXPECT_EQ(WidenedRgb(0x001F), 0x0000FFu);
    // 30 of 31 is near-white: it must stay visible, off the key.
    EXPECT_EQ(WidenedRgb(30 << 10 | 31 << 5 | 31), 0xF7FFFFu);
}

}  // namespace
}  // namespace pesan::skin
