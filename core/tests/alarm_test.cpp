/*
 * Drives the real Alarm without a window or a running timer: a ScriptedClock supplies the time and
 * a RecordingView holds the field texts and logs the calls made on it. Arm fills the fields and
 * runs Start, then TickFor moves the clock and calls Tick by hand, so hours pass in a short loop.
 * Tests mostly compare whole call sequences, which makes a missing, extra or reordered call a
 * failure.
 */
#include "core/alarm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/testing/scripted_clock.h"
#include "core/tests/recording_view.h"

namespace pesan {
namespace {

using std::chrono::milliseconds;
using Calls = std::vector<std::string>;

// The calls Start makes when it accepts both fields, in its order; the timer starts last, when the
// message and time are already stored.
const Calls kArming = {"hide", "disable TxtPesan", "disable TxtWaktu", "start Timer1"};

class AlarmTest : public ::testing::Test {
  protected:
    // Ticks as a running Timer1 would, until the first call the tick makes or the limit.
    Calls TickFor(milliseconds limit, milliseconds step = milliseconds{kTimerIntervalMs}) {
        view.calls.clear();
        // The clock moves before each tick, so the starting reading itself is never ticked. Tick
        // calls the view only when it announces, so a non-empty log ends the loop with the clock
        // still at the announcing moment; an empty result means the limit ran out.
        for (milliseconds passed{0}; passed < limit && view.calls.empty(); passed += step) {
            clock.Advance(step);
            alarm.Tick();
        }
        return view.calls;
    }

    // Clears the log before Start, so earlier calls such as Prefill's don't count. A failed ASSERT
    // here returns from Arm only; the calling test goes on.
    void Arm(std::string message, std::string time) {
        view.pesan = std::move(message);
        view.waktu = std::move(time);
        view.calls.clear();
        alarm.Start();
        ASSERT_EQ(view.calls, kArming);
    }

