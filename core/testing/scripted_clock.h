#pragma once

#include <chrono>

#include "core/time_of_day.h"

namespace pesan::testing {

// A clock the test sets and moves; like the real one it shows whole seconds only.
class ScriptedClock final : public Clock {
  public:
    explicit ScriptedClock(int hours = 0, int minutes = 0, int seconds = 0) {
        Set(hours, minutes, seconds);
    }

    void Set(int hours, int minutes, int seconds = 0) {
        since_midnight_ = std::chrono::hours{hours} + std::chrono::minutes{minutes} +
                          std::chrono::seconds{seconds};
    }

    // Moves forward, past midnight into the next day's times when need be.
    void Advance(std::chrono::milliseconds step) {
        since_midnight_ = (since_midnight_ + step) % std::chrono::days{1};
    }

    DateSerial TimeOfDayNow() const override {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_midnight_);
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(seconds);
        const auto hours = std::chrono::duration_cast<std::chrono::hours>(minutes);
        return TimeOfDay(static_cast<int>(hours.count()),
                         static_cast<int>((minutes - hours).count()),
                         static_cast<int>((seconds - minutes).count()));
    }

  private:
    std::chrono::milliseconds since_midnight_{0};
};

}  // namespace pesan::testing
