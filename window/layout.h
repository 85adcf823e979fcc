#pragma once

// The window's layout, as the design stores it: in twips, 15 to a pixel at 96 dpi. Both windows,
// their tests and the test tools take it from here (scripts through `skin_check layout`, the
// benchmark reading the places below).
#include <array>
#include <string_view>

namespace pesan::layout {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kBaseDpi = 96;
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kBaseDpi;

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// In twips.
inline constexpr Rect kClientArea{0, 0, 6195, 4380};
inline constexpr Rect kTxtPesan{1800, 2280, 1695, 285};
inline constexpr Rect kTxtWaktu{1800, 2880, 1695, 285};
inline constexpr Rect kTbStart{1680, 3360, 1215, 375};
inline constexpr Rect kLabel1{4320, 2280, 495, 495};

struct Control {
    std::string_view name;
    Rect twips;
};

// In tab order.
inline constexpr std::array kControls{
    Control{"TxtPesan", kTxtPesan},
    Control{"TxtWaktu", kTxtWaktu},
    Control{"TbStart", kTbStart},
    Control{"Label1", kLabel1},
};

// Twips to pixels at `dpi`, each edge rounded to the nearest pixel, so that neighbouring
// places stay neighbours.
constexpr int Scaled(int twips, int dpi) {
    return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

constexpr Rect Pixels(const Rect& twips, int dpi = kBaseDpi) {
    const int left = Scaled(twips.left, dpi);
    const int top = Scaled(twips.top, dpi);
    return {left, top, Scaled(twips.right(), dpi) - left, Scaled(twips.bottom(), dpi) - top};
}

// The pixel of the picture (drawn at 96 dpi) that the window's pixel `window_pixel`, on one axis,
// shows at `dpi`: the one whose edges, scaled as Scaled scales the layout's, hold it. Nearest,
// not blended, so that the picture's pure white stays exactly the key colour and no other colour
// becomes it; and every place of the layout shows, at any dpi, what was drawn under it.
constexpr int PicturePixel(int window_pixel, int dpi) {
    // The largest p with Scaled(p * kTwipsPerPixel, dpi) <= window_pixel.
    return ((2 * window_pixel + 1) * (kBaseDpi / 2) - 1) / dpi;
}

// At 96 dpi every place is a whole number of pixels: the picture was drawn to them.
static_assert([] {
    for (const Rect& place : {kClientArea, kTxtPesan, kTxtWaktu, kTbStart, kLabel1}) {
        for (const int twips : {place.left, place.top, place.width, place.height}) {
            if (twips % kTwipsPerPixel != 0) {
                return false;
            }
        }
    }
    return true;
}());

}  // namespace pesan::layout
