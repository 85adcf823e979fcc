// The window FmPesan on the real user32, driven by window messages as the user's mouse and
// keys would drive it, with a scripted clock. Every message box is answered with OK by a hook
// that first writes down what the box showed.
#include "window/win32/fm_pesan.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "window/field_text.h"
#include "window/layout.h"
#include "window/win32/keyed_field.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/clipboard.h"
#include "window/win32/testing/fm_pesan_test.h"
#include "window/win32/testing/message_boxes.h"
#include "window/win32/testing/move_recorder.h"
#include "window/win32/testing/window_reading.h"
#include "window/win32/testing/window_refuser.h"
#include "window/win32/wide_text.h"
#include "window/win32/window_place.h"

namespace {

using pesan::testing::ScriptedClock;
using namespace pesan::win32;
using namespace pesan::win32::testing;
namespace layout = pesan::layout;
namespace field = pesan::field;

// HMODULE and HINSTANCE are both pointers to HINSTANCE__, which is why a unique_ptr of HINSTANCE__
// can own a loaded module. It does not call the deleter for a null pointer, so a case without a
// module frees nothing.
struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// One way for Create to fail, with the text its message box must then show.
struct StartUpCase {
    const char* name;
    const wchar_t* module;  // the instance with the resources; nullptr: this program's own
    bool refuse_window;
    const wchar_t* text;
};

// The test builds its own window from the instance of its case, so it needs no more than the
// parameter from its fixture.
class FmPesanStartUp : public ::testing::TestWithParam<StartUpCase> {};

// Each case takes away one thing the window needs: the module has no icon, or no picture, or the
// creation of the window is refused. Create must then return false after exactly one box, and
// leave no window behind.
TEST_P(FmPesanStartUp, SaysWhyItCannotStartAndMakesNoWindow) {
    const StartUpCase& c = GetParam();
    // Declared first and so destroyed last: the window below holds the instance and the clock, and
    // both must outlive it.
    const std::unique_ptr<HINSTANCE__, FreeModule> module(c.module ? LoadLibraryW(c.module)
                                                                   : nullptr);
    // A null module is an error only when the case named one. Without this stop a missing test DLL
    // would pass a null instance on to the window.
    ASSERT_TRUE(module || !c.module) << "cannot load the test module";
    // GetModuleHandleW adds no reference to the program's own module, so that handle is used as it
    // is and never goes to FreeModule.
    const HINSTANCE instance = c.module ? module.get() : GetModuleHandleW(nullptr);
    const ScriptedClock clock{14, 37, 20};
    // Must exist before Create, because a message box is modal and would wait for a user who is
    // not there.
    BoxAnswerer boxes;
    // Optional, so that only the case that asks for it is refused a window, while the refusal
    // still lasts to the end of the test.
    std::optional<WindowRefuser> refuser;
    if (c.refuse_window) {
        refuser.emplace();
    }
    FmPesan window(instance, clock);

    EXPECT_FALSE(window.Create());
    EXPECT_EQ(window.Handle(), nullptr);
    // A null title matches every title, so this finds a top-level window of the class even if the
    // object has lost its handle.
    EXPECT_EQ(FindWindowW(L"FmPesan", nullptr), nullptr);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(ShowedWithOk(boxes.seen.front(), c.text, L"Pesan", IDI_HAND));
    // There is no window yet that could own the box.
    EXPECT_EQ(boxes.seen.front().owner, nullptr);
}

// The first argument is left empty, so the tests are listed under the fixture's name without a
// prefix, and CaseName supplies the last part.
INSTANTIATE_TEST_SUITE_P(
    , FmPesanStartUp,
    ::testing::Values(StartUpCase{"WithoutItsIcon", L"fm_pesan_skin_only.dll", false,
                                  L"Pesan cannot start: its icon could not be loaded."},
                      StartUpCase{"WithoutItsPicture", L"fm_pesan_icon_only.dll", false,
                                  L"Pesan cannot start: its picture could not be loaded."},
                      StartUpCase{"WithoutItsWindow", nullptr, true,
                                  L"Pesan cannot start: its window could not be created."}),
    CaseName());

TEST_F(FmPesanTest, LoadCutsTheFramelessWindowToItsPicture) {
    const HWND hwnd = Handle();
    // Compared whole, not masked, so that an extra bit such as WS_EX_TOPMOST or WS_EX_APPWINDOW
    // fails as well.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
              static_cast<DWORD>(WS_EX_LAYERED));
    // Owned by a hidden window, it has no taskbar button.
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    EXPECT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_EQ(style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU |
                       WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD),
              0u);

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // White is the colour that is cut out. The alpha value is read but not compared, because
    // without LWA_ALPHA in the flags it has no effect.
    EXPECT_TRUE(GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
    EXPECT_EQ(key, static_cast<COLORREF>(0x00FFFFFF));
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

    EXPECT_EQ(WindowText(hwnd), L"Form1");
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICON), 0u);
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICONSM), 0u);
    // Creating the window does not show it; that is left to Show.
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(FmPesanTest, TheWindowIsThePicturesSize) {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The test prefix gives 96 dpi, at which the layout's pixels are the picture's; the real
    // program at other dpis is tested end to end (win32.ScaledDisplaysAndSelectedText).
    EXPECT_EQ(dpi, 96);

    RECT client;
    RECT frame;
    GetClientRect(Handle(), &client);
    GetWindowRect(Handle(), &frame);
    // Compared with the layout first and then with plain numbers, so that a changed layout
    // constant is noticed too.
    EXPECT_EQ(Describe(client), Describe(layout::Pixels(layout::kClientArea)));
    EXPECT_EQ(Describe(client), "0,0 413x292");
    // The outer size equals the client size, which holds only if the window has no border or
    // caption outside its client area.
    EXPECT_EQ(frame.right - frame.left, 413);
    EXPECT_EQ(frame.bottom - frame.top, 292);
}

