#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/alarm_view.h"

namespace pesan::testing {

// Holds the two fields' texts like a window would and writes down every change the alarm
// asks for, one line each, so that tests can compare whole sequences.
class RecordingView final : public AlarmView {
  public:
    std::string pesan;
    std::string waktu;
    std::vector<std::string> calls;
    bool timer_running = false;
    // Runs inside a message box, as the box's own event loop would run the window's events.
    std::function<void()> while_box_open;

    std::string FieldText(Field field) const override {
        return field == Field::TxtPesan ? pesan : waktu;
    }
    void SetFieldText(Field field, std::string_view text) override {
        (field == Field::TxtPesan ? pesan : waktu) = text;
        calls.push_back("set " + Name(field) + " " + std::string(text));
    }
    void SetFieldEnabled(Field field, bool enabled) override {
        calls.push_back((enabled ? "enable " : "disable ") + Name(field));
    }
    void FocusField(Field field) override { calls.push_back("focus " + Name(field)); }
    void HideWindow() override { calls.push_back("hide"); }
    void ShowWindow() override { calls.push_back("show"); }
    void StartTimer() override {
        timer_running = true;
        calls.push_back("start Timer1");
    }
    void StopTimer() override {
        timer_running = false;
        calls.push_back("stop Timer1");
    }
    void ShowMessageBox(std::string_view text, BoxIcon icon, std::string_view title) override {
        calls.push_back(std::string(icon == BoxIcon::Critical ? "critical" : "information") +
                        " box " + std::string(title) + ": " + std::string(text));
        if (while_box_open) {
            while_box_open();
        }
    }

  private:
    static std::string Name(Field field) {
        return field == Field::TxtPesan ? "TxtPesan" : "TxtWaktu";
    }
};

}  // namespace pesan::testing
