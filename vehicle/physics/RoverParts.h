#pragma once
// The part kinds, records, connector, registry and grid that the part physics and the builder use.
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/Connector.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartManager.h"
#include "vehicle/parts/PartSpecialProperties.h"

namespace DH {

// The catalogue category of a kind; false for a kind the catalogue lacks.
inline bool CatalogueCategory(CoreDataShop::PartType type, CoreDataShop::PartCategory& out) {
  auto it = CoreDataShop::AllParts().find(type);
  if (it == CoreDataShop::AllParts().end()) return false;
  out = it->second.Category;
  return true;
}

}  // namespace DH