// A child control with its window class, its place in layout units and whether Tab stops at it.
struct ControlCase {
    const char* name;
    int id;
    const wchar_t* kind;
    layout::Rect place;
    bool tab_stop;
};

using FmPesanControl = FmPesanCaseTest<ControlCase>;

TEST_P(FmPesanControl, SitsAtItsPlaceWithoutAFrame) {
    const ControlCase& c = GetParam();
    const HWND control = Control(c.id);
    ASSERT_NE(control, nullptr);
    // Room for the longest expected class name, Button, with its terminator. GetClassNameW cuts
    // off a longer name, which would then fail the comparison.
    wchar_t kind[16] = {};
    GetClassNameW(control, kind, 16);
    EXPECT_EQ(std::wstring(kind), c.kind);
    EXPECT_EQ(Describe(PlaceInParent(control)), Describe(layout::Pixels(c.place)));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.tab_stop);
    EXPECT_EQ(style & WS_BORDER, 0u);
    // An edit control can get its sunken edge from the extended style as well as a border from the
    // plain one, so both are checked.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, 0u);
    // The button types are values in the low bits, not separate flags, so the mask is applied
    // before comparing. The areas return here because the font is checked for the edit controls
    // alone.
    if (std::wstring_view(c.kind) == L"Button") {
        EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW))
            << "a click area is a push button that the window draws";
        return;
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
    // A point is 1/72 inch, so 8.25 * 96 / 72 = 11 pixels. The minus sign asks for the height of
    // the characters, not of the whole line cell.
    EXPECT_EQ(font.lfHeight, -11);  // 8.25 pt at 96 dpi
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    , FmPesanControl,
    ::testing::Values(ControlCase{"TxtPesan", kTxtPesanId, L"Edit", layout::kTxtPesan, true},
                      ControlCase{"TxtWaktu", kTxtWaktuId, L"Edit", layout::kTxtWaktu, true},
                      ControlCase{"TbStart", kTbStartId, L"Button", layout::kTbStart, true},
                      ControlCase{"Label1", kLabel1Id, L"Button", layout::kLabel1, true}),
    CaseName());

// The time is written as hours and minutes without seconds. Later tests rely on this prefilled
// minute being the clock's current one.
TEST_F(FmPesanTest, LoadPrefillsTheTimeFieldWithTheCurrentMinute) {
    EXPECT_EQ(Text(kTxtWaktuId), L"14:37");
    EXPECT_EQ(Text(kTxtPesanId), L"");
}