    // The alarm keeps references to the clock and the view, so both must be declared before it.
    testing::ScriptedClock clock{14, 37, 12};
    testing::RecordingView view;
    Alarm alarm{view, clock};
};

TEST_F(AlarmTest, PrefillShowsTheStartingMinuteAndStartsNoTimer) {
    alarm.Prefill();
    // Timer1 stays stopped until the first arming: a tick now would find the armed time 0
    // and announce an empty message at midnight.
    EXPECT_EQ(view.calls, Calls{"set TxtWaktu 14:37"});
    EXPECT_EQ(view.pesan, "");
    EXPECT_EQ(alarm.ArmedMessage(), "");
    EXPECT_EQ(alarm.ArmedTime(), 0.0);
    EXPECT_EQ(alarm.StartTime(), 0.0);
}

TEST_F(AlarmTest, RoadOfOneAlarm) {
    alarm.Prefill();
    Arm("Rapat jam tiga", "14:45");
    EXPECT_EQ(alarm.ArmedMessage(), "Rapat jam tiga");
    EXPECT_EQ(alarm.ArmedTime(), TimeOfDay(14, 45));

    // Ten seconds early: at 50 ms a step, the 200th tick is the first to read 14:45.
    clock.Set(14, 44, 50);
    const Calls announced = TickFor(std::chrono::minutes{1});
    EXPECT_EQ(announced,
              (Calls{"stop Timer1", "information box Announcement: Rapat jam tiga", "show"}));
    EXPECT_EQ(clock.TimeOfDayNow(), TimeOfDay(14, 45, 0));
    EXPECT_EQ(alarm.StartTime(), TimeOfDay(14, 45));
    EXPECT_EQ(view.pesan, "Rapat jam tiga") << "the fields keep the armed texts";
    EXPECT_EQ(view.waktu, "14:45");
}

struct Refusal {
    const char* pesan;
    const char* waktu;
    const char* box;
    const char* focus;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
void PrintTo(const Refusal& r, std::ostream* out) {
    *out << '"' << r.pesan << "\", \"" << r.waktu << '"';
}

class AlarmRefusal : public AlarmTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AlarmRefusal, ShowsTheInfoBoxThenFocusesTheFieldAndChangesNothing) {
    view.pesan = GetParam().pesan;
    view.waktu = GetParam().waktu;
    alarm.Start();
    EXPECT_EQ(view.calls, (Calls{std::string("critical box Info: ") + GetParam().box,
                                 std::string("focus ") + GetParam().focus}));
    EXPECT_EQ(alarm.ArmedMessage(), "");
    EXPECT_EQ(alarm.ArmedTime(), 0.0);
}

// The message is checked first: with both fields empty, only its prompt appears. 14:45:30 is
// refused because the clock's minute, which carries no seconds, could never equal it.
INSTANTIATE_TEST_SUITE_P(
    EmptyAndUnusableFields, AlarmRefusal,
    ::testing::Values(Refusal{"", "", "Tulis Pesan Alarm Anda", "TxtPesan"},
                      Refusal{"", "14:45", "Tulis Pesan Alarm Anda", "TxtPesan"},
                      Refusal{"Rapat", "", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "   ", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "jam tiga", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "25:00", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "14:45:30", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "2026-12-22 14:45", "Isi Waktu pesan", "TxtWaktu"},
                      Refusal{"Rapat", "31/12/1899 14:45", "Isi Waktu pesan", "TxtWaktu"}));

// A text the clock's minute can equal arms, whatever else it spells: whole seconds of zero, or
// the date of day 0 (30 December 1899), which every time of day the clock reads is on.
class AlarmArmedAt : public AlarmTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AlarmArmedAt, ArmsAndAnnouncesAt1445) {
    Arm("Rapat", GetParam());
    EXPECT_EQ(alarm.ArmedTime(), TimeOfDay(14, 45));
    clock.Set(14, 44, 59);
    EXPECT_EQ(TickFor(std::chrono::seconds{2}),
              (Calls{"stop Timer1", "information box Announcement: Rapat", "show"}));
    EXPECT_EQ(clock.TimeOfDayNow(), TimeOfDay(14, 45));
}

INSTANTIATE_TEST_SUITE_P(WholeMinutesOfDayZero, AlarmArmedAt,
                         ::testing::Values("14:45:00", "1899-12-30 14:45", "30/12/1899 2:45 pm",
                                           "1899-12-30T14:45:00"));

TEST_F(AlarmTest, AnnouncesExactlyOncePerArmingAndReArmsTheSameAlarm) {
    Arm("Minum obat", "14:38");
    clock.Set(14, 38, 0);
    int announcements = 0;
    view.while_box_open = [&] {
        // The box's own loop would run Timer1's ticks, were it still running.
        EXPECT_FALSE(view.timer_running);
    };
    // 1200 ticks, from 14:38:00 to 14:38:59.95, all inside the armed minute, so each one could
    // announce again.
    for (int tick = 0; tick < 60'000 / kTimerIntervalMs; ++tick) {
        view.calls.clear();
        // Plays Timer1's part: a stopped timer gives no ticks. Tick itself keeps the armed time
        // and would announce again if called.
        if (view.timer_running) {
            alarm.Tick();
        }
        for (const std::string& call : view.calls) {
            announcements += call.starts_with("information box");
        }
        clock.Advance(milliseconds{kTimerIntervalMs});
    }
    EXPECT_EQ(announcements, 1);

    // Announced: the fields still hold their texts, so Start arms the same alarm again and,
    // still within that minute, the first tick announces it.
    clock.Set(14, 38, 40);
    view.calls.clear();
    alarm.Start();
    EXPECT_EQ(view.calls, kArming);
    EXPECT_EQ(TickFor(milliseconds{kTimerIntervalMs}),
              (Calls{"stop Timer1", "information box Announcement: Minum obat", "show"}));
}

TEST_F(AlarmTest, ArmedWithThePrefilledMinuteAnnouncesAtTheFirstTick) {
    alarm.Prefill();
    Arm("Sekarang", view.waktu);
    // The first tick reads 14:37:12, still the prefilled minute; the three calls are stop, box and
    // show.
    EXPECT_EQ(TickFor(milliseconds{kTimerIntervalMs}).size(), 3u);
}

TEST_F(AlarmTest, ATimeThatHasPassedTodayIsAnnouncedAtThatMinuteTomorrow) {
    Arm("Besok pagi", "7:05");
    using namespace std::chrono_literals;
    // 9 h 22 min 48 s to midnight plus 7 h 5 min gives 16:27:48. The first run ends at 07:04:59
    // without a call, and one more second brings the announcement.
    const auto until_tomorrow_7_05 = 24h - (14h + 37min + 12s) + (7h + 5min);
    EXPECT_EQ(TickFor(until_tomorrow_7_05 - std::chrono::seconds{1}, std::chrono::seconds{1}),
              Calls{});
    EXPECT_EQ(TickFor(std::chrono::seconds{1}, std::chrono::seconds{1}).size(), 3u);
    EXPECT_EQ(clock.TimeOfDayNow(), TimeOfDay(7, 5));
}

TEST_F(AlarmTest, AMinuteWithoutTicksIsMissedUntilTheNextDay) {
    Arm("Tidur", "14:40");
    clock.Set(14, 41, 0);  // the machine slept through 14:40
    // 14:41 plus 23 h 58 min is 14:39 the next day, one minute short of the armed time.
    EXPECT_EQ(TickFor(std::chrono::hours{23} + std::chrono::minutes{58}, std::chrono::seconds{1}),
              Calls{});
    EXPECT_EQ(FormatTime(clock.TimeOfDayNow(), kHourMinute), "14:39");
    EXPECT_EQ(TickFor(std::chrono::minutes{2}, std::chrono::seconds{1}).size(), 3u);
}

TEST_F(AlarmTest, AMessageIsAnnouncedByteForByte) {
    const std::string huge(1 << 20, 'x');
    // The message of three spaces arms too, since Start refuses only an empty text.
    for (const std::string& message :
         {std::string("   "),
          std::string("Rapat \xF0\x9F\x93\x85 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D e\xCC\x81"),
          std::string("<b>x</b> <img src=x>"), std::string("%s%n%d {0}"), std::string("a\tb"),
          huge}) {
        // Each round goes back to 09:00:00, so the first tick falls in the armed minute.
        clock.Set(9, 0, 0);
        view.while_box_open = nullptr;
        Arm(message, "09:00");
        EXPECT_EQ(alarm.ArmedMessage(), message);
        const Calls announced = TickFor(milliseconds{kTimerIntervalMs});
        ASSERT_EQ(announced.size(), 3u);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print the message of 1,048,576
        // characters.
        EXPECT_TRUE(announced[1] == "information box Announcement: " + message);
    }
}

}  // namespace
}  // namespace pesan
