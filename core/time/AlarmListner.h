#pragma once
// Relays the time service's fired alarms and new days to the challenge data, which listens here
// rather than on the service itself.
#include <string>

#include "platform/engine.h"

namespace DH {

class AlarmListner : public Engine::Component {
 public:
  static inline Engine::Event<const std::string&> OnAlarmAction;
  static inline Engine::Event<> NewDayHasCome;
  // Each challenge checks its alarms when a relay starts.
  static inline Engine::Event<> CheckAlarms;

 protected:
  void Start() override;

 private:
  void AlarmActivate(const std::string& alarmID);
  void NewDay();
};

}  // namespace DH