TEST_F(FmPesanTest, TheFieldsTakeTheSystemColoursAndNeverTheKeyColour) {
    const COLORREF key = kKeyColour;
    // A system colour equal to the key colour would be cut out of the window as a hole, so the
    // field must take the nearly white 254, 254, 254 in its place. All other colours pass
    // unchanged.
    const auto expected = [key](int index) {
        const COLORREF colour = GetSysColor(index);
        return colour == key ? RGB(254, 254, 254) : colour;
    };
    const HDC dc = GetDC(Handle());
    // Enabled fields ask with WM_CTLCOLOREDIT; disabled ones with WM_CTLCOLORSTATIC.
    for (const UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        for (const int id : {kTxtPesanId, kTxtWaktuId}) {
            SCOPED_TRACE(::testing::Message() << "message " << message << ", control " << id);
            // The window answers by setting the text and background colours in the given device
            // context and returning the brush for the rest of the field, so both the answer and
            // the context are read.
            const auto brush = reinterpret_cast<HGDIOBJ>(
                SendMessageW(Handle(), message, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(Control(id))));
            // The DC brush is a stock object whose colour belongs to the device context, so there
            // is no brush to create or delete for each message.
            EXPECT_EQ(brush, GetStockObject(DC_BRUSH));
            EXPECT_EQ(GetDCBrushColor(dc), expected(COLOR_BACKGROUND));
            // The background behind the characters must match the brush, or the text would stand
            // on a band of another colour.
            EXPECT_EQ(GetBkColor(dc), expected(COLOR_BACKGROUND));
            EXPECT_EQ(GetTextColor(dc), expected(COLOR_SCROLLBAR));
        }
    }
    EXPECT_NE(GetTextColor(dc), key);
    EXPECT_NE(GetBkColor(dc), key);
    for (const int id : {kTbStartId, kLabel1Id}) {
        const auto brush = reinterpret_cast<HGDIOBJ>(
            SendMessageW(Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(Control(id))));
        // An empty brush paints nothing, so the button does not cover the picture with a
        // background of its own.
        EXPECT_EQ(brush, GetStockObject(NULL_BRUSH)) << "control " << id;
    }
    ReleaseDC(Handle(), dc);
}

TEST_F(FmPesanTest, TheClickAreasShowTheUpArrow) {
    const HCURSOR up_arrow = LoadCursorW(nullptr, IDC_UPARROW);
    for (const int id : {kTbStartId, kLabel1Id}) {
        // Clears the cursor left by the previous round, which would otherwise let the second area
        // pass without setting any.
        SetCursor(nullptr);
        const HWND area = Control(id);
        SendMessageW(area, WM_SETCURSOR, reinterpret_cast<WPARAM>(area),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // Handles can be compared because LoadCursorW returns the same shared handle each time for
        // a system cursor.
        EXPECT_EQ(GetCursor(), up_arrow) << "control " << id;
    }
    SendMessageW(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(FmPesanTest, FirstShowIsCentredWithTheFocusInTheMessageAndTheTimerStill) {
    // At midnight a running Timer1 would announce the empty message armed at 00:00.
    clock.Set(0, 0, 0);
    window.Show();
    EXPECT_TRUE(IsWindowVisible(Handle()));
    RECT frame;
    GetWindowRect(Handle(), &frame);
    // Integer division, as in the window: on a screen 1024 wide, (1024 - 413) / 2 is 305, with the
    // odd pixel left over on the right.
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - 413) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - 292) / 2);
    EXPECT_EQ(GetFocus(), Control(kTxtPesanId));
    // Timer messages arrive only while messages are pumped, so without this wait the count of zero
    // boxes would prove nothing.
    PumpAWhile();
    EXPECT_EQ(boxes.seen.size(), 0u);
}

TEST_F(FmPesanTest, TabGoesRoundTheFieldsAndTheAreas) {
    window.Show();
    // Show puts the focus in the message field, so the first Tab leads to the time field and the
    // fourth closes the circle.
    for (const int id : {kTxtWaktuId, kTbStartId, kLabel1Id, kTxtPesanId}) {
        PressTab();
        EXPECT_EQ(GetFocus(), Control(id)) << "control " << id;
    }
}

// The texts of both fields, the prompt that must refuse them and the field that must have the
// focus afterwards.
struct RefusalCase {
    const char* name;
    const wchar_t* pesan;
    const wchar_t* waktu;
    const wchar_t* prompt;
    int focus;
};

using FmPesanRefusal = FmPesanCaseTest<RefusalCase>;

