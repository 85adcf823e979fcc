// The window from the keyboard alone: Tab, Return and space on the fields and the areas, where
// the keyboard goes after a box, the system's close, and the ring of the area that has it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "window/focus_ring.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/fm_pesan_test.h"
#include "window/win32/testing/window_reading.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

enum class Then { Armed, Refused, Ended, Typed };

struct KeyCase {
    const char* name;
    int focus;
    UINT key;
    const wchar_t* message;
    Then then;
};

using FmPesanKey = FmPesanCaseTest<KeyCase>;

// A field's Return starts, as the form's default button would; start and the close area act on
// Return and space as push buttons do; a field's space is typed.
TEST_P(FmPesanKey, ActsWhereTheKeyboardIs) {
    const KeyCase& c = GetParam();
    window.Show();
    Type(kTxtPesanId, c.message);
    SetFocus(Control(c.focus));
    PressKey(c.key);
    switch (c.then) {
        case Then::Armed:
            EXPECT_FALSE(IsWindowVisible(Handle()));
            EXPECT_FALSE(IsWindowEnabled(Control(kTxtPesanId)));
            EXPECT_EQ(boxes.seen.size(), 0u);
            break;
        case Then::Refused:
            ASSERT_EQ(boxes.seen.size(), 1u);
            EXPECT_EQ(boxes.seen.front().text, L"Tulis Pesan Alarm Anda");
            EXPECT_TRUE(IsWindowVisible(Handle()));
            EXPECT_EQ(GetFocus(), Control(kTxtPesanId));
            break;
        case Then::Ended:
            EXPECT_EQ(Handle(), nullptr);
            EXPECT_TRUE(PumpUntil([&] { return quit_code.has_value(); }));
            EXPECT_EQ(quit_code.value_or(-1), 0);
            break;
        case Then::Typed:
            EXPECT_EQ(Text(kTxtPesanId), L"Rapat ");
            EXPECT_TRUE(IsWindowVisible(Handle()));
            EXPECT_EQ(boxes.seen.size(), 0u);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , FmPesanKey,
    ::testing::Values(
        KeyCase{"ReturnInTheMessageField", kTxtPesanId, VK_RETURN, L"Rapat", Then::Armed},
        KeyCase{"ReturnInTheTimeField", kTxtWaktuId, VK_RETURN, L"Rapat", Then::Armed},
        KeyCase{"ReturnOnStart", kTbStartId, VK_RETURN, L"Rapat", Then::Armed},
        KeyCase{"SpaceOnStart", kTbStartId, VK_SPACE, L"Rapat", Then::Armed},
        KeyCase{"ReturnInTheTimeFieldWithoutAMessage", kTxtWaktuId, VK_RETURN, L"", Then::Refused},
        KeyCase{"SpaceOnStartWithoutAMessage", kTbStartId, VK_SPACE, L"", Then::Refused},
        KeyCase{"ReturnOnTheCloseArea", kLabel1Id, VK_RETURN, L"Rapat", Then::Ended},
        KeyCase{"SpaceOnTheCloseArea", kLabel1Id, VK_SPACE, L"Rapat", Then::Ended},
        KeyCase{"SpaceInTheMessageField", kTxtPesanId, VK_SPACE, L"Rapat", Then::Typed}),
    CaseName());

// The fields are disabled for good after the first arming: the keyboard goes to start, which
// arms again, and Tab goes between start and the close area.
TEST_F(FmPesanTest, AfterTheAnnouncementTheKeyboardIsOnStart) {
    window.Show();
    Type(kTxtPesanId, L"Rapat");
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Control(kTbStartId); }))
        << "the keyboard is on control " << GetDlgCtrlID(GetFocus());
    for (const int id : {kLabel1Id, kTbStartId}) {
        PressTab();
        EXPECT_EQ(GetFocus(), Control(id)) << "control " << id;
    }
    // Return on start arms the same alarm again, due at once in the same minute.
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return boxes.seen.size() == 2 && IsWindowVisible(Handle()); }));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Control(kTbStartId); }));
}

enum class Close { AltF4, CloseCommand, CloseMessage };

