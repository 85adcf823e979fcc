#pragma once

#include <windows.h>

#include <cstdint>

#include "window/look.h"
#include "window/win32/gdi_object.h"

namespace pesan::win32 {

// The fields' colours: COLOR_BACKGROUND and COLOR_SCROLLBAR.
inline constexpr int kFieldBackColour = look::kFieldBackSystemColour;
inline constexpr int kFieldTextColour = look::kFieldTextSystemColour;

// 0xRRGGBB as a COLORREF (0x00BBGGRR).
constexpr COLORREF ColourOf(std::uint32_t rgb) {
    return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

inline constexpr COLORREF kKeyColour = ColourOf(look::kKeyRgb);

// What a pixel (0x00RRGGBB) of a field shows: itself, unless it is the key colour or the
// colour the caret, which inverts through `caret_mask`, would turn into the key; then the
// nearest colour that is neither.
std::uint32_t VisibleFieldPixel(std::uint32_t pixel, std::uint32_t caret_mask);

// Gives `dc` the fields' text and background colours; returns the brush of the background,
// the answer to a field's WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC.
HBRUSH UseFieldColours(HDC dc);

// The window's fields: the system's edit controls, drawn through a picture of their own so that
// the key colour never cuts a hole in them, with a caret that stays visible, and keeping whole
// characters at the limit.
class KeyedFields {
  public:
    KeyedFields() = default;
    KeyedFields(const KeyedFields&) = delete;
    KeyedFields& operator=(const KeyedFields&) = delete;

    // `field` is drawn and typed into so from now on; its caret is as tall as `font`'s letters.
    void Attach(HWND field, HFONT font);

  private:
    static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR fields);
    LRESULT HandleFieldMessage(HWND field, UINT message, WPARAM wparam, LPARAM lparam);
    void OnFieldPaint(HWND field);
    void OnFieldSetFocus(HWND field);
    void OnFieldPaste(HWND field);
    bool OnFieldChar(HWND field, wchar_t c);

    HFONT font_ = nullptr;
    // The fields' caret, drawn through the caret mask.
    GdiObject<HBITMAP> caret_;
    // A typed high surrogate was refused, and the low one that follows it goes too.
    bool refusing_low_surrogate_ = false;
};

}  // namespace pesan::win32