TEST_P(FmPesanRefusal, AnEmptyFieldIsRefusedAndGetsTheFocus) {
    const RefusalCase& c = GetParam();
    window.Show();
    Type(kTxtWaktuId, c.waktu);
    Type(kTxtPesanId, c.pesan);
    // The focus starts in the other field, so that its move is seen.
    SetFocus(Control(c.focus == kTxtPesanId ? kTxtWaktuId : kTxtPesanId));
    Click(kTbStartId);
    // Stops the test when no box came, since front() of an empty list is undefined.
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    EXPECT_TRUE(ShowedWithOk(box, c.prompt, L"Info", IDI_HAND));
    EXPECT_FALSE(box.topmost);
    EXPECT_EQ(box.owner, Handle());
    EXPECT_TRUE(box.owner_visible);
    EXPECT_FALSE(box.owner_enabled);  // modal
    EXPECT_EQ(GetFocus(), Control(c.focus));
    EXPECT_TRUE(IsWindowVisible(Handle()));
    // A refusal leaves everything as it was: the window showing, the fields open for correction
    // and their texts unchanged.
    EXPECT_TRUE(IsWindowEnabled(Control(kTxtPesanId)));
    EXPECT_TRUE(IsWindowEnabled(Control(kTxtWaktuId)));
    EXPECT_EQ(Text(kTxtPesanId), c.pesan);
    EXPECT_EQ(Text(kTxtWaktuId), c.waktu);
    PumpAWhile();
    EXPECT_EQ(boxes.seen.size(), 1u);
}

// BothEmpty fixes the order of the checks: the message is asked for first, and one start gives one
// box even when both fields are wrong.
INSTANTIATE_TEST_SUITE_P(
    , FmPesanRefusal,
    ::testing::Values(
        RefusalCase{"BothEmpty", L"", L"", L"Tulis Pesan Alarm Anda", kTxtPesanId},
        RefusalCase{"NoMessage", L"", L"14:40", L"Tulis Pesan Alarm Anda", kTxtPesanId},
        RefusalCase{"NoTime", L"Rapat", L"", L"Isi Waktu pesan", kTxtWaktuId},
        // A time that names no minute would hide the window for good.
        RefusalCase{"NoMinute", L"Rapat", L"25:00", L"Isi Waktu pesan", kTxtWaktuId},
        // Full-width hours before ASCII minutes: digits of two scripts.
        RefusalCase{"TwoScripts", L"Rapat", L"\uFF11\uFF14:38", L"Isi Waktu pesan", kTxtWaktuId}),
    CaseName());

// A text typed into a field, named for the case.
struct TypedCase {
    const char* name;
    const wchar_t* text;
};

using FmPesanTime = FmPesanCaseTest<TypedCase>;

// As an input method or another script's keyboard types them, into the edit control whose UTF-16
// the core reads as UTF-8.
TEST_P(FmPesanTime, InAnyScriptArmsTheAlarm) {
    const wchar_t* const waktu = GetParam().text;
    window.Show();
    Type(kTxtPesanId, L"Rapat");
    Type(kTxtWaktuId, waktu);
    EXPECT_EQ(Text(kTxtWaktuId), waktu);
    Click(kTbStartId);
    // An accepted time shows in two ways: no box appears, and the window hides to wait for its
    // minute.
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_FALSE(IsWindowVisible(Handle()));
    clock.Set(14, 38, 0);
    // Waits for both conditions because the box is written down while the window is still hidden,
    // and the window comes back only after the box is answered. Stopping at the box alone would
    // look too early.
    EXPECT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(ShowedWithOk(boxes.seen.front(), L"Rapat", L"Announcement", IDI_ASTERISK));
}

// Every text names 14:38. FullWidthPm writes 2:38 with a wide space and PM, which gives 2 + 12 =
// 14 hours, and Devanagari has a full stop between hours and minutes in place of the colon.
INSTANTIATE_TEST_SUITE_P(
    , FmPesanTime,
    ::testing::Values(TypedCase{"FullWidth", L"\uFF11\uFF14\uFF1A\uFF13\uFF18"},
                      TypedCase{"PinyinColon", L"14\uFF1A38"},
                      TypedCase{"FullWidthPm", L"\uFF12\uFF1A\uFF13\uFF18\u3000\uFF30\uFF2D"},
                      TypedCase{"ArabicIndic", L"\u0661\u0664:\u0663\u0668"},
                      TypedCase{"Persian", L"\u06F1\u06F4:\u06F3\u06F8"},
                      TypedCase{"Devanagari", L"\u0967\u096A.\u0969\u096E"},
                      TypedCase{"Bengali", L"\u09E7\u09EA:\u09E9\u09EE"},
                      // Beyond the first plane: each digit a surrogate pair.
                      TypedCase{"MathematicalBold", L"\U0001D7CF\U0001D7D2:\U0001D7D1\U0001D7D6"}),
    CaseName());

