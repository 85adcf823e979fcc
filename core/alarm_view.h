#pragma once

#include <string>
#include <string_view>

namespace pesan {

enum class Field { TxtPesan, TxtWaktu };

enum class BoxIcon { Critical, Information };

// What the alarm asks of its window. Text is UTF-8 and passes through unchanged.
class AlarmView {
  public:
    virtual ~AlarmView() = default;

    virtual std::string FieldText(Field field) const = 0;
    virtual void SetFieldText(Field field, std::string_view text) = 0;
    // A disabled field keeps showing its text but takes no input or focus.
    virtual void SetFieldEnabled(Field field, bool enabled) = 0;
    virtual void FocusField(Field field) = 0;

    virtual void HideWindow() = 0;
    // Brings the window back where it was last shown.
    virtual void ShowWindow() = 0;

    // While started, Timer1 calls the alarm's Tick every 50 ms.
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;

    // A modal box with one OK button; returns when the user dismisses it.
    virtual void ShowMessageBox(std::string_view text, BoxIcon icon, std::string_view title) = 0;
};

}  // namespace pesan
