#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pesan::win32::testing {

// What one message box showed while it was open.
struct SeenBox {
    std::wstring text;
    std::wstring title;
    HICON icon = nullptr;
    std::vector<int> buttons;  // the ids of its visible buttons
    bool topmost = false;
    HWND owner = nullptr;
    bool owner_visible = false;
    bool owner_enabled = false;
};

// Answers each message box of this thread with OK once it is up, as a user would, and keeps
// what it showed. One made while another lives answers in its place until it goes.
class BoxAnswerer {
  public:
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> seen;

  private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam);
    static void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD);

    static inline BoxAnswerer* current_ = nullptr;
    BoxAnswerer* const previous_ = current_;
    HHOOK hook_ = nullptr;
    HWND open_ = nullptr;
    HWND answered_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Windows gives a box asked for with MB_TOPMOST the WS_EX_TOPMOST style; Wine 8's MessageBox
// ignores the flag (later Wine versions honour it).
bool BoxesHonourTopmost();

// The system's icon `id` (IDI_HAND, ...), as a box shows it.
HICON SystemIcon(const wchar_t* id);

// Whether `box` showed `text` under `title`, with the system's icon `icon` and an OK button
// alone; what it showed otherwise, when not.
::testing::AssertionResult ShowedWithOk(const SeenBox& box, std::wstring_view text,
                                        std::wstring_view title, const wchar_t* icon);

}  // namespace pesan::win32::testing
