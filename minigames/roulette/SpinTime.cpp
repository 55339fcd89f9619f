/*
 * Counts the free spins that have come due on a daily schedule since the last stamp, and finds the
 * next due moment. SaveSpinTime stores the device time and its distance from network time; later
 * checks add that distance to fresh network time, so a device clock changed since then does not
 * move the result. The calls share SpinClock, which caches the stamp and the next moment found by
 * the latest count.
 */
#include "minigames/roulette/SpinTime.h"

#include "platform/context.h"
#include "core/time/NTP.h"
#include "minigames/roulette/Sectors.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "ui/presets/Presets.h"

namespace DH::MiniGame {

namespace {

struct SpinClock {
  bool needLoadPrevSpinTime = true;
  Engine::DateTime prevFreeSpinTime;
  Engine::TimeSpan prevFreeSpinTimeOffset;
  std::optional<Engine::DateTime> nextSpinTime;
};
SpinClock& Clock() { return Ctx<SpinClock>(); }

Engine::DateTime NetworkNow() { return Engine::DateTime(NTP::DateNowTicks()); }

}  // namespace

bool SpinTime::loadPrevSpinTime() {
  // An unreadable time means no stamp; an unreadable offset alone counts as zero.
  auto prev = Engine::DateTime::Parse(Engine::Prefs::GetString("PrevTimeSpin", ""));
  if (!prev) return false;
  Clock().prevFreeSpinTime = *prev;
  Clock().prevFreeSpinTimeOffset =
      Engine::TimeSpan::Parse(Engine::Prefs::GetString("PrevTimeOffsetSpin", "")).value_or(Engine::TimeSpan::Zero());
  return true;
}

std::optional<Engine::DateTime> SpinTime::PrevFreeSpinTime() {
  SpinClock& c = Clock();
  // The flag drops only after a successful read, so until a stamp exists each call tries again.
  if (c.needLoadPrevSpinTime) {
    if (!loadPrevSpinTime()) return std::nullopt;
    c.needLoadPrevSpinTime = false;
  }
  return c.prevFreeSpinTime;
}

Engine::TimeSpan SpinTime::PrevFreeSpinTimeOffset() {
  SpinClock& c = Clock();
  if (c.needLoadPrevSpinTime && loadPrevSpinTime()) c.needLoadPrevSpinTime = false;
  return c.prevFreeSpinTimeOffset;
}

void SpinTime::SaveSpinTime() {
  const Engine::DateTime n = NetworkNow();
  // Network 10:00 and device 13:00 give an offset of +3 hours and store 13:00; at network 12:00
  // the checks work with 15:00.
  const Engine::TimeSpan offset = Engine::DateTime::Now() - n;
  SpinClock& c = Clock();
  c.prevFreeSpinTime = n + offset;
  c.prevFreeSpinTimeOffset = offset;
  Engine::Prefs::SetString("PrevTimeSpin", c.prevFreeSpinTime.ToString());
  Engine::Prefs::SetString("PrevTimeOffsetSpin", offset.ToString());
}

// The schedule has to ascend by time of day. With 08:00 and 20:00, a stamp on Monday 09:00 and now
// Tuesday 10:00, it counts Monday 20:00 and Tuesday 08:00, and next is Tuesday 20:00. With a
// maximum of 2 it stops at the second and leaves next empty.
int SpinTime::countOfDataToGiveSpin(const std::vector<Engine::DateTime>& schedule, Engine::DateTime prevTime,
                                    Engine::DateTime nowTime, int maxCountOfSpins) {
  SpinClock& c = Clock();
  c.nextSpinTime.reset();
  int count = 0;
  std::string added;
  // An empty schedule has no moment to count.
  if (maxCountOfSpins > 0 && !schedule.empty()) {
    Engine::DateTime day = prevTime.Date();
    const int n = static_cast<int>(schedule.size());
    // Starts at the first time after the stamp; one equal to it counts as already used.
    int i = 0;
    while (i < n && !(schedule[i].TimeOfDay() > prevTime.TimeOfDay())) ++i;
    for (;;) {
      if (i == n) {
        day = day.AddDays(1);
        i = 0;
      }
      const Engine::DateTime t = day + schedule[i].TimeOfDay();
      // A moment equal to now is already due.
      if (nowTime < t) {
        c.nextSpinTime = t;
        break;
      }
      ++count;
      added += t.ToString();
      if (count == maxCountOfSpins) break;
      ++i;
    }
  }
  Engine::Log::Info("SpinTime.countOfDataToGiveSpin (92d434) : prevTime : " + prevTime.ToString() + ", nowTime : " +
                    nowTime.ToString() + ", maxCountOfSpins : " + std::to_string(maxCountOfSpins) +
                    ", countOfSpins : " + std::to_string(count) + "\n" +
                    (count == 0 ? std::string("spins weren't added") : "Spin were added in :\n" + added));
  return count;
}

std::optional<Engine::DateTime> SpinTime::nextSpinTime() { return Clock().nextSpinTime; }

int SpinTime::CountOfDateToGiveSpin() {
  // Without network time or a stamp the answer is 0, and the next moment keeps its old value.
  if (!NTP::IsOk()) return 0;
  auto prev = PrevFreeSpinTime();
  if (!prev) return 0;
  return countOfDataToGiveSpin(TimerPresets::SpinsTimes(), *prev, NetworkNow() + PrevFreeSpinTimeOffset(),
                               MiniGames::MaxCountOfSpins());
}

std::optional<Engine::DateTime> SpinTime::GetNextSpinTime() {
  auto prev = PrevFreeSpinTime();
  if (!prev) return std::nullopt;
  return GetNextSpinTime(*prev, PrevFreeSpinTimeOffset());
}

std::optional<Engine::DateTime> SpinTime::GetNextSpinTime(Engine::DateTime prevTime, Engine::TimeSpan offset) {
  if (!NTP::IsOk()) return std::nullopt;
  // Called for its side effect: the count is dropped and the moment it leaves in the clock is
  // returned, empty once the maximum is due.
  countOfDataToGiveSpin(TimerPresets::SpinsTimes(), prevTime, NetworkNow() + offset, MiniGames::MaxCountOfSpins());
  return Clock().nextSpinTime;
}

}  // namespace DH::MiniGame
