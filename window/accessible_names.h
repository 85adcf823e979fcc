#pragma once

// What a screen reader calls each control, in both windows: the captions the picture draws above
// the two fields, and what the two areas do.
#include <string_view>

namespace pesan::accessible_name {

inline constexpr std::string_view kTxtPesan = "Pesan";
inline constexpr std::string_view kTxtWaktu = "Waktu";
inline constexpr std::string_view kTbStart = "Start";
inline constexpr std::string_view kLabel1 = "Close";

}  // namespace pesan::accessible_name
