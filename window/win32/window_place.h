#pragma once

#include <windows.h>

namespace pesan::win32 {

inline int Width(const RECT& r) {
    return r.right - r.left;
}

inline int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Where `control` sits in its parent's client area.
inline RECT PlaceInParent(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

}  // namespace pesan::win32
