#pragma once
// The driving copies of the parts: each kind's content object (picture, records, debris) equipped
// with its bodies, colliders, wheel joints and its physics components.
#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "vehicle/physics/RoverParts.h"

namespace DH {
struct PartKindData;
}

namespace DH::CarElement {

struct RoverPartTemplates {
  // A driving copy of the kind; empty for a kind the part table lacks.
  static Engine::Template Make(CoreDataShop::PartType type);
  // Adds the physics to a freshly built part object of the kind.
  static void Equip(Part& part, const PartKindData& kind);
  // Whether the kind's part carries the ordinary wheel physics (PartSPhWheel); big-foot wheels,
  // tracks and generators carry physics of their own.
  static bool CarriesWheelPhysics(CoreDataShop::PartType type);
};

}  // namespace DH::CarElement
