#pragma once

#include <oleacc.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace pesan::win32 {

// WM_GETOBJECT's answer for a window that draws a text of its own: the system's account of its
// client area (its place, its state, its parent, its focus), but the role of static text,
// read-only, and the whole text, exactly, as its name, as the system tells of a message box's
// text.
LRESULT AnswerAsText(HWND window, WPARAM wparam, LPARAM lparam);

// WM_GETOBJECT's answer for a top-level window whose name to a reader is not its caption (the
// caption names it to the system): the system's account of the window and of its client area,
// under that name, the window with a window's role.
LRESULT AnswerAsNamedWindow(HWND window, WPARAM wparam, LPARAM lparam, std::string_view name);

// What a screen reader is told, through MSAA, of one of a window's objects: the system's own
// account, but for the name, and the role and the state where they are given. It lives as long
// as a reader holds it.
class NamedAccessible final : public IAccessible {
  public:
    struct Account {
        std::wstring name;
        std::optional<long> role;  // the system's, if none
        long added_state = 0;
    };

    // The answer to WM_GETOBJECT for `window`'s `object` (OBJID_WINDOW, OBJID_CLIENT, ...).
    static LRESULT Answer(HWND window, WPARAM wparam, LONG object, Account account);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch, the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong_argument) override;

    // IAccessible: the name its own, the role and the state where the account gives them, the
    // rest the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** found) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

  private:
    NamedAccessible(IAccessible* system, Account account);
    ~NamedAccessible();
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    IAccessible* system_;
    const Account account_;
    ULONG references_ = 1;
};

}  // namespace pesan::win32
