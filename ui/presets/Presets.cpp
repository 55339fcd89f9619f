#include "ui/presets/Presets.h"

#include <algorithm>
#include <cmath>

namespace DH {

float TimerPresets::RestartNewDailyTime() {
  Engine::DateTime target = Engine::DateTime::Now().AddDays(1).AddHours(1).Date();
  return static_cast<float>(std::fabs((target - Engine::DateTime::Now()).TotalSeconds()));
}

Engine::DateTime TimerPresets::TimeToGiveSpin(Engine::DateTime prevTime) {
  // A configuration without any spin hour leaves the list empty: fall back to the built-in hour
  // rather than having no next spin at all.
  if (SpinsTimes().empty()) SpinsTimes().push_back(Engine::DateTime(2000, 1, 1, 5, 0, 0, 0, Engine::DateTimeKind::Local));
  std::stable_sort(SpinsTimes().begin(), SpinsTimes().end());
  auto at = [](Engine::DateTime day, const Engine::DateTime& time) {
    return Engine::DateTime(day.Year(), day.Month(), day.Day(), time.Hour(), time.Minute(), time.Second(), 0,
                            Engine::DateTimeKind::Local);
  };
  Engine::DateTime today = Engine::DateTime::Today();
  if (today > prevTime) return at(today, SpinsTimes().front());
  for (const auto& t : SpinsTimes()) {
    if (t.TimeOfDay() > prevTime.TimeOfDay()) return at(prevTime, t);
  }
  return at(prevTime.AddDays(1), SpinsTimes().front());
}

}  // namespace DH
