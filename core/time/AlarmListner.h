#pragma once
// Relays the time service's fired alarms and new days to the challenge data, which listens here
// rather than on the service itself.
#include <functional>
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

  // What a new day resets after the listeners of NewDayHasCome have heard it (today's purchases of
  // challenge attempts): its owner registers it at start, so that the relay needs no challenge
  // data. Steps run in name order; a name taken twice is refused, with an error line.
  static bool RegisterNewDayStep(const std::string& name, const std::string& owner, std::function<void()> step);

 protected:
  void Start() override;

 private:
  void AlarmActivate(const std::string& alarmID);
  void NewDay();
};

}  // namespace DH
