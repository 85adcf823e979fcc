#include "core/alarm.h"

#include <optional>
#include <utility>

namespace pesan {

void Alarm::Prefill() {
    view_.SetFieldText(Field::TxtWaktu, FormatTime(clock_.TimeOfDayNow(), kHourMinute));
}

void Alarm::Start() {
    std::string message = view_.FieldText(Field::TxtPesan);
    if (message.empty()) {
        Refuse(kMessagePrompt, Field::TxtPesan);
        return;
    }
    // The time is checked before anything changes: once hidden, the window has no taskbar
    // button to come back from, so a time that can never come must keep it shown.
    const std::optional<DateSerial> time = ReadTime(view_.FieldText(Field::TxtWaktu));
    if (!time || !IsMinuteValue(*time)) {
        Refuse(kTimePrompt, Field::TxtWaktu);
        return;
    }
    view_.HideWindow();
    armed_message_ = std::move(message);
    armed_time_ = *time;
    // Never enabled again, as designed: an announced alarm is armed again only as it was.
    view_.SetFieldEnabled(Field::TxtPesan, false);
    view_.SetFieldEnabled(Field::TxtWaktu, false);
    view_.StartTimer();
}

void Alarm::Tick() {
    start_time_ = MinuteNow(clock_);
    if (start_time_ != armed_time_) {
        return;
    }
    // Stopped first: the box's own event loop would otherwise tick and announce again.
    view_.StopTimer();
    view_.ShowMessageBox(armed_message_, BoxIcon::Information, kAnnouncementTitle);
    view_.ShowWindow();
}

void Alarm::Refuse(std::string_view prompt, Field field) {
    view_.ShowMessageBox(prompt, BoxIcon::Critical, kRefusalTitle);
    view_.FocusField(field);
}

}  // namespace pesan
