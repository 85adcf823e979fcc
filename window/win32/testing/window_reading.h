#pragma once

#include <windows.h>

#include <string>

#include "window/layout.h"

namespace pesan::win32::testing {

std::wstring WindowText(HWND window);

// Where `control` sits in its parent's client area.
RECT PlaceInParent(HWND control);

// "left,top widthxheight", so that a wrong place shows whole in a failure.
std::string Describe(const RECT& r);
std::string Describe(const layout::Rect& r);

}  // namespace pesan::win32::testing
