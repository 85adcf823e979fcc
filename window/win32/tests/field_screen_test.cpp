// What the message field shows on the screen when it holds the longest texts. Wine's edit
// control lays a line out from 16-bit positions: once the text before the visible part is wider
// than 32,767 pixels it may draw nothing, or another part of the text (see docs/windows.md).
// So the field is also compared with a bare edit control of the same size, font, colours and
// text: whatever Wine draws, the field's own picture adds no fault of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "window/field_text.h"
#include "window/win32/keyed_field.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/clipboard.h"
#include "window/win32/testing/fm_pesan_test.h"
#include "window/win32/testing/window_reading.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;

const std::wstring kWords = Repeated(L"lorem ipsum dolor sit amet ", 2000);

// Words each with its number ("lorem0 ipsum1 ..."), as the end-to-end tests paste them.
std::wstring NumberedWords(std::size_t units) {
    const wchar_t* const words[] = {L"lorem", L"ipsum",       L"dolor",      L"sit",
                                    L"amet",  L"consectetur", L"adipiscing", L"elit",
                                    L"sed",   L"do",          L"eiusmod",    L"tempor"};
    std::wstring text;
    for (std::size_t i = 0; text.size() < units; ++i) {
        text += words[i % std::size(words)] + std::to_wstring(i) + L" ";
    }
    text.resize(units);
    return text;
}

std::uint32_t PixelOf(COLORREF colour) {
    return std::uint32_t{GetRValue(colour)} << 16 | std::uint32_t{GetGValue(colour)} << 8 |
           GetBValue(colour);
}

