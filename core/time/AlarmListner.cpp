#include "core/time/AlarmListner.h"

#include "core/time/GlobalTimeCounter.h"
#include "platform/prefs.h"

namespace DH {

void AlarmListner::Start() {
  alarmHandler_ = GlobalTimeCounter::AlarmActivate.Add([this](const std::string& id) { AlarmActivate(id); });
  newDayHandler_ = GlobalTimeCounter::NewDayHasCome.Add([this] { NewDay(); });
  CheckAlarms.Raise();
}

void AlarmListner::OnDestroy() {
  if (alarmHandler_) GlobalTimeCounter::AlarmActivate.Remove(alarmHandler_);
  if (newDayHandler_) GlobalTimeCounter::NewDayHasCome.Remove(newDayHandler_);
  alarmHandler_ = newDayHandler_ = 0;
}

void AlarmListner::AlarmActivate(const std::string& alarmID) {
  OnAlarmAction.Raise(alarmID);
  // The starter-pack offer ends with its alarm.
  if (alarmID == "starterPackAlarm") Engine::Prefs::SetInt("StarterPackComplete", 1);
}

void AlarmListner::NewDay() {
  NewDayHasCome.Raise();
  // The count of attempts bought today starts again at 0 here once the challenge data keeps it.
}

}  // namespace DH
