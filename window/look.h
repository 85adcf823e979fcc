#pragma once

// What both windows show beyond the layout: the caption, the font, the key colour and the
// fields' colours, as the design gives them.
#include <cstdint>
#include <string_view>

namespace pesan::look {

// The toolkit's default caption, kept from the design: never drawn, it still names the window
// to the system.
inline constexpr std::string_view kCaption = "Form1";

// Tahoma 8.25 pt, regular; in hundredths of a point, so that it stays a whole number.
inline constexpr std::string_view kFontFamily = "Tahoma";
inline constexpr int kFontCentipoints = 825;

// Pure white, 0xRRGGBB: the colour the window is keyed on, whose pixels are see-through.
inline constexpr std::uint32_t kKeyRgb = 0xFFFFFF;
// What a field's colour equal to the key gives way to: the nearest that stays visible.
inline constexpr std::uint32_t kNearKeyRgb = 0xFEFEFE;

// The fields' colours as the design stores them (0x80000001, 0x80000000): the system's colours
// 1 behind the text and 0 for it, kept although they name the desktop and the scroll bars.
// Windows gives their values; elsewhere they are Windows' defaults.
inline constexpr int kFieldBackSystemColour = 1;
inline constexpr int kFieldTextSystemColour = 0;
inline constexpr std::uint32_t kFieldBackDefaultRgb = 0x000000;
inline constexpr std::uint32_t kFieldTextDefaultRgb = 0xC8C8C8;

}  // namespace pesan::look