// The screen's pixels (0x00RRGGBB) where `window` lies.
std::vector<std::uint32_t> ScreenPixels(HWND window) {
    RECT place;
    GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    return PixelsDrawn(width, height, [&](HDC picture) {
        const HDC screen = GetDC(nullptr);
        BitBlt(picture, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

std::size_t CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

std::uint32_t FieldBackground() {
    const HDC screen = GetDC(nullptr);
    UseFieldColours(screen);
    const COLORREF back = GetBkColor(screen);
    ReleaseDC(nullptr, screen);
    return PixelOf(back);
}

// Where `control` shows anything but the fields' background: its letters, selection and caret.
std::vector<bool> InkOf(HWND control) {
    const std::uint32_t back = FieldBackground();
    std::vector<bool> ink;
    for (const std::uint32_t pixel : ScreenPixels(control)) {
        ink.push_back(pixel != back);
    }
    return ink;
}

std::size_t Count(const std::vector<bool>& ink) {
    return static_cast<std::size_t>(std::count(ink.begin(), ink.end(), true));
}

// A text the field holds, named for the case.
struct TextCase {
    const char* name;
    std::wstring text;
};

// A bare edit control, as the field is made but drawn by the system alone, in a window of its
// own that gives it the field's colours.
class BareField {
  public:
    BareField(HWND like) {
        WNDCLASSEXW parent_class{};
        parent_class.cbSize = sizeof(parent_class);
        parent_class.lpfnWndProc = ParentProc;
        parent_class.hInstance = GetModuleHandleW(nullptr);
        parent_class.lpszClassName = L"BareFieldParent";
        RegisterClassExW(&parent_class);
        RECT client;
        GetClientRect(like, &client);
        parent_ = CreateWindowExW(0, L"BareFieldParent", L"bare", WS_POPUP | WS_VISIBLE, 0, 0,
                                  client.right, client.bottom, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        field = CreateWindowExW(
            0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | (GetWindowLongW(like, GWL_STYLE) & 0xFFFF), 0,
            0, client.right, client.bottom, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(field, WM_SETFONT, SendMessageW(like, WM_GETFONT, 0, 0), FALSE);
        SendMessageW(field, EM_SETLIMITTEXT, pesan::field::kMaxLength, 0);
    }
    ~BareField() { DestroyWindow(parent_); }
    BareField(const BareField&) = delete;
    BareField& operator=(const BareField&) = delete;

    HWND field = nullptr;

  private:
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
            return reinterpret_cast<LRESULT>(UseFieldColours(reinterpret_cast<HDC>(wparam)));
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND parent_ = nullptr;
};

using FieldOnScreen = FmPesanCaseTest<TextCase>;

// All of the text selected, as Ctrl+A leaves it: the field shows its letters and selection
// wherever the system's own edit control, holding the same, does. Whether Wine draws the longest
// line at all depends on its fonts (see docs/windows.md); a shorter one it always draws.
TEST_P(FieldOnScreen, AllSelectedShowsTextAndSelectionAsABareEditControl) {
    const std::wstring& text = GetParam().text;
    window.Show();
    const HWND field = Control(kTxtPesanId);
    const BareField bare(field);
    // Each control in turn has the keyboard, as a selection shows only then, and hides its caret,
    // which blinks.
    const auto select_all = [&](HWND control) {
        SetFocus(control);
        SetWindowTextW(control, text.c_str());
        SendMessageW(control, EM_SETSEL, 0, -1);
        SendMessageW(control, EM_SCROLLCARET, 0, 0);
        HideCaret(control);
    };
    select_all(bare.field);
    // Wine puts a window's drawing on the screen a little after it: what the bare control shows
    // is what two looks with messages handled between them agree on, while it has the keyboard
    // (the window manager may hand it back to the window just shown).
    std::vector<bool> expected;
    PumpUntil([&] {
        if (GetFocus() != bare.field) {
            SetFocus(bare.field);
            HideCaret(bare.field);
            expected.clear();
            return false;
        }
        std::vector<bool> now = InkOf(bare.field);
        const bool settled = now == expected;
        expected = std::move(now);
        return settled;
    });
    select_all(field);
    std::vector<bool> shown;
    EXPECT_TRUE(PumpUntil([&] { return (shown = InkOf(field)) == expected; }, 10000))
        << "the field shows its letters or selection at other pixels than a bare edit control";
    const std::vector<std::uint32_t> pixels = ScreenPixels(field);
    std::printf("note: holding %zu units, the field shows %zu pixels of ink, %zu of selection\n",
                text.size(), Count(shown), CountOf(pixels, PixelOf(GetSysColor(COLOR_HIGHLIGHT))));
}

INSTANTIATE_TEST_SUITE_P(, FieldOnScreen,
                         ::testing::Values(TextCase{"Short", kWords.substr(0, 30)},
                                           TextCase{"Units4000", kWords.substr(0, 4000)},
                                           TextCase{"Longest",
                                                    kWords.substr(0, pesan::field::kMaxLength)}),
                         CaseName());

using FieldLikeABareEditControl = FmPesanCaseTest<TextCase>;

// Where the field and a bare edit control show letters, with the caret at the end of the text:
// the same pixels. Shorter texts than the longest are where Wine's edit control, with this
// machine's fonts at 96 dpi, was seen to draw nothing (8,000) or the text's start (11,000);
// numbered words, from some thousands of units on, it draws not at all.
TEST_P(FieldLikeABareEditControl, ShowsItsLettersWhereTheBareControlDoes) {
    const std::wstring& text = GetParam().text;
    window.Show();
    const HWND field = Control(kTxtPesanId);
    const BareField bare(field);
    for (const HWND control : {field, bare.field}) {
        SetWindowTextW(control, text.c_str());
        SendMessageW(control, EM_SETSEL, text.size(), text.size());
        SendMessageW(control, EM_SCROLLCARET, 0, 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return InkOf(field) == InkOf(bare.field); }, 10000))
        << "the field shows letters at other pixels than a bare edit control";
    std::printf("note: holding %zu units of words, a bare edit control shows %zu pixels of ink\n",
                text.size(), Count(InkOf(bare.field)));
}

INSTANTIATE_TEST_SUITE_P(
    , FieldLikeABareEditControl,
    ::testing::Values(TextCase{"Short", kWords.substr(0, 30)},
                      TextCase{"Units8000", kWords.substr(0, 8000)},
                      TextCase{"Units11000", kWords.substr(0, 11000)},
                      TextCase{"Longest", kWords.substr(0, pesan::field::kMaxLength)},
                      TextCase{"LongestNumbered", NumberedWords(pesan::field::kMaxLength)}),
    CaseName());

}  // namespace
