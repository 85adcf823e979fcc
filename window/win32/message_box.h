#pragma once

#include <windows.h>

#include "core/alarm_view.h"

namespace pesan::win32 {

// The id of a message box's text, on every Windows version and Wine.
inline constexpr int kBoxTextId = 0xFFFF;

// Whether `window` is a box that MessageBoxW made.
bool IsMessageBox(HWND window);

// The style of the program's message boxes: one OK button and the icon. A box for a hidden
// window comes to the front by itself, or it would open behind whatever the user is doing.
UINT MessageBoxStyle(BoxIcon icon, bool window_shown);

// The system's message box, as MessageBoxW shows it, wherever that fits: made as wide as its
// whole title where the system's would cut it, and kept within the work area, its text
// scrolling, where the system's would be larger; moved back onto a monitor when its own goes.
// It looks and sounds as the system's box does.
int FittedMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT style);

// Tells the user in a box, owned by no window, why the program cannot start; returns false,
// for the window's Create to pass on.
bool CannotStart(const wchar_t* reason);

}  // namespace pesan::win32
