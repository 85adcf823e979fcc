/*
 * Checks the icon files the programs ship with. The fixture parses pesan.ico once for the suite;
 * its tests compare the directory with a fixed table, then each DIB's header and length with its
 * directory entry, then the alpha channel of the 32-bit images with their 1-bit masks. A separate
 * test reads the PNG headers of the theme's sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/tests/artwork_files.h"

namespace pesan::artwork {
namespace {

struct Expected {
    int size;
    int bits;
};

// Legacy depths first, as the programs' icon lists them; the shell picks the best fit.
constexpr Expected kImages[] = {{48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
                                {16, 8}, {128, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};

// Bytes in one DIB row, which is padded to a multiple of 4. A row 24 pixels wide takes 12 bytes at
// 4 bpp (96 bits) and 4 bytes in the 1-bit mask (24 bits rounded up to 32).
std::size_t Stride(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

class Icon : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { images_ = ReadIcon(ReadFile(PESAN_ASSETS_DIR "/pesan.ico")); }
    static inline std::vector<IconImage> images_;
};

TEST_F(Icon, HoldsThirteenImagesOfTheExpectedSizesAndDepths) {
    // Fatal, because the loop indexes kImages with the images' own count.
    ASSERT_EQ(images_.size(), std::size(kImages));
    for (std::size_t i = 0; i < images_.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        EXPECT_EQ(images_[i].width, kImages[i].size);
        EXPECT_EQ(images_[i].height, kImages[i].size);
        EXPECT_EQ(images_[i].bits_per_pixel, kImages[i].bits);
        EXPECT_EQ(images_[i].colour_count, kImages[i].bits == 4 ? 16 : 0);
    }
}

TEST_F(Icon, EachImageIsAWholeDibWithColourAndMask) {
    for (std::size_t i = 0; i < images_.size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const IconImage& image = images_[i];
        const Bytes& dib = image.dib;
        ASSERT_GE(dib.size(), 40u);
        EXPECT_EQ(U32(dib, 0), 40u);
        EXPECT_EQ(I32(dib, 4), image.width);
        EXPECT_EQ(I32(dib, 8), 2 * image.height);  // colour and mask, stacked
        EXPECT_EQ(U16(dib, 12), 1);
        EXPECT_EQ(U16(dib, 14), image.bits_per_pixel);
        EXPECT_EQ(U32(dib, 16), 0u);
        // Four bytes for each of 2^bpp colours: 64 bytes at 4 bpp, 1024 at 8 bpp, none at 32 bpp.
        const std::size_t palette = image.bits_per_pixel <= 8 ? 4u << image.bits_per_pixel : 0;
        // A 16x16 image at 4 bpp comes to 40 + 64 + 8 * 16 + 4 * 16 = 296 bytes.
        EXPECT_EQ(dib.size(), 40 + palette +
                                  Stride(image.width, image.bits_per_pixel) * image.height +
                                  Stride(image.width, 1) * image.height);
    }
}

// The 32-bit images carry real transparency, and their masks agree with it for older shells.
TEST_F(Icon, TrueColourImagesHaveAnAlphaShapeThatTheirMaskFollows) {
    for (const IconImage& image : images_) {
        if (image.bits_per_pixel != 32) {
            continue;
        }
        SCOPED_TRACE("size " + std::to_string(image.width));
        const std::size_t colour_at = 40;
        const std::size_t mask_at = colour_at + Stride(image.width, 32) * image.height;
        int clear = 0, solid = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Pixels are stored blue, green, red, alpha, hence + 3. Colour and mask rows run
                // in the same vertical order, so one y serves both without flipping.
                const std::uint8_t alpha = image.dib[colour_at + (y * image.width + x) * 4 + 3];
                // The leftmost pixel is the top bit: x = 10 tests 0x20 in the row's second byte. A
                // set bit means transparent.
                const bool masked =
                    image.dib[mask_at + y * Stride(image.width, 1) + x / 8] & (0x80 >> x % 8);
                clear += alpha == 0;
                solid += alpha == 255;
                EXPECT_EQ(masked, alpha < 128) << "at " << x << ", " << y;
            }
        }
        // Rules out an alpha channel left at a single value, which could still agree with its
        // mask.
        EXPECT_GT(clear, image.width);
        EXPECT_GT(solid, image.width * image.height / 3);
    }
}

TEST(IconThemePngs, ExistInEverySizeTheThemeInstalls) {
    for (int size : {16, 24, 32, 48, 128, 256}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const PngSize png = ReadPngHeader(
            ReadFile(PESAN_ASSETS_DIR "/icon/pesan-" + std::to_string(size) + ".png"));
        EXPECT_EQ(png.width, static_cast<std::uint32_t>(size));
        EXPECT_EQ(png.height, static_cast<std::uint32_t>(size));
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, 6);  // RGBA
    }
}

}  // namespace
}  // namespace pesan::artwork
