#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pesan::win32::testing {

// Writes down the window's calls that start a move by hand: ReleaseCapture, and SendMessageA
// with WM_NCLBUTTONDOWN, by pointing this program's imports of them elsewhere. The second is
// not passed on: the platform's move loop would wait for a real button to be released (the
// real drag is tested under Wine with a real mouse).
class MoveRecorder {
  public:
    MoveRecorder();
    ~MoveRecorder();
    MoveRecorder(const MoveRecorder&) = delete;
    MoveRecorder& operator=(const MoveRecorder&) = delete;

    // The calls since the last look, one line each, with the window named by `window`.
    std::string Take(HWND window);

  private:
    struct Call {
        UINT message = 0;  // 0: ReleaseCapture
        HWND hwnd = nullptr;
        WPARAM wparam = 0;
        bool lparam_points_at_zero = false;
    };

    static BOOL WINAPI OnReleaseCapture();
    static LRESULT WINAPI OnSendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    static inline MoveRecorder* current_ = nullptr;
    ULONG_PTR release_capture_ = 0;
    ULONG_PTR send_message_ = 0;
    std::vector<Call> calls_;
};

}  // namespace pesan::win32::testing
