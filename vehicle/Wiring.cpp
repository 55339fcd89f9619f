#include "vehicle/Wiring.h"

#include "economy/CatalogueHooks.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/VehicleConfiguration.h"

namespace DH {

void WireVehicle() {
  // The catalogue prices a part by the copies owned and rates its properties at its level.
  CatalogueHooks::RegisterPartInventory(
      "vehicle", {[](PartType type) { return GamePartData::UserParts().count(type) != 0; },
                  [](PartType type) { return GamePartData::GetCountOfPart(type); },
                  [](PartType type) { return GamePartData::GetPartLevel(type); }});
  RegisterVehicleConfiguration();
}

}  // namespace DH
