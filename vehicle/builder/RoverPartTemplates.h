#pragma once
// The driving copies of the parts: each kind's content object (picture, records, debris) equipped
// with its bodies, colliders, wheel joints and its physics components.
#include "economy/CoreDataShop.h"
#include "platform/engine.h"
#include "vehicle/physics/RoverParts.h"

namespace DH {
struct PartKindData;
}

namespace DH::CarElement {

struct RoverPartTemplates {
  // Colliders stand a little inside their cell so diagonal neighbours never touch.
  static constexpr float kColliderSize = 2.4f;
  static constexpr float kWheelRadius = 1.0f;
  // Where a wheel hangs under its cell's centre.
  static constexpr float kWheelDrop = -0.6f;

  // A driving copy of the kind; empty for a kind the part table lacks.
  static Engine::Template Make(CoreDataShop::PartType type);
  // Adds the physics to a freshly built part object of the kind.
  static void Equip(Part& part, const PartKindData& kind);
};

}  // namespace DH::CarElement
