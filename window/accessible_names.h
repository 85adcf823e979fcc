#pragma once

// What a screen reader calls the window and each control, in both windows: the title the picture
// draws along the top of its panel (the caption, "Form1", is the system's, never drawn), the
// captions it draws above the two fields, and what the two areas do.
#include <string_view>

namespace pesan::accessible_name {

inline constexpr std::string_view kFmPesan = "Alarm Pesan";
inline constexpr std::string_view kTxtPesan = "Pesan";
inline constexpr std::string_view kTxtWaktu = "Waktu";
inline constexpr std::string_view kTbStart = "Start";
inline constexpr std::string_view kLabel1 = "Close";

}  // namespace pesan::accessible_name
