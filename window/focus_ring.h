#pragma once

// How the start and close areas show that they have the keyboard, in both windows: a ring drawn
// over the picture's button and face, inside the area, in the glow of the title's lettering.
#include <cstdint>

#include "window/look.h"

namespace pesan::focus_ring {

inline constexpr std::uint32_t kRgb = 0xE0D050;
// A ring of the key colour would cut a hole in the window.
static_assert(kRgb != look::kKeyRgb);

enum class Shape { RoundedRectangle, Circle };

// In pixels at 96 dpi, from the area's edges inwards.
struct Ring {
    Shape shape;
    int inset = 0;
    int width = 0;
    int corner = 0;  // a rounded rectangle's corner radius
};

// Inside the button's own rounding, clear of its lettering.
inline constexpr Ring kTbStart{Shape::RoundedRectangle, 1, 2, 7};
// The face is a circle round the area's centre, larger than the area; the ring passes just
// outside the eyes and the smile.
inline constexpr Ring kLabel1{Shape::Circle, 0, 2, 0};

}  // namespace pesan::focus_ring
