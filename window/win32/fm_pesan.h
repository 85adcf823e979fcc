#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/alarm.h"
#include "core/alarm_view.h"
#include "core/time_of_day.h"
#include "window/win32/gdi_object.h"
#include "window/win32/keyed_field.h"
#include "window/win32/on_monitors.h"

namespace pesan::win32 {

// Control identifiers; none is IDOK or IDCANCEL, which the dialog keys send.
inline constexpr int kTxtPesanId = 101;
inline constexpr int kTxtWaktuId = 102;
inline constexpr int kTbStartId = 103;
inline constexpr int kLabel1Id = 104;
// The hidden labels that name the fields.
inline constexpr int kPesanCaptionId = 105;
inline constexpr int kWaktuCaptionId = 106;
// Timer1: the toolkit's default name, kept from the design so that code and design name it alike.
inline constexpr UINT_PTR kTimer1Id = 1;
// While the window shows: whether its monitor has gone.
inline constexpr UINT_PTR kMonitorWatchId = 2;

// The reminder's one window: a frameless popup shaped by the white of its skin picture, with
// the message and time fields and two click areas drawn by the picture (start, and the face that
// ends the program), all four reached by Tab. Load runs while Create makes the window; Show gives
// it its first place on screen.
class FmPesan final : private AlarmView {
  public:
    // `instance` holds the icon and the skin picture.
    FmPesan(HINSTANCE instance, const Clock& clock);
    ~FmPesan() override;
    FmPesan(const FmPesan&) = delete;
    FmPesan& operator=(const FmPesan&) = delete;

    // Makes the window, hidden; when it cannot, tells the user why in a box and returns false.
    bool Create();
    HWND Handle() const { return hwnd_; }
    // Centred on the screen, with the focus in the message field.
    void Show();
    // Tab and the other dialog keys between the controls; true when the message was used up.
    bool TranslateDialogKeys(MSG& msg);

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

    void OnCreate();
    void OnPaint();
    void OnMouseDown();
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    void OnCommand(int id, int code);
    void OnClose();
    void OnTimer(UINT_PTR id);
    bool OnSetCursor(HWND under_cursor);
    LRESULT OnCtlColor(HDC dc, HWND control);
    void OnActivate(bool active);
    void OnDisplayChange();
    void OnDestroy();
    void OnNcDestroy();

    void CreateControls();
    void MakeTransparent();
    HWND FieldControl(Field field) const;

    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, std::string_view text) override;
    void SetFieldEnabled(Field field, bool enabled) override;
    void FocusField(Field field) override;
    void HideWindow() override;
    void ShowWindow() override;
    void StartTimer() override;
    void StopTimer() override;
    void ShowMessageBox(std::string_view text, BoxIcon icon, std::string_view title) override;

    HINSTANCE instance_;
    Alarm alarm_;
    // Hidden, it keeps the window off the taskbar.
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    HWND TxtPesan = nullptr;
    HWND TxtWaktu = nullptr;
    HWND TbStart = nullptr;
    // The toolkit's default name, kept from the design so that code and design name it alike.
    HWND Label1 = nullptr;
    GdiObject<HFONT> font_;
    // The window's dpi, which it is laid out and drawn at.
    int dpi_ = 96;
    // The skin's visible part at the window's dpi.
    GdiObject<HBITMAP> picture_;
    KeyedFields fields_;
    // The control that had the focus when the window was last deactivated.
    HWND focus_ = nullptr;
    MonitorWatch monitors_;
};

}  // namespace pesan::win32
