#include "core/time/AlarmListner.h"

#include "core/profile/PrefsPresets.h"
#include "core/time/GlobalTimeCounter.h"
#include "progression/modes/ChallengeData.h"
#include "platform/prefs.h"

namespace DH {

void AlarmListner::Start() {
  alarmHandler_ = GlobalTimeCounter::AlarmActivate().Add([this](const std::string& id) { AlarmActivate(id); });
  newDayHandler_ = GlobalTimeCounter::NewDayHasCome().Add([this] { NewDay(); });
  CheckAlarms().Raise();
}

void AlarmListner::OnDestroy() {
  if (alarmHandler_) GlobalTimeCounter::AlarmActivate().Remove(alarmHandler_);
  if (newDayHandler_) GlobalTimeCounter::NewDayHasCome().Remove(newDayHandler_);
  alarmHandler_ = newDayHandler_ = 0;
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
