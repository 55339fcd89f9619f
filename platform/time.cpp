/*
 * Supplies the device clock, a clock driven by frame time and the holder of the clock in force.
 * The frame clock takes only its zone data from the device. One mutex guards both the lookup and
 * the replacement of the current clock.
 */
#include "platform/time.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace Engine {

std::int64_t SystemClock::UtcTicks() const {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 give ticks: one second is 1,000,000,000 / 100 = 10,000,000.
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}
std::int64_t SystemClock::LocalOffsetSeconds(std::int64_t utcTicks) const {
  std::time_t t = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}
std::string SystemClock::ZoneName() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_zone ? tm.tm_zone : "UTC";
}

FrameClock::FrameClock(std::int64_t startUtcTicks) : start_(startUtcTicks) {}
std::int64_t FrameClock::UtcTicks() const {
  // At 1.5 seconds of loop time this adds 15,000,000 ticks to the start.
  return start_ + static_cast<std::int64_t>(Time::realtimeSinceStartup() * kTicksPerSecond);
}
std::int64_t FrameClock::LocalOffsetSeconds(std::int64_t utcTicks) const {
  return SystemClock().LocalOffsetSeconds(utcTicks);
}
std::string FrameClock::ZoneName() const { return SystemClock().ZoneName(); }

namespace {
std::mutex g_clockMutex;
std::shared_ptr<WallClock>& CurrentClock() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemClock>();
  return clock;
}
}  // namespace

const WallClock& Clocks::Get() {
  std::lock_guard<std::mutex> l(g_clockMutex);
  return *CurrentClock();
}
void Clocks::Set(std::shared_ptr<WallClock> clock) {
  std::lock_guard<std::mutex> l(g_clockMutex);
  // Null selects a new SystemClock, so Get always has a clock to dereference.
  CurrentClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}
void Clocks::Reset() { Set(nullptr); }

}  // namespace Engine
