#pragma once

#include <windows.h>

namespace pesan::win32::testing {

// Refuses the creation of every window of the class FmPesan while it lives.
class WindowRefuser {
  public:
    WindowRefuser();
    ~WindowRefuser();
    WindowRefuser(const WindowRefuser&) = delete;
    WindowRefuser& operator=(const WindowRefuser&) = delete;

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam);

    HHOOK hook_;
};

}  // namespace pesan::win32::testing
