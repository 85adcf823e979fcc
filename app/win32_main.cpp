/*
 * Creates the alarm window on the system clock, shows it and runs the message loop; a failed
 * Create exits with 1.
 */
#include <windows.h>

#include "app/win32_message_loop.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/system_clock.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const pesan::win32::SystemClock clock;
    pesan::win32::FmPesan window(instance, clock);
    if (!window.Create()) {
        return 1;
    }
    window.Show();
    return pesan::win32::RunMessageLoop(window);
}