TEST_F(FmPesanTest, AnAlarmIsAnnouncedOnceAtItsMinuteAndCanBeArmedAgain) {
    // Whether a box can be topmost depends on the system the test runs on, so it is tried out
    // first and the check below is waived where it cannot.
    const bool topmost_honoured = BoxesHonourTopmost();
    window.Show();
    Type(kTxtPesanId, L"Rapat jam tiga");
    Type(kTxtWaktuId, L"14:38");
    Click(kTbStartId);
    EXPECT_FALSE(IsWindowVisible(Handle()));
    EXPECT_FALSE(IsWindowEnabled(Control(kTxtPesanId)));
    EXPECT_FALSE(IsWindowEnabled(Control(kTxtWaktuId)));

    // One second before the alarm's minute nothing may happen yet; a comparison that rounded to
    // the nearest minute would fail here.
    clock.Set(14, 37, 59);
    PumpAWhile();
    EXPECT_EQ(boxes.seen.size(), 0u);

    clock.Set(14, 38, 0);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    // The window is hidden, so the box must come to the front by itself.
    EXPECT_TRUE(box.topmost || !topmost_honoured);
    EXPECT_TRUE(ShowedWithOk(box, L"Rapat jam tiga", L"Announcement", IDI_ASTERISK));
    EXPECT_EQ(box.owner, Handle());
    EXPECT_FALSE(box.owner_visible);

    // Back, with the armed texts in fields that stay disabled; the timer has stopped.
    EXPECT_FALSE(IsWindowEnabled(Control(kTxtPesanId)));
    EXPECT_FALSE(IsWindowEnabled(Control(kTxtWaktuId)));
    EXPECT_EQ(Text(kTxtPesanId), L"Rapat jam tiga");
    EXPECT_EQ(Text(kTxtWaktuId), L"14:38");
    // The clock still reads 14:38, so a timer left running would announce the alarm a second time
    // during this wait.
    PumpAWhile();
    EXPECT_EQ(boxes.seen.size(), 1u);

    // Start again arms the same alarm, which in the same minute is due at once.
    Click(kTbStartId);
    EXPECT_FALSE(IsWindowVisible(Handle()));
    EXPECT_TRUE(PumpUntil([&] { return boxes.seen.size() == 2 && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen.back().text, L"Rapat jam tiga");
    EXPECT_EQ(boxes.seen.back().title, L"Announcement");
}

using FmPesanMessage = FmPesanCaseTest<TypedCase>;

// No time is typed: the prefilled 14:37 is the clock's current minute, so the alarm is due as soon
// as it is armed.
TEST_P(FmPesanMessage, IsAnnouncedAsTyped) {
    const wchar_t* const message = GetParam().text;
    window.Show();
    Type(kTxtPesanId, message);
    EXPECT_EQ(Text(kTxtPesanId), message);
    Click(kTbStartId);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen.front().text, message);
    EXPECT_EQ(Text(kTxtPesanId), message);
}

// Spaces alone count as a message, not as an empty field. The last case holds markup, an
// ampersand, a percent sign and a backslash followed by n, all of which must reach the box as
// plain characters.
INSTANTIATE_TEST_SUITE_P(
    , FmPesanMessage,
    ::testing::Values(TypedCase{"Spaces", L"   "},
                      TypedCase{"ManyScripts",
                                L"Pengingat: minum kopi \u2615 \u4F1A\u8B70 \U0001F600 caf\u00E9"},
                      TypedCase{"MarkupAndFormats", L"<b>Rapat</b> & \"tiga\" &amp; %s \\n"}),
    CaseName());

// The longest message a field keeps reaches the box whole, however tall the box then is.
TEST_F(FmPesanTest, TheLongestMessageIsAnnouncedWhole) {
    // The repeated text has to be at least kMaxLength long, since substr returns only what there
    // is and the limit would then not be reached.
    const std::wstring message =
        Repeated(L"lorem ipsum dolor sit amet ", 2000).substr(0, field::kMaxLength);
    window.Show();
    // Set in one step, as typing so many characters one by one would be slow.
    SetWindowTextW(Control(kTxtPesanId), message.c_str());
    Click(kTbStartId);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.seen.empty() && IsWindowVisible(Handle()); }));
    ASSERT_EQ(boxes.seen.size(), 1u);
    // The lengths are compared first, which tells a cut text from a changed one. The texts
    // themselves are compared as a truth value, so that a failure does not print both in full.
    EXPECT_EQ(boxes.seen.front().text.size(), message.size());
    EXPECT_TRUE(boxes.seen.front().text == message);
}

