#pragma once

#include <windows.h>

#include <vector>

namespace pesan::win32 {

RECT WorkAreaOf(HMONITOR monitor);

// Whether every pixel of `frame` lies on a monitor that exists now.
bool LiesOnMonitors(const RECT& frame);

// Moves `window` where the user can reach it, centred on the primary monitor's work area, when
// its frame lies wholly or in part off the monitors (its monitor was unplugged or switched off);
// elsewhere it stays where it is.
void BringOntoMonitors(HWND window);

// `window` moved by the least that puts its frame within the work area of the monitor nearest
// to it, when it lies wholly or in part off the monitors: its buttons are back in reach.
void KeepOnNearestMonitor(HWND window);

// Tells when a monitor has come, gone or moved since it last looked. Windows says so with
// WM_DISPLAYCHANGE; Wine 8 does not, when an X output goes, so the program also looks every
// kMonitorWatchMs while a window of its own shows.
class MonitorWatch {
  public:
    MonitorWatch();
    // Whether the monitors differ from when it last looked.
    bool Changed();

  private:
    std::vector<RECT> places_;
};

inline constexpr UINT kMonitorWatchMs = 250;

}  // namespace pesan::win32
