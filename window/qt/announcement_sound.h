#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

// The desktop's event sound for an alarm, heard with the announcement: from the user's sound
// theme, unless the user turned event sounds off. It plays on a thread of its own, so that a
// slow or missing sound server holds nothing back; without one there is just no sound.
class AnnouncementSound {
  public:
    AnnouncementSound() = default;
    AnnouncementSound(const AnnouncementSound&) = delete;
    AnnouncementSound& operator=(const AnnouncementSound&) = delete;

    void Play();

  private:
    void PlayWhenAsked(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any asked_;
    bool wanted_ = false;
    // Last, so that it stops before the members it uses go; started at the first sound.
    std::jthread player_;
};
