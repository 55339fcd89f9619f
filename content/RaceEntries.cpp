/*
 * Registers two callbacks with the rover's hooks under the owner name "content"; both forward a
 * part type to RoverPartTemplates.
 */
#include "content/RaceEntries.h"

#include "content/parts/RoverPartTemplates.h"
#include "vehicle/RaceLink.h"

namespace DH {

void RegisterContentRaceEntries() {
  constexpr const char* kContentOwner = "content";
  RoverHooks::DrivingCopy().Register(kContentOwner, [](PartType type) { return CarElement::RoverPartTemplates::Make(type); });
  RoverHooks::CarriesWheelPhysics().Register(kContentOwner, [](PartType type) {
    return CarElement::RoverPartTemplates::CarriesWheelPhysics(type);
  });
}

}  // namespace DH
