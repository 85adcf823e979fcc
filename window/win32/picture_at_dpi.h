#pragma once

#include <windows.h>

namespace pesan::win32 {

// The header of a 32-bit picture of `width` by `height` whose rows run top-down.
BITMAPINFO TopDown32(int width, int height);

// The visible part of the skin at `dpi`, in 32 bits: each pixel the nearest of the picture, so
// that its pure white stays the key colour exactly and nothing else becomes it. Nothing when the
// skin is not the 16-bit 5-5-5 picture the program is built with.
HBITMAP PictureAtDpi(HBITMAP skin, int dpi);

}  // namespace pesan::win32
