// The anchors for the Windows program's figures under Wine: a 32-bit Windows program whose
// message loop runs a 50 ms timer, and nothing else; with the argument "window", the timer is
// that of one hidden window, as the armed program's is.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    const HWND window = std::strstr(command_line, "window")
                            ? CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                              nullptr, instance, nullptr)
                            : nullptr;
    SetTimer(window, 1, 50, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}
