#include "window/win32/on_monitors.h"

#include <algorithm>
#include <utility>

#include "window/win32/gdi_object.h"
#include "window/win32/window_place.h"

namespace pesan::win32 {
namespace {

BOOL CALLBACK CutMonitor(HMONITOR, HDC, RECT* monitor, LPARAM rest) {
    const GdiObject<HRGN> area(CreateRectRgnIndirect(monitor));
    CombineRgn(reinterpret_cast<HRGN>(rest), reinterpret_cast<HRGN>(rest), area.get(), RGN_DIFF);
    return TRUE;
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, RECT* monitor, LPARAM places) {
    reinterpret_cast<std::vector<RECT>*>(places)->push_back(*monitor);
    return TRUE;
}

std::vector<RECT> MonitorPlaces() {
    std::vector<RECT> places;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&places));
    return places;
}

void MoveTo(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

bool LiesOnMonitors(const RECT& frame) {
    if (!MonitorFromRect(&frame, MONITOR_DEFAULTTONULL)) {
        return false;
    }
    // A frame across two monitors lies on them both: what the monitors leave of it is nothing.
    const GdiObject<HRGN> rest(CreateRectRgnIndirect(&frame));
    EnumDisplayMonitors(nullptr, nullptr, CutMonitor, reinterpret_cast<LPARAM>(rest.get()));
    RECT left_over;
    return GetRgnBox(rest.get(), &left_over) == NULLREGION;
}

void BringOntoMonitors(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    if (LiesOnMonitors(frame)) {
        return;
    }
    // The primary monitor is the one whose corner is the origin of the screen.
    const RECT work = WorkAreaOf(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    MoveTo(window, work.left + (Width(work) - Width(frame)) / 2,
           work.top + (Height(work) - Height(frame)) / 2);
}

void KeepOnNearestMonitor(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    if (LiesOnMonitors(frame)) {
        return;
    }
    const RECT work = WorkAreaOf(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST));
    // Where the frame is larger than the work area, its top-left corner is kept in it: the
    // title bar, by which the user can move it.
    MoveTo(window, std::max<int>(work.left, std::min<int>(frame.left, work.right - Width(frame))),
           std::max<int>(work.top, std::min<int>(frame.top, work.bottom - Height(frame))));
}

MonitorWatch::MonitorWatch() : places_(MonitorPlaces()) {}

bool MonitorWatch::Changed() {
    std::vector<RECT> now = MonitorPlaces();
    const bool changed =
        !std::equal(now.begin(), now.end(), places_.begin(), places_.end(),
                    [](const RECT& a, const RECT& b) { return EqualRect(&a, &b); });
    places_ = std::move(now);
    return changed;
}

}  // namespace pesan::win32
