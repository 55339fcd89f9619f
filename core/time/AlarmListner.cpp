#include "core/time/AlarmListner.h"

#include "core/profile/PrefsPresets.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/prefs.h"
#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<std::string, std::function<void()>>& NewDaySteps() {
  static Engine::Registry<std::string, std::function<void()>> table("new-day step");
  return table;
}
}  // namespace

bool AlarmListner::RegisterNewDayStep(const std::string& name, const std::string& owner, std::function<void()> step) {
  return NewDaySteps().Add(name, owner, std::move(step));
}

void AlarmListner::Start() {
  // Heard from the first frame until the relay is destroyed.
  ForLife(GlobalTimeCounter::AlarmActivate().Subscribe([this](const std::string& id) { AlarmActivate(id); }));
  ForLife(GlobalTimeCounter::NewDayHasCome().Subscribe([this] { NewDay(); }));
  CheckAlarms().Raise();
}
void AlarmListner::AlarmActivate(const std::string& alarmID) {
  OnAlarmAction().Raise(alarmID);
  // The starter-pack offer ends with its alarm.
  if (alarmID == PrefsPresets::StarterPackAlarm) Engine::Prefs::SetInt(PrefsPresets::StarterPackComplete, 1);
}

void AlarmListner::NewDay() {
  NewDayHasCome().Raise();
  for (const auto& [name, entry] : NewDaySteps())
    if (entry.value) entry.value();
}

}  // namespace DH
