/*
 * Checks the picture that serves as the window's skin, where pixels equal to kKeyPixel are cut
 * away. The fixture loads skin.bmp once and keeps both the raw bytes, for the header checks, and
 * the decoded 5-5-5 bitmap, which the tests scan through At and ForEachPixel. The tests tie the
 * picture to the layout's rectangles: what is painted must stay inside the client area, and the
 * places under the controls must be opaque and dark enough for what is laid over them. A change to
 * the artwork or to the layout can therefore fail here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "assets/tests/artwork_files.h"
#include "window/layout.h"
#include "window/skin_bitmap.h"

namespace pesan::artwork {
namespace {

using layout::Pixels;
using layout::Rect;
using skin::kKeyPixel;

constexpr int kWidth = 504;
constexpr int kHeight = 360;
constexpr Rect kClientArea = Pixels(layout::kClientArea);
// Written as right minus left and bottom minus top; 378 and 261 are exclusive edges, which the
// panel below shares.
constexpr Rect kDrawingBox{34, 25, 378 - 34, 261 - 25};
constexpr Rect kPanel{96, 87, 378 - 96, 261 - 87};

// The controls the windows lay over the picture, in pixels at 96 dpi.
constexpr Rect kTxtPesan = Pixels(layout::kTxtPesan);
constexpr Rect kTxtWaktu = Pixels(layout::kTxtWaktu);
constexpr Rect kTbStart = Pixels(layout::kTbStart);
constexpr Rect kLabel1 = Pixels(layout::kLabel1);

struct Channels {
    int red, green, blue;  // 0..31
    int Max() const { return std::max({red, green, blue}); }
};

// Five bits per channel with red on top: 0x7FFF gives 31, 31, 31 and 0x03E0 gives 0, 31, 0.
Channels Split(std::uint16_t pixel) {
    return {pixel >> 10 & 31, pixel >> 5 & 31, pixel & 31};
}

// Moves each side out by dx or dy, so the size changes by twice that; negative values shrink the
// rectangle.
Rect Grown(const Rect& rect, int dx, int dy) {
    return {rect.left - dx, rect.top - dy, rect.width + 2 * dx, rect.height + 2 * dy};
}

class Skin : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        file_ = ReadFile(PESAN_ASSETS_DIR "/skin.bmp");
        const auto bitmap = skin::ReadBitmap555(std::as_bytes(std::span(file_)));
        // Has to come before the dereference, as the reader can return an empty result.
        ASSERT_TRUE(bitmap) << "not an uncompressed 16-bit bitmap";
        bitmap_ = *bitmap;
    }

    static std::uint16_t At(int x, int y) { return bitmap_.At(x, y); }

    template <typename Check>
    static void ForEachPixel(const Rect& rect, Check check) {
        for (int y = rect.top; y < rect.bottom(); ++y) {
            for (int x = rect.left; x < rect.right(); ++x) {
                check(x, y, At(x, y));
            }
        }
    }

    static inline Bytes file_;
    static inline skin::Bitmap555 bitmap_;
};

TEST_F(Skin, IsAnUncompressedBottomUp555BitmapOfTheWindowsSize) {
    EXPECT_EQ(bitmap_.width, kWidth);
    EXPECT_EQ(bitmap_.height, kHeight);
    EXPECT_EQ(I32(file_, 22), kHeight);  // positive: bottom-up
    EXPECT_EQ(U16(file_, 28), 16);       // bits per pixel
    EXPECT_EQ(U32(file_, 30), 0u);       // BI_RGB: at 16 bpp this means 5-5-5
    EXPECT_EQ(U16(file_, 26), 1);        // planes
    EXPECT_EQ(U32(file_, 2), file_.size());
    // 54 bytes of file and info header, then 360 rows of 1008 bytes. 1008 is already a multiple of
    // 4, so the rows need no padding.
    EXPECT_GE(file_.size(), 54u + kWidth * 2 * kHeight);
    for (std::uint16_t pixel : bitmap_.pixels) {
        ASSERT_EQ(pixel & 0x8000, 0) << "the unused top bit is set";
    }
}

TEST_F(Skin, IsPureWhiteOutsideTheDrawingAndTheDrawingFillsItsBox) {
    // The bounds start inside out, so a picture with nothing painted fails the checks at the end
    // instead of passing them.
    int left = kWidth, top = kHeight, right = 0, bottom = 0;
    ForEachPixel({0, 0, kWidth, kHeight}, [&](int x, int y, std::uint16_t pixel) {
        if (pixel == kKeyPixel) {
            return;
        }
        EXPECT_TRUE(kDrawingBox.contains(x, y)) << "painted at " << x << ", " << y;
        EXPECT_TRUE(kClientArea.contains(x, y))
            << "painted outside the window at " << x << ", " << y;
        left = std::min(left, x);
        top = std::min(top, y);
        // One past the painted pixel, to match the exclusive right() and bottom() of Rect.
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    });
    // The spirals reach the top-left corner, the panel the right and bottom edges.
    EXPECT_LE(left, kDrawingBox.left + 3);
    EXPECT_LE(top, kDrawingBox.top + 3);
    // The picture may fall short of its box by a pixel here, and by up to three at the left and
    // top, but the contains check above lets nothing go beyond it.
    EXPECT_GE(right, kDrawingBox.right() - 1);
    EXPECT_GE(bottom, kDrawingBox.bottom() - 1);
}

TEST_F(Skin, IsAboutTwoThirdsWhite) {
    const auto white = std::count(bitmap_.pixels.begin(), bitmap_.pixels.end(), kKeyPixel);
    const double share = static_cast<double>(white) / bitmap_.pixels.size();
    RecordProperty("white_share_percent", std::to_string(share * 100));
    std::printf("white share: %.2f %%\n", share * 100);
    // The area outside kDrawingBox is about 55 % of the picture (100256 of 181440 pixels), so the
    // rest of the white has to lie inside the box, around the drawing's outline.
    EXPECT_GT(share, 0.65);
    EXPECT_LT(share, 0.71);
}

TEST_F(Skin, DrawsEveryPixelUnderTheControls) {
    for (const Rect& control : {kTxtPesan, kTxtWaktu, kTbStart, kLabel1}) {
        ForEachPixel(control, [](int x, int y, std::uint16_t pixel) {
            EXPECT_NE(pixel, kKeyPixel) << "a hole under a control at " << x << ", " << y;
        });
    }
}

// Lettering or a highlight in pure white would be cut out as a hole in the panel.
TEST_F(Skin, HasNoHoleInThePanel) {
    constexpr int kCorner = 20;
    // Two pixels in from the panel's edge, which leaves its outline out of the check.
    const Rect panel{kPanel.left + 2, kPanel.top + 2, kPanel.width - 4, kPanel.height - 4};
    // Two overlapping bars form a cross that leaves out a 20-pixel square at each corner, where
    // white may show. One spans 98 to 376 across and 109 to 239 down, the other 118 to 356 across
    // and 89 to 259 down.
    for (const Rect& part : {Grown(panel, 0, -kCorner), Grown(panel, -kCorner, 0)}) {
        ForEachPixel(part, [](int x, int y, std::uint16_t pixel) {
            EXPECT_NE(pixel, kKeyPixel) << "a hole in the panel at " << x << ", " << y;
        });
    }
}

TEST_F(Skin, LaysBlackUnderTheFieldsAndALittleBeyondThem) {
    for (const Rect& field : {kTxtPesan, kTxtWaktu}) {
        ForEachPixel(field, [](int x, int y, std::uint16_t pixel) {
            EXPECT_EQ(pixel, 0) << "not black under a field at " << x << ", " << y;
        });
        // The text box is drawn black on top; its edges must not show against the panel.
        ForEachPixel(Grown(field, 2, 1), [](int x, int y, std::uint16_t pixel) {
            EXPECT_LE(Split(pixel).Max(), 6) << "light at a field's edge at " << x << ", " << y;
        });
    }
}

TEST_F(Skin, DrawsADarkButtonWithLightLetteringUnderTheStartArea) {
    int dark = 0, light = 0;
    ForEachPixel(kTbStart, [&](int, int, std::uint16_t pixel) {
        // The brightest channel decides, so a saturated colour does not count as dark. Values from
        // 9 to 27, such as smoothed letter edges, count as neither.
        const int brightest = Split(pixel).Max();
        dark += brightest <= 8;
        light += brightest >= 28;
    });
    const int area = kTbStart.width * kTbStart.height;
    EXPECT_GT(dark, area / 2);
    EXPECT_GT(light, 60);
}

TEST_F(Skin, DrawsADarkRoundFaceUnderTheCloseArea) {
    int dark = 0;
    ForEachPixel(kLabel1, [&](int, int, std::uint16_t pixel) { dark += Split(pixel).Max() <= 2; });
    // A disc that fills its square covers about 78 % of it, so 60 % leaves room for lighter pixels
    // on the face.
    EXPECT_GT(dark, kLabel1.width * kLabel1.height * 6 / 10);
    // Points on or next to the area's four sides, 16 pixels along from the corner: if the face
    // were drawn smaller or off its place, one of them would miss it.
    for (auto [x, y] : std::array<std::array<int, 2>, 4>{{{kLabel1.left, kLabel1.top + 16},
                                                          {kLabel1.right() - 1, kLabel1.top + 16},
                                                          {kLabel1.left + 16, kLabel1.bottom() - 1},
                                                          {kLabel1.left + 16, kLabel1.top + 1}}}) {
        EXPECT_LE(Split(At(x, y)).Max(), 2) << "the face's rim at " << x << ", " << y;
    }
}

// Once white is cut away, any light pixel along the cut shows as a pale halo.
TEST_F(Skin, HasNoLightFringeWhereTheDrawingMeetsTheWhite) {
    // Leaves out the outermost pixels so that all four neighbours exist; x ends at 502, and x + 1
    // is the last column, 503.
    ForEachPixel({1, 1, kWidth - 2, kHeight - 2}, [&](int x, int y, std::uint16_t pixel) {
        if (pixel == kKeyPixel) {
            return;
        }
        // Only the four direct neighbours count; a pixel that touches white just at a corner is
        // not tested.
        const bool on_edge = At(x - 1, y) == kKeyPixel || At(x + 1, y) == kKeyPixel ||
                             At(x, y - 1) == kKeyPixel || At(x, y + 1) == kKeyPixel;
        if (on_edge) {
            EXPECT_LE(Split(pixel).Max(), 8) << "light edge pixel at " << x << ", " << y;
        }
    });
}

}  // namespace
}  // namespace pesan::artwork
