#include "content/parts/BuiltInCatalogue.h"

#include <vector>

#include "content/parts/PartContent.h"
#include "economy/CoreDataShop.h"

namespace DH {

void FillBuiltInCatalogue() {
  if (!CoreDataShop::AllParts().empty()) return;
  // The built-in part catalogue comes from the part table; without it every kind is listed.
  PartContent::FillCatalogue();
  for (auto t : CoreDataShop::AllParts().empty() ? CoreDataShop::AllPartTypes() : std::vector<CoreDataShop::PartType>{}) {
    if (t == CoreDataShop::PartType::Locked || t == CoreDataShop::PartType::None) continue;
    CoreDataShop::AllParts()[t] = CoreDataShop::PartData{t, CoreDataShop::PartCategory::None, 10};
  }
}

}  // namespace DH
