// What the system's accessibility layer (MSAA, oleacc) tells a screen reader of the window: by
// the title its picture draws, not its caption; of its controls: the fields named by the hidden
// labels before them, the areas as push buttons; and of a long announcement's text, as of a short
// one's.
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "window/field_text.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/message_box.h"
#include "window/win32/testing/fm_pesan_test.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

struct Reported {
    bool found = false;
    std::wstring name;
    long role = 0;
    long state = 0;
    std::wstring action;
    std::wstring value;
    std::wstring description;
    RECT place{};
};

Reported Report(HWND control, LONG object = OBJID_CLIENT) {
    Reported reported;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(object), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible) {
        return reported;
    }
    reported.found = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &text)) && text) {
        reported.name = text;
        SysFreeString(text);
    }
    text = nullptr;
    if (SUCCEEDED(accessible->get_accDefaultAction(self, &text)) && text) {
        reported.action = text;
        SysFreeString(text);
    }
    text = nullptr;
    if (SUCCEEDED(accessible->get_accValue(self, &text)) && text) {
        reported.value = text;
        SysFreeString(text);
    }
    text = nullptr;
    if (SUCCEEDED(accessible->get_accDescription(self, &text)) && text) {
        reported.description = text;
        SysFreeString(text);
    }
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(accessible->get_accRole(self, &value)) && value.vt == VT_I4) {
        reported.role = value.lVal;
    }
    VariantInit(&value);
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4) {
        reported.state = value.lVal;
    }
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    if (SUCCEEDED(accessible->accLocation(&left, &top, &width, &height, self))) {
        reported.place = {left, top, left + width, top + height};
    }
    accessible->Release();
    return reported;
}

// What this system reports of a plain push button of its own: Windows gives it its role and
// its action ("Press"); Wine 8's oleacc reports every button as a client area, without one.
Reported PlainPushButton() {
    const HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 25,
                                        nullptr, nullptr, nullptr, nullptr);
    const Reported reported = Report(button);
    DestroyWindow(button);
    if (reported.role != ROLE_SYSTEM_PUSHBUTTON) {
        std::printf(
            "note: this system reports a plain push button with the role %ld and the "
            "action \"%ls\"; the areas are checked against that\n",
            reported.role, reported.action.c_str());
    }
    return reported;
}

// Keeps COM initialised on this thread for its scope. The test declares it first, so it is
// destroyed after the test's other locals.
class ComApartment {
  public:
    ComApartment() { CoInitialize(nullptr); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// Whichever object a reader asks for, the window itself (as it comes to the front) or its client
// area: the drawn title, a window's roles, and the rest as the system tells it (Wine 8 gives the
// window object no place, its client area its own).
TEST_F(FmPesanTest, TheWindowIsNamedForAScreenReaderByItsDrawnTitleNotItsCaption) {
    const ComApartment com;
    window.Show();
    RECT client{};
    GetClientRect(Handle(), &client);
    MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);

    struct Expected {
        LONG object;
        long role;
    };
    for (const Expected& expected :
         {Expected{OBJID_WINDOW, ROLE_SYSTEM_WINDOW}, Expected{OBJID_CLIENT, ROLE_SYSTEM_CLIENT}}) {
        SCOPED_TRACE(::testing::Message() << "object " << expected.object);
        const Reported reported = Report(Handle(), expected.object);
        ASSERT_TRUE(reported.found);
        EXPECT_EQ(reported.name, L"Alarm Pesan");
        EXPECT_EQ(reported.role, expected.role);
        EXPECT_EQ(reported.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), 0);
        if (expected.object == OBJID_CLIENT) {
            EXPECT_TRUE(reported.place == client);
        }
    }
    wchar_t caption[16] = {};
    GetWindowTextW(Handle(), caption, 16);
    EXPECT_STREQ(caption, L"Form1");
}

