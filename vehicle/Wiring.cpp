#include "vehicle/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "economy/CatalogueHooks.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/profile/PartsProfileArea.h"

namespace DH {

void WireVehicle() {
  // The catalogue prices a part by the copies owned and rates its properties at its level.
  CatalogueHooks::RegisterPartInventory(
      "vehicle", {[](PartType type) { return GamePartData::UserParts().count(type) != 0; },
                  [](PartType type) { return GamePartData::GetCountOfPart(type); },
                  [](PartType type) { return GamePartData::GetPartLevel(type); },
                  [](PartType type) { GamePartData::AddNewPart(type); }});
  // The part inventory is the vehicle's profile area.
  ProfileAreas::Register(ProfileAreaPlace::Parts, "vehicle", std::make_shared<PartsArea>());
}

}  // namespace DH
