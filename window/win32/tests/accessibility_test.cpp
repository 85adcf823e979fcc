// What the system's accessibility layer (MSAA, oleacc) tells a screen reader of the window's
// controls: the fields named by the hidden labels before them, the areas as push buttons.
#include <oleacc.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "window/win32/fm_pesan.h"
#include "window/win32/testing/fm_pesan_test.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

// What Report could read of one control; a property that was not answered keeps its default here,
// so an empty action means that none was given.
struct Reported {
    bool found = false;
    std::wstring name;
    long role = 0;
    long state = 0;
    std::wstring action;
};

// Asks for the control's client object and copies its name, default action, role and state, so
// that nothing of COM outlives the call. `found` stays false when there is no such object.
Reported Report(HWND control) {
    Reported reported;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible) {
        return reported;
    }
    reported.found = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Each property takes a child id; this one asks about the object itself, not about a part of
    // it.
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &text)) && text) {
        reported.name = text;
        SysFreeString(text);
    }
    // S_FALSE also counts as success, so without this a call that set no text would leave the
    // freed name here to be read and freed again.
    text = nullptr;
    if (SUCCEEDED(accessible->get_accDefaultAction(self, &text)) && text) {
        reported.action = text;
        SysFreeString(text);
    }
    VARIANT value;
    VariantInit(&value);
    // MSAA allows a role to be a string as well; anything but a number leaves 0.
    if (SUCCEEDED(accessible->get_accRole(self, &value)) && value.vt == VT_I4) {
        reported.role = value.lVal;
    }
    VariantInit(&value);
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4) {
        reported.state = value.lVal;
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

}  // namespace