// Gives the keyboard to each of the four controls in turn and reads all four each time, sixteen
// reports in all, so a focused state that sticks to the wrong control shows.
TEST_F(FmPesanTest, EachControlIsNamedForAScreenReaderAsThePictureShowsIt) {
    const ComApartment com;
    const Reported push_button = PlainPushButton();
    window.Show();
    // The name is the label's, not what the field holds.
    SetWindowTextW(Control(kTxtPesanId), L"Rapat");

    struct Expected {
        int id;
        const wchar_t* name;
        long role;
        const wchar_t* action;
    };
    // The areas' actions point into the string held by `push_button`, which must therefore outlive
    // this table.
    const Expected controls[] = {
        {kTxtPesanId, L"Pesan", ROLE_SYSTEM_TEXT, L""},
        {kTxtWaktuId, L"Waktu", ROLE_SYSTEM_TEXT, L""},
        {kTbStartId, L"Start", push_button.role, push_button.action.c_str()},
        {kLabel1Id, L"Close", push_button.role, push_button.action.c_str()},
    };
    for (const Expected& expected : controls) {
        const HWND control = Control(expected.id);
        SetFocus(control);
        for (const Expected& other : controls) {
            SCOPED_TRACE(::testing::Message()
                         << "control " << other.id << ", the keyboard on " << expected.id);
            const Reported reported = Report(Control(other.id));
            ASSERT_TRUE(reported.found);
            EXPECT_EQ(reported.name, other.name);
            EXPECT_EQ(reported.role, other.role);
            EXPECT_EQ(reported.action, other.action);
            EXPECT_NE(reported.state & STATE_SYSTEM_FOCUSABLE, 0);
            // With the keyboard on kTxtPesanId, for example, its own report must have the bit and
            // the other three must lack it.
            EXPECT_EQ((reported.state & STATE_SYSTEM_FOCUSED) != 0, other.id == expected.id);
            EXPECT_EQ(reported.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), 0);
        }
    }
}

// What the system reports of a box's text while the box shows, read from the box's own loop.
struct BoxTextReport {
    Reported text;
    Reported box;
    bool shown = false;
};

BoxTextReport box_text_report;
HHOOK box_hook = nullptr;

void CALLBACK LookAtBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND box = FindWindowW(L"#32770", L"Announcement");
    if (!box || !IsWindowVisible(box)) {
        return;
    }
    KillTimer(nullptr, timer);
    box_text_report.shown = true;
    box_text_report.text = Report(GetDlgItem(box, kBoxTextId));
    box_text_report.box = Report(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK OnBoxActivate(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        SetTimer(nullptr, 0, 50, LookAtBox);
    }
    return CallNextHookEx(box_hook, code, wparam, lparam);
}

BoxTextReport ReportOfTheAnnouncement(const std::wstring& message) {
    box_text_report = {};
    box_hook = SetWindowsHookExW(WH_CBT, OnBoxActivate, nullptr, GetCurrentThreadId());
    FittedMessageBox(nullptr, message.c_str(), L"Announcement", MB_OK | MB_ICONINFORMATION);
    UnhookWindowsHookEx(box_hook);
    return box_text_report;
}

std::wstring LongMessage() {
    std::wstring words;
    while (words.size() < pesan::field::kMaxLength) {
        words += L"rapat & jam tiga ";
    }
    words.resize(pesan::field::kMaxLength);
    return words;
}

// A long announcement's text, which scrolls in a control of the program's own, tells a screen
// reader what the system's own text of a short one tells it.
TEST(BoxTextAccessibility, ALongAnnouncementsTextIsReportedAsAShortOnesIs) {
    const ComApartment com;
    const std::wstring short_message = L"Rapat & jam tiga";
    const BoxTextReport plain = ReportOfTheAnnouncement(short_message);
    ASSERT_TRUE(plain.shown);
    ASSERT_TRUE(plain.text.found);
    std::printf("note: the system's box text: role %ld, state %lx, name \"%ls\", value \"%ls\"\n",
                plain.text.role, plain.text.state, plain.text.name.c_str(),
                plain.text.value.c_str());
    const std::wstring message = LongMessage();
    const BoxTextReport scrolled = ReportOfTheAnnouncement(message);
    ASSERT_TRUE(scrolled.shown);
    ASSERT_TRUE(scrolled.text.found);
    std::printf(
        "note: the scrolled text: role %ld, state %lx, name of %zu units \"%ls\", value "
        "of %zu units\n",
        scrolled.text.role, scrolled.text.state, scrolled.text.name.size(),
        scrolled.text.name.substr(0, 40).c_str(), scrolled.text.value.size());
    std::printf("note: the boxes: role %ld and %ld, names \"%ls\" and \"%ls\"\n", plain.box.role,
                scrolled.box.role, plain.box.name.c_str(), scrolled.box.name.c_str());
    // The box's own text is a static control, whose role on Windows is static text; Wine 8 reports
    // it as a client area, and drops the first '&' from its name.
    EXPECT_TRUE(scrolled.text.name == message);
    EXPECT_EQ(scrolled.text.role, ROLE_SYSTEM_STATICTEXT);
    EXPECT_NE(scrolled.text.state & STATE_SYSTEM_FOCUSABLE, 0);
    EXPECT_NE(scrolled.text.state & STATE_SYSTEM_READONLY, 0);
    EXPECT_EQ(scrolled.text.state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), 0);
}

}  // namespace
