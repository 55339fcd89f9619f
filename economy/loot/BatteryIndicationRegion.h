#pragma once
// The region around a battery pickup in which the battery indicator points at it. Its box trigger
// lies on the pickup layer (12), where the cabin's trigger test looks for regions; the cabin tells
// the region when it enters and leaves it.
#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics2d.h"

namespace DH {

class BatteryIndicationRegion : public Engine::Component {
 public:
  Engine::Ref<Engine::BoxCollider2D> visibilityCollider;
  Engine::Event<bool> RegionTriggered;

  // Sizes the region (metres): it reaches X back from the battery, MaxY above and MinY below it.
  // Without a collider nothing happens.
  void GenerateVisibilityCollider(float indicationDistanceX, float indicationDistanceMaxY, float indicationDistanceMinY);
  void CustomTriggerEnter() { RegionTriggered.Raise(true); }
  void CustomTriggerExit() { RegionTriggered.Raise(false); }
};

}  // namespace DH
