#pragma once

class QByteArray;
class QWidget;

// What Qt 6.4 does not do for a top-level window on X11. They do nothing on other platforms.

// Asks the window manager to leave the window out of the taskbar and the pager (Qt::Tool only
// marks a window as a utility). Call it while the window is unmapped, just before it is shown:
// window managers drop these states whenever a window is hidden.
void SkipTaskbarPagerAndSwitcher(QWidget& window);

// Whether a native event tells that a window has been mapped.
bool TellsMapped(const QByteArray& eventType, const void* message);

// Whether the left mouse button is down at the X server now (true where that cannot be asked).
// A window manager's move that starts after the button's release waits for a release that has
// already come, and the window follows the pointer until the next click: a tap, or a click
// quicker than the program, must start none.
bool LeftButtonDown(const QWidget& window);
