#pragma once
// Frame time and the wall clocks. Every clock the game reads comes from here, so a test can set
// the date, the time zone and the frame time.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Runtime;

// Frame time of the running loop. Inside a fixed step, deltaTime reads as the fixed step.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  // Seconds of real time since the start; in the headless loop it advances by the fixed frame time.
  static double realtimeSinceStartup();
  static double time();          // scaled seconds since the start
  static double unscaledTime();  // unscaled seconds since the start
  static double fixedTime();
  static std::int64_t frameCount();
  static bool inFixedTimeStep();
  // The frame-rate target the game asks for (the window loop honours it; headless ignores it).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // The largest frame time the loop takes in one frame, so a stall does not explode physics.
  static constexpr float maximumDeltaTime = 1.f / 3.f;
};

// Ticks are 100-nanosecond units since 0001-01-01 00:00 (UTC for UtcTicks).
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t UtcTicks() const = 0;
  // Offset of local time from UTC at that moment, in seconds (east positive).
  virtual std::int64_t LocalOffsetSeconds(std::int64_t utcTicks) const = 0;
  virtual std::string ZoneName() const = 0;
};

// The device clock and the zone of the TZ environment / system settings.
class SystemClock : public WallClock {
 public:
  std::int64_t UtcTicks() const override;
  std::int64_t LocalOffsetSeconds(std::int64_t utcTicks) const override;
  std::string ZoneName() const override;
};

// A clock that only moves when told to: tests and deterministic runs.
class ManualClock : public WallClock {
 public:
  explicit ManualClock(std::int64_t utcTicks = kUnixEpochTicks + 1'767'225'600LL * kTicksPerSecond,
                       std::int64_t offsetSeconds = 0, std::string zone = "UTC")
      : ticks_(utcTicks), offset_(offsetSeconds), zone_(std::move(zone)) {}
  std::int64_t UtcTicks() const override { return ticks_; }
  std::int64_t LocalOffsetSeconds(std::int64_t) const override { return offset_; }
  std::string ZoneName() const override { return zone_; }
  void SetUtcTicks(std::int64_t t) { ticks_ = t; }
  void AdvanceSeconds(double s) { ticks_ += static_cast<std::int64_t>(s * kTicksPerSecond); }
  void SetOffsetSeconds(std::int64_t o) { offset_ = o; }

 private:
  std::int64_t ticks_;
  std::int64_t offset_;
  std::string zone_;
};

// A clock that starts at the device time and then follows the frame loop's real time, so a
// headless run with a fixed frame time sees the same clock every time.
class FrameClock : public WallClock {
 public:
  explicit FrameClock(std::int64_t startUtcTicks);
  std::int64_t UtcTicks() const override;
  std::int64_t LocalOffsetSeconds(std::int64_t utcTicks) const override;
  std::string ZoneName() const override;

 private:
  std::int64_t start_;
};

class Clocks {
 public:
  static const WallClock& Get();
  static void Set(std::shared_ptr<WallClock> clock);
  static void Reset();  // back to the system clock
  static std::int64_t UtcNowTicks() { return Get().UtcTicks(); }
  static std::int64_t LocalNowTicks() {
    auto t = Get().UtcTicks();
    return t + Get().LocalOffsetSeconds(t) * kTicksPerSecond;
  }
};

}  // namespace Engine
