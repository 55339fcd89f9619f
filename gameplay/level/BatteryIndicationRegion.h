#pragma once
// A pick-up region that lights up while the cabin is near it.
#include "platform/engine.h"

namespace DH {

class BatteryIndicationRegion : public Engine::Component {
 public:
  Engine::Event<bool> RegionTriggered;
  void CustomTriggerEnter() { RegionTriggered.Raise(true); }
  void CustomTriggerExit() { RegionTriggered.Raise(false); }
};

}  // namespace DH
