#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/testing/scripted_clock.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/testing/message_boxes.h"

namespace pesan::win32::testing {

// Each test's own window, made as the program makes it, on a scripted clock that reads
// 14:37:20; every box it opens is answered and kept in `boxes`. The test fails at once when the
// window cannot be made.
class FmPesanTest : public ::testing::Test {
  protected:
    void SetUp() override;

    HWND Handle() const { return window.Handle(); }
    HWND Control(int id) const { return GetDlgItem(window.Handle(), id); }
    std::wstring Text(int id) const;

    // Runs the window's events as the program's loop does, until `done` holds or time is up.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 5000);
    // For what must not happen: long enough for several ticks of Timer1.
    void PumpAWhile();

    void Click(int id);
    // Replaces the field's text by typing, one character message at a time.
    void Type(int id, std::wstring_view text);
    void PressTab();
    // A key pressed and released where the keyboard is, through the program's loop; with Alt,
    // as a system key.
    void PressKey(UINT key, bool alt = false);

    pesan::testing::ScriptedClock clock{14, 37, 20};
    BoxAnswerer boxes;
    FmPesan window{GetModuleHandleW(nullptr), clock};
    // The code of the quit message the window posted, once it has.
    std::optional<int> quit_code;
};

// The same, for a table of cases.
template <typename Case>
class FmPesanCaseTest : public FmPesanTest, public ::testing::WithParamInterface<Case> {};

}  // namespace pesan::win32::testing
