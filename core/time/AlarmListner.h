#pragma once
// Relays the time service's fired alarms and new days to the challenge data, which listens here
// rather than on the service itself.
#include <string>

#include "platform/context.h"
#include "platform/object.h"

namespace DH {

class AlarmListner : public Engine::Component {
 public:
  struct Live {
    Engine::Event<const std::string&> OnAlarmAction;
    Engine::Event<> NewDayHasCome;
    Engine::Event<> CheckAlarms;
  };
  static Engine::Event<const std::string&>& OnAlarmAction() { return Ctx<Live>().OnAlarmAction; }
  static Engine::Event<>& NewDayHasCome() { return Ctx<Live>().NewDayHasCome; }
  // Each challenge checks its alarms when a relay starts.
  static Engine::Event<>& CheckAlarms() { return Ctx<Live>().CheckAlarms; }

 protected:
  void Start() override;

 private:
  void AlarmActivate(const std::string& alarmID);
  void NewDay();
};

}  // namespace DH
