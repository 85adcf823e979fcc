#include "window/win32/named_accessible.h"

#include <string>
#include <utility>

#include "window/win32/wide_text.h"

namespace pesan::win32 {
namespace {

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

LONG Object(LPARAM lparam) {
    return static_cast<LONG>(lparam);
}

}  // namespace

LRESULT AnswerAsText(HWND window, WPARAM wparam, LPARAM lparam) {
    if (Object(lparam) != static_cast<LONG>(OBJID_CLIENT)) {
        return DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
    }
    // The whole text as it is drawn: the system's proxy cuts a window's text at about a thousand
    // units and takes an '&' in it for a mnemonic (Wine 8).
    return NamedAccessible::Answer(
        window, wparam, Object(lparam),
        {WindowText(window), ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY});
}

// Both objects, as a reader asks for either: the window as it comes to the front, its client area
// as the reader walks down from there or is handed the window's handle.
LRESULT AnswerAsNamedWindow(HWND window, WPARAM wparam, LPARAM lparam, std::string_view name) {
    if (Object(lparam) != static_cast<LONG>(OBJID_WINDOW) &&
        Object(lparam) != static_cast<LONG>(OBJID_CLIENT)) {
        return DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
    }
    // The window's role, which Windows gives it and Wine 8 does not; its client area's the
    // system's.
    const std::optional<long> role = Object(lparam) == static_cast<LONG>(OBJID_WINDOW)
                                         ? std::optional<long>(ROLE_SYSTEM_WINDOW)
                                         : std::nullopt;
    return NamedAccessible::Answer(window, wparam, Object(lparam), {Widen(name), role, 0});
}

LRESULT NamedAccessible::Answer(HWND window, WPARAM wparam, LONG object, Account account) {
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, object, IID_IAccessible,
                                         reinterpret_cast<void**>(&system)))) {
        return DefWindowProcW(window, WM_GETOBJECT, wparam, static_cast<LPARAM>(object));
    }
    // COM's own lifetime: the last Release deletes it.
    auto* const accessible = new NamedAccessible(system, std::move(account));
    const LRESULT answer = LresultFromObject(IID_IAccessible, wparam, accessible);
    accessible->Release();
    return answer;
}

NamedAccessible::NamedAccessible(IAccessible* system, Account account)
    : system_(system), account_(std::move(account)) {}

NamedAccessible::~NamedAccessible() {
    system_->Release();
}

HRESULT NamedAccessible::QueryInterface(REFIID id, void** object) {
    if (!object) {
        return E_POINTER;
    }
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
        IsEqualIID(id, IID_IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG NamedAccessible::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG NamedAccessible::Release() {
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT NamedAccessible::GetTypeInfoCount(UINT* count) {
    return system_->GetTypeInfoCount(count);
}

HRESULT NamedAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return system_->GetTypeInfo(index, locale, info);
}

HRESULT NamedAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                       DISPID* ids) {
    return system_->GetIDsOfNames(id, names, count, locale, ids);
}

HRESULT NamedAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                UINT* wrong_argument) {
    return system_->Invoke(member, id, locale, flags, params, result, exception, wrong_argument);
}

HRESULT NamedAccessible::get_accParent(IDispatch** parent) {
    return system_->get_accParent(parent);
}

HRESULT NamedAccessible::get_accChildCount(long* count) {
    return system_->get_accChildCount(count);
}

HRESULT NamedAccessible::get_accChild(VARIANT child, IDispatch** found) {
    return system_->get_accChild(child, found);
}

HRESULT NamedAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!IsSelf(child)) {
        return system_->get_accName(child, name);
    }
    if (!name) {
        return E_POINTER;
    }
    *name = SysAllocStringLen(account_.name.data(), static_cast<UINT>(account_.name.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT NamedAccessible::get_accValue(VARIANT child, BSTR* value) {
    return system_->get_accValue(child, value);
}

HRESULT NamedAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return system_->get_accDescription(child, description);
}

HRESULT NamedAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!IsSelf(child) || !account_.role) {
        return system_->get_accRole(child, role);
    }
    if (!role) {
        return E_POINTER;
    }
    role->vt = VT_I4;
    role->lVal = *account_.role;
    return S_OK;
}

HRESULT NamedAccessible::get_accState(VARIANT child, VARIANT* state) {
    const HRESULT result = system_->get_accState(child, state);
    if (SUCCEEDED(result) && IsSelf(child) && state && state->vt == VT_I4) {
        state->lVal |= account_.added_state;
    }
    return result;
}

HRESULT NamedAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return system_->get_accHelp(child, help);
}

HRESULT NamedAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    return system_->get_accHelpTopic(file, child, topic);
}

HRESULT NamedAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return system_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT NamedAccessible::get_accFocus(VARIANT* focus) {
    return system_->get_accFocus(focus);
}

HRESULT NamedAccessible::get_accSelection(VARIANT* selection) {
    return system_->get_accSelection(selection);
}

HRESULT NamedAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return system_->get_accDefaultAction(child, action);
}

HRESULT NamedAccessible::accSelect(long flags, VARIANT child) {
    return system_->accSelect(flags, child);
}

HRESULT NamedAccessible::accLocation(long* left, long* top, long* width, long* height,
                                     VARIANT child) {
    return system_->accLocation(left, top, width, height, child);
}

HRESULT NamedAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    return system_->accNavigate(direction, start, end);
}

HRESULT NamedAccessible::accHitTest(long left, long top, VARIANT* child) {
    return system_->accHitTest(left, top, child);
}

HRESULT NamedAccessible::accDoDefaultAction(VARIANT child) {
    return system_->accDoDefaultAction(child);
}

HRESULT NamedAccessible::put_accName(VARIANT child, BSTR name) {
    return system_->put_accName(child, name);
}

HRESULT NamedAccessible::put_accValue(VARIANT child, BSTR value) {
    return system_->put_accValue(child, value);
}

}  // namespace pesan::win32
