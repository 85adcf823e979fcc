/*
 * Checks the layout table and its scaling: the places of the controls in twips, their pixels at
 * several dpi, and the way back from a window pixel to a pixel of the picture. The first test
 * looks at the twips alone, the second compares scaled places with those at 96 dpi, and the third
 * ties the scaled places to the picture drawn under them. Failures name the control or the dpi.
 */
#include "window/layout.h"

#include <gtest/gtest.h>

namespace pesan::layout {
namespace {

TEST(Layout, ControlsLieInsideTheClientAreaWithoutOverlapping) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const Rect& place = kControls[i].twips;
        EXPECT_GE(place.left, kClientArea.left) << kControls[i].name;
        EXPECT_GE(place.top, kClientArea.top) << kControls[i].name;
        EXPECT_LE(place.right(), kClientArea.right()) << kControls[i].name;
        EXPECT_LE(place.bottom(), kClientArea.bottom()) << kControls[i].name;
        // Starting after i compares each pair once and no control with itself.
        for (std::size_t j = i + 1; j < kControls.size(); ++j) {
            const Rect& other = kControls[j].twips;
            // Two places are apart if one ends before the other begins on either axis. The right
            // and bottom edges are exclusive, so touching edges pass: one ending at 100 and one
            // starting at 100 share nothing.
            const bool apart = place.right() <= other.left || other.right() <= place.left ||
                               place.bottom() <= other.top || other.bottom() <= place.top;
            EXPECT_TRUE(apart) << kControls[i].name << " and " << kControls[j].name;
        }
    }
}

// At any dpi the controls stay inside the window and keep their order, and each grows with it.
TEST(Layout, PixelsScaleEveryPlaceWithTheDpi) {
    for (const int dpi : {96, 120, 144, 192}) {
        const Rect client = Pixels(kClientArea, dpi);
        EXPECT_EQ(client.width, Scaled(kClientArea.width, dpi));
        for (const Control& control : kControls) {
            const Rect place = Pixels(control.twips, dpi);
            const Rect at_96 = Pixels(control.twips);
            EXPECT_LE(place.right(), client.right()) << control.name << " at " << dpi;
            EXPECT_LE(place.bottom(), client.bottom()) << control.name << " at " << dpi;
            // One pixel of slack allows for rounding to whole pixels: 10 at 96 dpi is 12.5 at 120,
            // and both 12 and 13 pass.
            EXPECT_NEAR(place.left, at_96.left * dpi / 96.0, 1) << control.name << " at " << dpi;
            EXPECT_NEAR(place.width, at_96.width * dpi / 96.0, 1) << control.name << " at " << dpi;
        }
    }
    // Holds only if the client width is a whole number of pixels, as a remainder lost in the
    // conversion would not come back.
    EXPECT_EQ(Pixels(kClientArea).width * kTwipsPerPixel, kClientArea.width);
}

// Each place of the layout, scaled, shows the part of the picture drawn under it at 96 dpi: its
// first and last pixels show the place's first and last pixels of the picture.
TEST(Layout, ThePictureScalesWithThePlacesOfTheControls) {
    for (const int dpi : {96, 120, 144, 168, 192, 240, 288}) {
        EXPECT_EQ(PicturePixel(0, dpi), 0) << dpi;
        for (const Rect& twips : {kClientArea, kTxtPesan, kTxtWaktu, kTbStart, kLabel1}) {
            const Rect scaled = Pixels(twips, dpi);
            const Rect drawn = Pixels(twips);
            EXPECT_EQ(PicturePixel(scaled.left, dpi), drawn.left) << dpi;
            EXPECT_EQ(PicturePixel(scaled.top, dpi), drawn.top) << dpi;
            // The right edge is one past the last pixel, so the last one shown is at right() - 1.
            EXPECT_EQ(PicturePixel(scaled.right() - 1, dpi), drawn.right() - 1) << dpi;
            EXPECT_EQ(PicturePixel(scaled.bottom() - 1, dpi), drawn.bottom() - 1) << dpi;
        }
    }
    for (int x = 0; x < 600; ++x) {
        EXPECT_EQ(PicturePixel(x, 96), x);
        // At twice the size each picture pixel covers two window pixels: 4 and 5 both show pixel
        // 2.
        EXPECT_EQ(PicturePixel(x, 192), x / 2);
        for (const int dpi : {120, 144}) {
            const int p = PicturePixel(x, dpi);
            // At fractional scales the pixel p must be the one whose scaled span holds x: it
            // starts at or before x, and the next one starts after it. Together the two checks
            // leave no gap and no overlap between neighbours.
            EXPECT_LE(Scaled(p * kTwipsPerPixel, dpi), x) << x << " at " << dpi;
            EXPECT_GT(Scaled((p + 1) * kTwipsPerPixel, dpi), x) << x << " at " << dpi;
        }
    }
}

}  // namespace
}  // namespace pesan::layout
