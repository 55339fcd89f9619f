#include "core/time/AlarmListner.h"

#include "core/profile/PrefsPresets.h"
#include "core/time/GlobalTimeCounter.h"
#include "progression/modes/ChallengeData.h"
#include "platform/prefs.h"

namespace DH {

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
  ChallengeData::setTodayLiveBoughtCount(0);
}

}  // namespace DH
