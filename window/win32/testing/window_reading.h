#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "window/layout.h"

namespace pesan::win32::testing {

// Where `window` lies on the screen.
RECT ScreenRect(HWND window);

bool Inside(const RECT& inner, const RECT& outer);

// "left,top widthxheight", so that a wrong place shows whole in a failure.
std::string Describe(const RECT& r);
std::string Describe(const layout::Rect& r);

// What `draw` puts on a `width` by `height` picture, as 0x00RRGGBB, row by row.
std::vector<std::uint32_t> PixelsDrawn(int width, int height, const std::function<void(HDC)>& draw);

}  // namespace pesan::win32::testing
