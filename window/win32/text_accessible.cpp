/*
 * Answers accessibility clients that ask about a window's client area, presenting the window as
 * read-only static text. Answer handles the WM_GETOBJECT request: it wraps the system's standard
 * accessible object in a TextAccessible and passes that to the client through LresultFromObject.
 * The wrapper supplies the name and role of the window itself and adds to its state; other
 * questions, and those about child elements, go to the system's object. The wrapper holds one
 * reference to that object until its own count falls to zero.
 */
#include "window/win32/text_accessible.h"

#include <string>

namespace pesan::win32 {
namespace {

// The type is tested first because lVal holds a child id only when vt is VT_I4.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

}  // namespace

LRESULT TextAccessible::Answer(HWND window, WPARAM wparam, LPARAM lparam) {
    // Object ids are 32 bits wide while LPARAM may be 64, so both sides are cut to LONG:
    // 0xFFFFFFFC compares as -4 whether or not it arrived sign-extended. Requests for other
    // objects keep the default answer.
    if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT)) {
        return DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
    }
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&system)))) {
        return DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
    }
    // COM's own lifetime: the last Release deletes it.
    auto* const accessible = new TextAccessible(window, system);
    const LRESULT answer = LresultFromObject(IID_IAccessible, wparam, accessible);
    // Gives up this function's own reference; LresultFromObject takes those it needs on the
    // client's behalf.
    accessible->Release();
    return answer;
}

// Takes over the reference that CreateStdAccessibleObject returned, hence no AddRef here; the
// destructor gives it back.
TextAccessible::TextAccessible(HWND window, IAccessible* system)
    : window_(window), system_(system) {}

TextAccessible::~TextAccessible() {
    system_->Release();
}

HRESULT TextAccessible::QueryInterface(REFIID id, void** object) {
    if (!object) {
        return E_POINTER;
    }
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
        IsEqualIID(id, IID_IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TextAccessible::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG TextAccessible::Release() {
    // Kept in a local because references_ can't be read once the object is deleted.
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT TextAccessible::GetTypeInfoCount(UINT* count) {
    return system_->GetTypeInfoCount(count);
}

HRESULT TextAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return system_->GetTypeInfo(index, locale, info);
}

HRESULT TextAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                      DISPID* ids) {
    return system_->GetIDsOfNames(id, names, count, locale, ids);
}

HRESULT TextAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                               DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                               UINT* wrong_argument) {
    return system_->Invoke(member, id, locale, flags, params, result, exception, wrong_argument);
}

HRESULT TextAccessible::get_accParent(IDispatch** parent) {
    return system_->get_accParent(parent);
}

HRESULT TextAccessible::get_accChildCount(long* count) {
    return system_->get_accChildCount(count);
}

HRESULT TextAccessible::get_accChild(VARIANT child, IDispatch** found) {
    return system_->get_accChild(child, found);
}

// The whole text as it is drawn: the system's proxy cuts a window's text at about a thousand
// units and takes an '&' in it for a mnemonic (Wine 8).
HRESULT TextAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!IsSelf(child)) {
        return system_->get_accName(child, name);
    }
    if (!name) {
        return E_POINTER;
    }
    // The length leaves out the terminating zero, but GetWindowTextW counts it in the buffer size,
    // hence the + 1. The call returns the units copied without the zero, and the resize trims to
    // that: "Rapat" gets 6 units and keeps 5.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // An empty text still yields an allocated, empty BSTR, so null here means that memory ran out.
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextAccessible::get_accValue(VARIANT child, BSTR* value) {
    return system_->get_accValue(child, value);
}

HRESULT TextAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return system_->get_accDescription(child, description);
}

// The window itself is static text whatever role the system's object would report for it.
HRESULT TextAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!IsSelf(child)) {
        return system_->get_accRole(child, role);
    }
    if (!role) {
        return E_POINTER;
    }
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_STATICTEXT;
    return S_OK;
}

HRESULT TextAccessible::get_accState(VARIANT child, VARIANT* state) {
    const HRESULT result = system_->get_accState(child, state);
    // lVal holds state bits only when the system answered with VT_I4. The new bit joins those
    // already set: 0x100000 (focusable) becomes 0x100040.
    if (SUCCEEDED(result) && IsSelf(child) && state && state->vt == VT_I4) {
        state->lVal |= STATE_SYSTEM_READONLY;
    }
    return result;
}

HRESULT TextAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return system_->get_accHelp(child, help);
}

HRESULT TextAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    return system_->get_accHelpTopic(file, child, topic);
}

HRESULT TextAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return system_->get_accKeyboardShortcut(child, shortcut);
}

HRESULT TextAccessible::get_accFocus(VARIANT* focus) {
    return system_->get_accFocus(focus);
}

HRESULT TextAccessible::get_accSelection(VARIANT* selection) {
    return system_->get_accSelection(selection);
}

HRESULT TextAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return system_->get_accDefaultAction(child, action);
}

HRESULT TextAccessible::accSelect(long flags, VARIANT child) {
    return system_->accSelect(flags, child);
}

HRESULT TextAccessible::accLocation(long* left, long* top, long* width, long* height,
                                    VARIANT child) {
    return system_->accLocation(left, top, width, height, child);
}

HRESULT TextAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    return system_->accNavigate(direction, start, end);
}

HRESULT TextAccessible::accHitTest(long left, long top, VARIANT* child) {
    return system_->accHitTest(left, top, child);
}

HRESULT TextAccessible::accDoDefaultAction(VARIANT child) {
    return system_->accDoDefaultAction(child);
}

// Setting a name doesn't touch the wrapper: get_accName shows a change only if the window's own
// text changed.
HRESULT TextAccessible::put_accName(VARIANT child, BSTR name) {
    return system_->put_accName(child, name);
}

HRESULT TextAccessible::put_accValue(VARIANT child, BSTR value) {
    return system_->put_accValue(child, value);
}

}  // namespace pesan::win32
