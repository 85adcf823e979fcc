#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/alarm.h"
#include "core/testing/clock_contract.h"
#include "core/tests/recording_view.h"
#include "core/time_of_day.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pesan {
namespace {

constexpr std::string_view kWithSeconds = "hh:mm:ss";

std::time_t scripted_now = 0;

std::time_t ScriptedNow() {
    return scripted_now;
}

struct LocalClockKind {
    static std::unique_ptr<Clock> System() { return std::make_unique<LocalClock>(); }
    // Today at that local time, in whatever zone the process has; the C library has no
    // milliseconds to give.
    static std::unique_ptr<Clock> ReadingAt(int hours, int minutes, int seconds, int) {
        const std::time_t now = std::time(nullptr);
        // The test's one thread: the shared result of std::localtime is safe here.
        std::tm local = *std::localtime(&now);
        local.tm_hour = hours;
        local.tm_min = minutes;
        local.tm_sec = seconds;
        local.tm_isdst = -1;
        scripted_now = std::mktime(&local);
        return std::make_unique<LocalClock>(ScriptedNow);
    }
};

}  // namespace

namespace testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LocalClock, ClockContract, LocalClockKind);
}  // namespace testing

namespace {

// Zones named by TZ, as the POSIX C library reads them. Windows' C runtime knows no such names
// and reads its zone once; the Windows program takes the system's local time instead, whose
// clock keeps the same contract in the window's own tests.
#if !defined(_WIN32)

// A moment of 9 May 2026, in UTC.
std::time_t At(int hours, int minutes, int seconds) {
    using namespace std::chrono;
    return system_clock::to_time_t(sys_days{2026y / May / 9} + std::chrono::hours{hours} +
                                   std::chrono::minutes{minutes} + std::chrono::seconds{seconds});
}

void SetTz(const char* tz) {
    if (tz) {
        setenv("TZ", tz, 1);
    } else {
        unsetenv("TZ");
    }
}

// Changes TZ as a test goes, as a system would change its zone; puts the old one back after.
class ZoneChanges {
  public:
    ZoneChanges() {
        if (const char* tz = std::getenv("TZ")) {
            saved_ = tz;
        }
    }
    ~ZoneChanges() {
        SetTz(saved_ ? saved_->c_str() : nullptr);
        tzset();
    }
    ZoneChanges(const ZoneChanges&) = delete;
    ZoneChanges& operator=(const ZoneChanges&) = delete;

  private:
    std::optional<std::string> saved_;
};

struct ZoneChange {
    const char* from;
    const char* to;
    const char* before;  // at 10:00:30 UTC, in the first zone
    const char* after;   // at 10:01:00 UTC, the next minute, in the second
};

void PrintTo(const ZoneChange& c, std::ostream* out) {
    *out << c.from << " to " << c.to;
}

class LocalClockZone : public ::testing::TestWithParam<ZoneChange> {};

TEST_P(LocalClockZone, FollowsAZoneChangedWhileItRunsFromTheNextMinuteOn) {
    const ZoneChange& c = GetParam();
    const ZoneChanges zone;
    SetTz(c.from);
    const LocalClock clock(ScriptedNow);
    scripted_now = At(10, 0, 30);
    EXPECT_EQ(FormatTime(clock.TimeOfDayNow(), kWithSeconds), c.before);

    SetTz(c.to);
    scripted_now = At(10, 1, 0);
    EXPECT_EQ(FormatTime(clock.TimeOfDayNow(), kWithSeconds), c.after);
    scripted_now = At(10, 1, 59);
    EXPECT_EQ(FormatTime(clock.TimeOfDayNow(), kHourMinute), std::string(c.after).substr(0, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalClockZone,
    ::testing::Values(ZoneChange{"UTC", "Asia/Tokyo", "10:00:30", "19:01:00"},
                      ZoneChange{"Asia/Tokyo", "America/New_York", "19:00:30", "06:01:00"},
                      ZoneChange{"Europe/London", "Asia/Kathmandu", "11:00:30", "15:46:00"},
                      ZoneChange{"Asia/Kolkata", "UTC", "15:30:30", "10:01:00"}));

TEST(LocalClock, AnAlarmArmedBeforeTheZoneChangesComesAtItsMinuteInTheNewZone) {
    const ZoneChanges zone;
    SetTz("UTC");
    const LocalClock clock(ScriptedNow);
    testing::RecordingView view;
    Alarm alarm(view, clock);
    view.pesan = "Rapat";
    view.waktu = "19:01";
    alarm.Start();
    ASSERT_TRUE(view.timer_running);
    scripted_now = At(10, 0, 30);
    alarm.Tick();

    SetTz("Asia/Tokyo");
    std::optional<std::time_t> announced_at;
    view.while_box_open = [&] { announced_at = scripted_now; };
    for (++scripted_now; view.timer_running && scripted_now < At(10, 2, 0); ++scripted_now) {
        alarm.Tick();
    }
    EXPECT_EQ(announced_at, At(10, 1, 0)) << "at 19:01 Tokyo, not at 19:01 UTC";
    EXPECT_EQ(view.calls.back(), "show");
}

#endif

#if defined(__linux__)

// The clock's readings at 10:00:30 and 10:01:30 UTC while the system's zone file changes from
// New York to Tokyo between them, as `timedatectl set-timezone` changes it, with TZ as given.
// Taken in a child process with a mount namespace of its own, so that nothing else sees the
// change; nothing where the system allows none (not root, or a container without the right).
std::optional<std::string> ReadingsAcrossAZoneFileChange(const char* tz) {
    constexpr int kCannotChangeTheZone = 77;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const auto zone_file = [](const char* zone) {
            const std::string source = std::string("/usr/share/zoneinfo/") + zone;
            return mount(source.c_str(), "/etc/localtime", nullptr, MS_BIND, nullptr) == 0;
        };
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !zone_file("America/New_York")) {
            _exit(kCannotChangeTheZone);
        }
        SetTz(tz);
        const LocalClock clock(ScriptedNow);
        scripted_now = At(10, 0, 30);
        std::string readings = FormatTime(clock.TimeOfDayNow(), kWithSeconds);
        if (!zone_file("Asia/Tokyo")) {
            _exit(kCannotChangeTheZone);
        }
        scripted_now = At(10, 1, 30);
        readings += " " + FormatTime(clock.TimeOfDayNow(), kWithSeconds);
        const bool written = write(pipe_ends[1], readings.data(), readings.size()) ==
                             static_cast<ssize_t>(readings.size());
        _exit(written ? 0 : 1);
    }
    close(pipe_ends[1]);
    std::string readings;
    char buffer[64];
    for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        readings.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return "no child process";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotChangeTheZone) {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child process failed with status " + std::to_string(status);
    }
    return readings;
}

TEST(LocalClock, FollowsTheSystemZoneFileWithTzUnsetAndKeepsAZoneThatTzNames) {
    const std::optional<std::string> unset = ReadingsAcrossAZoneFileChange(nullptr);
    if (!unset) {
        GTEST_SKIP() << "changing the zone file in a mount namespace needs root";
    }
    EXPECT_EQ(*unset, "06:00:30 19:01:30");
    EXPECT_EQ(ReadingsAcrossAZoneFileChange("Asia/Kolkata"), std::string("15:30:30 15:31:30"));
}

#endif

}  // namespace
}  // namespace pesan
