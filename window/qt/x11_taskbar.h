#pragma once

class QWidget;

// Asks an X11 window manager to leave the window out of the taskbar and the pager, which Qt
// cannot ask for (Qt::Tool only marks a window as a utility). Call it while the window is
// unmapped, just before it is shown: window managers drop these states whenever a window is
// hidden. Does nothing on other platforms.
void SkipTaskbarAndPager(QWidget& window);
