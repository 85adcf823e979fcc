#pragma once

#include <windows.h>

#include <string_view>

#include "window/focus_ring.h"

namespace pesan::win32 {

// The start and the close areas: push buttons, named for a screen reader, that draw nothing of
// their own but the picture beneath them and, while one has the keyboard, its ring. As the bare
// labels of the design, a press with the left button clicks at once and leaves the keyboard
// where it was; Tab reaches them, space clicks as on any button, and Return clicks the one that
// has the keyboard.
HWND CreateClickArea(HWND parent, int id, std::wstring_view name, const RECT& place);

// An area's WM_DRAWITEM: the part of the window's picture (selected into `picture`) under it,
// and its ring, at `dpi`, while it has the keyboard.
void DrawClickArea(const DRAWITEMSTRUCT& item, HDC picture, const focus_ring::Ring& ring, int dpi);

}  // namespace pesan::win32
