#pragma once
// The part templates of the driving rover: one factory per kind that builds the part's bodies,
// colliders, wheel joints and its physics components with the kind's values.
#include "economy/CoreDataShop.h"
#include "platform/engine.h"
#include "vehicle/physics/RoverParts.h"

namespace DH::CarElement {

struct RoverPartTemplates {
  // Colliders stand a little inside their cell so diagonal neighbours never touch.
  static constexpr float kColliderSize = 2.4f;
  // The kinds that have a template here.
  static const std::vector<CoreDataShop::PartType>& Kinds();
  static Engine::Template Make(CoreDataShop::PartType type);
  // Files every kind of Kinds() in the registry.
  static void FillRegistry(PartManager& partManager);
};

}  // namespace DH::CarElement