struct CloseCase {
    const char* name;
    const wchar_t* message;  // nullptr: the window is closed while editing, before any start
    Close how;
};

using FmPesanClose = FmPesanCaseTest<CloseCase>;

// The system's close of the window (Alt+F4, or a window manager's close, which Windows and Wine
// turn into the close command) ends the program as the close area does, in each state in which
// the window shows.
TEST_P(FmPesanClose, EndsTheProgram) {
    const CloseCase& c = GetParam();
    window.Show();
    if (c.message) {
        // Started: refused without a message, announced at once with one.
        Type(kTxtPesanId, c.message);
        PressKey(VK_RETURN);
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(Handle()); }));
        ASSERT_EQ(boxes.seen.size(), 1u);
    }
    const HWND hwnd = Handle();
    switch (c.how) {
        case Close::AltF4:
            PressKey(VK_F4, true);
            break;
        case Close::CloseCommand:
            PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Close::CloseMessage:
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
    }
    EXPECT_TRUE(PumpUntil([&] { return quit_code.has_value(); }));
    EXPECT_EQ(quit_code.value_or(-1), 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

INSTANTIATE_TEST_SUITE_P(
    , FmPesanClose,
    ::testing::Values(CloseCase{"AltF4WhileEditing", nullptr, Close::AltF4},
                      CloseCase{"AltF4AfterARefusal", L"", Close::AltF4},
                      CloseCase{"AltF4AfterTheAnnouncement", L"Rapat", Close::AltF4},
                      CloseCase{"CloseCommandWhileEditing", nullptr, Close::CloseCommand},
                      CloseCase{"CloseCommandAfterARefusal", L"", Close::CloseCommand},
                      CloseCase{"CloseCommandAfterTheAnnouncement", L"Rapat", Close::CloseCommand},
                      CloseCase{"CloseMessageWhileEditing", nullptr, Close::CloseMessage},
                      CloseCase{"CloseMessageAfterTheAnnouncement", L"Rapat", Close::CloseMessage}),
    CaseName());

// An area as it draws itself, its pixels as 0x00RRGGBB, row by row.
std::vector<std::uint32_t> DrawnArea(HWND area) {
    RECT client;
    GetClientRect(area, &client);
    return PixelsDrawn(client.right, client.bottom, [&](HDC picture) {
        SendMessageW(area, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture), PRF_CLIENT);
    });
}

using FmPesanRing = FmPesanCaseTest<int>;

// With the keyboard an area shows a ring over the picture in a colour of its own, never the key
// colour, which would cut a hole; without it, the picture alone, as before, and a click of the
// mouse leaves it so.
TEST_P(FmPesanRing, LiesOverThePictureOffTheKeyColour) {
    const int id = GetParam();
    window.Show();
    const HWND area = Control(id);
    const std::vector<std::uint32_t> without = DrawnArea(area);
    SetFocus(area);
    ASSERT_EQ(GetFocus(), area);
    const std::vector<std::uint32_t> with = DrawnArea(area);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_FALSE(with.empty());
    std::size_t ring = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (with[i] == without[i]) {
            continue;
        }
        EXPECT_EQ(with[i], pesan::focus_ring::kRgb) << "pixel " << i;
        // The ring lies on what the picture draws, not on its see-through white.
        EXPECT_NE(without[i], 0xFFFFFFu) << "pixel " << i;
        ++ring;
    }
    RECT client;
    GetClientRect(area, &client);
    EXPECT_GT(ring, static_cast<std::size_t>(client.right + client.bottom))
        << "the ring goes all round";

    SetFocus(Control(kTxtPesanId));
    EXPECT_TRUE(DrawnArea(area) == without);
    if (id == kTbStartId) {
        Click(id);
        ASSERT_EQ(boxes.seen.size(), 1u);  // the empty message is refused
        EXPECT_NE(GetFocus(), area);
        EXPECT_TRUE(DrawnArea(area) == without);
    }
}

INSTANTIATE_TEST_SUITE_P(, FmPesanRing, ::testing::Values(kTbStartId, kLabel1Id),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kTbStartId ? "Start" : "CloseArea";
                         });

}  // namespace
