#pragma once

#include <string>
#include <string_view>

#include "core/alarm_view.h"
#include "core/time_of_day.h"

namespace pesan {

inline constexpr int kTimerIntervalMs = 50;

inline constexpr std::string_view kMessagePrompt = "Tulis Pesan Alarm Anda";
inline constexpr std::string_view kTimePrompt = "Isi Waktu pesan";
inline constexpr std::string_view kRefusalTitle = "Info";
inline constexpr std::string_view kAnnouncementTitle = "Announcement";

// The window's one alarm: its state and the three handlers the window's events run.
class Alarm {
  public:
    Alarm(AlarmView& view, const Clock& clock) : view_(view), clock_(clock) {}

    // Load: the time field opens with the current minute.
    void Prefill();
    // A click on TbStart: refuses a field that cannot be used, or arms the alarm.
    void Start();
    // Timer1's event: announces once the clock reaches the armed minute.
    void Tick();

    const std::string& ArmedMessage() const { return armed_message_; }
    DateSerial ArmedTime() const { return armed_time_; }
    // The design's name for the minute the latest tick read, kept though nothing starts there.
    DateSerial StartTime() const { return start_time_; }

  private:
    void Refuse(std::string_view prompt, Field field);

    AlarmView& view_;
    const Clock& clock_;
    std::string armed_message_;
    DateSerial armed_time_ = 0;
    DateSerial start_time_ = 0;
};

}  // namespace pesan
