#include <windows.h>

#include "core/time_of_day.h"
#include "window/win32/fm_pesan.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const pesan::LocalClock clock;
    pesan::win32::FmPesan window(instance, clock);
    if (!window.Create()) {
        return 1;
    }
    window.Show();
    return pesan::win32::RunMessageLoop(window);
}