// A mouse button's message with the key state that goes with it.
struct PressCase {
    const char* name;
    UINT message;
    WPARAM keys;
};

using FmPesanPress = FmPesanCaseTest<PressCase>;

// The design names these calls, and no real drag can run inside this program: the window's
// moving with the pointer is tested end to end under Wine (win32.ProgramUnderAWindowManager).
TEST_P(FmPesanPress, OnThePictureMovesTheWindow) {
    window.Show();
    // Made after Show, so that only calls caused by the press are recorded.
    MoveRecorder moves;
    SendMessageW(Handle(), GetParam().message, GetParam().keys, MAKELPARAM(250, 140));
    // The whole record is compared, which fixes the order as well: the capture is released before
    // the message is sent, and no other recorded call comes between or after.
    EXPECT_EQ(moves.Take(Handle()), "ReleaseCapture; SendMessageA(the window, 0xA1, 2, &0); ");
}

// Any button moves the window, with or without Shift or Control. For the extra buttons the high
// word of the parameter says which one was pressed and the low word holds the keys.
INSTANTIATE_TEST_SUITE_P(
    , FmPesanPress,
    ::testing::Values(PressCase{"Left", WM_LBUTTONDOWN, MK_LBUTTON},
                      PressCase{"RightWithShift", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
                      PressCase{"MiddleWithControl", WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL},
                      PressCase{"Extra", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)}),
    CaseName());

TEST_F(FmPesanTest, APressOnAFieldOrTheStartAreaGoesToThatControl) {
    window.Show();
    MoveRecorder moves;
    const HWND field = Control(kTxtWaktuId);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), field);
    Click(kTbStartId);
    EXPECT_EQ(boxes.seen.size(), 1u);  // the empty message is refused
    // Neither press reached the picture, so no move was started.
    EXPECT_EQ(moves.Take(Handle()), "");
}

TEST_F(FmPesanTest, TheCloseAreaEndsTheProgram) {
    window.Show();
    // Kept because Handle() is null once the window is destroyed, and IsWindow needs the old
    // value.
    const HWND hwnd = Handle();
    Click(kLabel1Id);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Handle(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return quit_code.has_value(); }));
    // A missing exit code turns into -1 and fails the comparison, where reading an empty optional
    // would throw.
    EXPECT_EQ(quit_code.value_or(-1), 0);
    EXPECT_EQ(boxes.seen.size(), 0u);
}

// The parameter is the id of the field that has the focus before the window loses the activation.
class FmPesanFocus : public FmPesanCaseTest<int> {};

TEST_P(FmPesanFocus, TheFieldThatHadItGetsItBackWhenTheWindowIsActiveAgain) {
    const int id = GetParam();
    window.Show();
    SetFocus(Control(id));
    // Another window of the program, as a message box would be, takes the activation.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                       Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    EXPECT_EQ(GetActiveWindow(), other);
    // Makes sure that the focus really left the field; otherwise the last check would pass without
    // anything being restored.
    EXPECT_NE(GetFocus(), Control(id));
    SetActiveWindow(Handle());
    EXPECT_EQ(GetActiveWindow(), Handle());
    EXPECT_EQ(GetFocus(), Control(id));
    DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(, FmPesanFocus, ::testing::Values(kTxtPesanId, kTxtWaktuId),
                         [](const auto& info) {
                             // The ids are turned into names so that a failing test says which
                             // field it was about.
                             return std::string(info.param == kTxtPesanId ? "TxtPesan"
                                                                          : "TxtWaktu");
                         });

}  // namespace
