// The window's fields: what they draw, and what they keep of a paste or of typing.
#include "window/win32/keyed_field.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "window/field_text.h"
#include "window/win32/fm_pesan.h"
#include "window/win32/testing/case_name.h"
#include "window/win32/testing/clipboard.h"
#include "window/win32/testing/fm_pesan_test.h"

namespace {

using namespace pesan::win32;
using namespace pesan::win32::testing;
namespace field = pesan::field;

std::string FieldName(int id) {
    return id == kTxtPesanId ? "TxtPesan" : "TxtWaktu";
}

struct MaskCase {
    const char* name;
    std::uint32_t mask;
};

class VisibleFieldPixelUnder : public ::testing::TestWithParam<MaskCase> {};

// Whatever the field draws, the screen never gets the key colour from it: not from the pixel
// itself, nor where the caret, inverting through its mask, lies over it.
TEST_P(VisibleFieldPixelUnder, NeverTheKeyNorTheKeyUnderTheCaretAndOtherwiseThePixelItself) {
    constexpr std::uint32_t kKey = 0xFFFFFF;
    const std::uint32_t mask = GetParam().mask;
    std::vector<std::uint32_t> pixels = {kKey,     kKey ^ mask, 0xFEFEFE, 0xFFFFFE, 0xFEFFFF,
                                         0x000000, 0x256F95,    0x3096FA, 0x808080};
    for (std::uint32_t pixel = 0; pixel <= 0xFFFFFF; pixel += 0x030507) {
        pixels.push_back(pixel);
    }
    for (const std::uint32_t pixel : pixels) {
        SCOPED_TRACE(::testing::Message() << std::hex << "pixel " << pixel);
        // A bitmap's unused top byte is not looked at.
        const std::uint32_t shown = VisibleFieldPixel(0xFF000000 | pixel, mask);
        EXPECT_NE(shown, kKey);
        EXPECT_NE(shown ^ mask, kKey);
        if (pixel != kKey && (pixel ^ mask) != kKey) {
            EXPECT_EQ(shown, pixel);
            continue;
        }
        // Otherwise the nearest: no channel more than one step away.
        for (const int shift : {0, 8, 16}) {
            const int from = static_cast<int>(pixel >> shift & 0xFF);
            const int to = static_cast<int>(shown >> shift & 0xFF);
            EXPECT_LE(to > from ? to - from : from - to, 1) << "channel at bit " << shift;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, VisibleFieldPixelUnder,
                         ::testing::Values(MaskCase{"NoCaret", 0x000000},
                                           // Wine's field colours: desktop 256F95, text FEFEFE.
                                           MaskCase{"WinesFieldColours", 0x256F95 ^ 0xFEFEFE},
                                           MaskCase{"BlackOnWhite", 0xFFFFFF},
                                           MaskCase{"OneBit", 0x000001},
                                           MaskCase{"OneBitEach", 0x010101}),
                         CaseName());

struct DrawingCase {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

void PrintTo(const DrawingCase& c, std::ostream* out) {
    *out << c.name;
}

using FieldAfter = FmPesanCaseTest<DrawingCase>;

// Counts the paints a field gets, ahead of the window's own handling of them.
class PaintCounter {
  public:
    explicit PaintCounter(HWND field) : field_(field) {
        EXPECT_TRUE(SetWindowSubclass(field_, Count, kId, reinterpret_cast<DWORD_PTR>(&paints_)));
    }
    ~PaintCounter() { RemoveWindowSubclass(field_, Count, kId); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int paints() const { return paints_; }

  private:
    static constexpr UINT_PTR kId = 0x7E57;

    static LRESULT CALLBACK Count(HWND field, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR paints) {
        if (message == WM_PAINT) {
            ++*reinterpret_cast<int*>(paints);
        }
        return DefSubclassProc(field, message, wparam, lparam);
    }

    HWND field_;
    int paints_ = 0;
};

// The edit control may draw a change at once, outside its paint, in the system's colours, where
// white cuts holes in the window: after each such message the field is drawn again through its
// own picture before the message returns, and nothing of it waits to be painted later.
TEST_P(FieldAfter, TheMessageIsDrawnAgainThroughItsPictureAtOnce) {
    const DrawingCase& c = GetParam();
    window.Show();
    const HWND field = Control(kTxtPesanId);
    SetFocus(field);
    SetWindowTextW(field, L"Rapat pagi");
    SendMessageW(field, EM_SETSEL, 0, -1);
    UpdateWindow(field);
    ASSERT_FALSE(GetUpdateRect(field, nullptr, FALSE));

    const PaintCounter counter(field);
    SendMessageW(field, c.message, c.wparam, c.lparam);
    EXPECT_GE(counter.paints(), 1) << "the field was not drawn again";
    EXPECT_FALSE(GetUpdateRect(field, nullptr, FALSE)) << "a part of the field waits to be drawn";
}

constexpr wchar_t kSetText[] = L"Rapat siang";
constexpr wchar_t kReplacement[] = L"x";

INSTANTIATE_TEST_SUITE_P(
    , FieldAfter,
    ::testing::Values(
        DrawingCase{"SetFocus", WM_SETFOCUS, 0, 0}, DrawingCase{"KillFocus", WM_KILLFOCUS, 0, 0},
        DrawingCase{"KeyDown", WM_KEYDOWN, VK_HOME, 1}, DrawingCase{"Char", WM_CHAR, L'a', 1},
        DrawingCase{"LeftButtonDown", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
        DrawingCase{"LeftButtonDoubleClick", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5)},
        DrawingCase{"LeftButtonUp", WM_LBUTTONUP, 0, MAKELPARAM(5, 5)},
        DrawingCase{"MouseMoveWithTheLeftButton", WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(9, 5)},
        DrawingCase{"Timer", WM_TIMER, 1, 0}, DrawingCase{"Disable", WM_ENABLE, FALSE, 0},
        DrawingCase{"SetText", WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSetText)},
        DrawingCase{"Cut", WM_CUT, 0, 0}, DrawingCase{"Clear", WM_CLEAR, 0, 0},
        DrawingCase{"Undo", WM_UNDO, 0, 0}, DrawingCase{"EditUndo", EM_UNDO, 0, 0},
        DrawingCase{"SetSelection", EM_SETSEL, 2, 4},
        DrawingCase{"ReplaceSelection", EM_REPLACESEL, TRUE,
                    reinterpret_cast<LPARAM>(kReplacement)},
        DrawingCase{"ImeComposition", WM_IME_COMPOSITION, 0, 0}),
    CaseName());

struct PasteCase {
    const char* name;
    std::wstring before;  // the field's text, with the caret at its end
    std::wstring pasted;
    std::wstring kept;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<PasteCase> PasteCases() {
    const std::wstring grin = L"\U0001F600";
    const std::wstring words = Repeated(L"lorem ipsum dolor sit amet ", 40000);
    return {
        {"AMebibyteOfWords", L"", words, words.substr(0, field::kMaxLength)},
        {"TwentyThousandEmoji", L"", Repeated(grin, 20000), Repeated(grin, 16383)},
        {"EmojiAfterOneLetter", L"a", Repeated(grin, 20000), L"a" + Repeated(grin, 16383)},
        {"EmojiAfterTwoLetters", L"ab", Repeated(grin, 20000), L"ab" + Repeated(grin, 16382)},
        {"TwoLines", L"", L"Rapat\r\npagi", L"Rapat"},
        {"IntoAFullField", Repeated(L"x", 32767), L"y", Repeated(L"x", 32767)},
    };
}

using FieldPaste = FmPesanCaseTest<std::tuple<int, PasteCase>>;

// Both fields keep 32,767 UTF-16 units, the Linux window's limit; a paste that does not fit
// keeps what fits of its first line, cut where a whole character ends.
TEST_P(FieldPaste, KeepsWhatFitsOfTheFirstLineEndingOnAWholeCharacter) {
    const auto& [id, c] = GetParam();
    window.Show();
    const HWND field = Control(id);
    EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(field::kMaxLength));
    SetWindowTextW(field, c.before.c_str());
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, c.before.size(), c.before.size());
    ASSERT_TRUE(PutOnClipboard(Handle(), c.pasted));
    SendMessageW(field, WM_PASTE, 0, 0);
    const std::wstring kept = Text(id);
    EXPECT_EQ(kept.size(), c.kept.size());
    EXPECT_TRUE(kept == c.kept) << "ends with U+" << std::hex
                                << (kept.empty() ? 0 : static_cast<int>(kept.back()));
}

INSTANTIATE_TEST_SUITE_P(, FieldPaste,
                         ::testing::Combine(::testing::Values(kTxtPesanId, kTxtWaktuId),
                                            ::testing::ValuesIn(PasteCases())),
                         [](const auto& info) {
                             return FieldName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

using FieldPasteOfNoText = FmPesanCaseTest<std::tuple<int, bool>>;

// With no text to be had from the clipboard, the selection stays: none at all, or text
// promised by an owner that then gives none.
TEST_P(FieldPasteOfNoText, LeavesTheSelection) {
    const auto& [id, promised] = GetParam();
    window.Show();
    const HWND field = Control(id);
    SetWindowTextW(field, L"Rapat");
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    ASSERT_TRUE(OpenClipboard(Handle()));
    EmptyClipboard();
    if (promised) {
        SetClipboardData(CF_UNICODETEXT, nullptr);
    }
    CloseClipboard();
    SendMessageW(field, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(id), L"Rapat");
}

INSTANTIATE_TEST_SUITE_P(, FieldPasteOfNoText,
                         ::testing::Combine(::testing::Values(kTxtPesanId, kTxtWaktuId),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return FieldName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_TextPromised" : "_EmptyClipboard");
                         });

// A character typed where only half of it fits is refused whole, and typing goes on.
TEST_F(FmPesanTest, AnEmojiTypedWhereOnlyHalfOfItFitsIsRefusedWhole) {
    window.Show();
    const HWND field = Control(kTxtPesanId);
    const auto type_at_end = [&](std::wstring_view text) {
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(field));
        SendMessageW(field, EM_SETSEL, end, end);
        for (const wchar_t c : text) {
            SendMessageW(field, WM_CHAR, c, 1);
        }
    };
    SetFocus(field);
    SetWindowTextW(field, Repeated(L"x", 32765).c_str());
    type_at_end(L"\U0001F600");
    EXPECT_EQ(Text(kTxtPesanId), Repeated(L"x", 32765) + L"\U0001F600");

    SetWindowTextW(field, Repeated(L"x", 32766).c_str());
    type_at_end(L"\U0001F600");
    EXPECT_EQ(Text(kTxtPesanId), Repeated(L"x", 32766));
    type_at_end(L"y");
    EXPECT_EQ(Text(kTxtPesanId), Repeated(L"x", 32766) + L"y");
}

}  // namespace
