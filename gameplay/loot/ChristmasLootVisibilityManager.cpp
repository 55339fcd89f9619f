#include "gameplay/loot/ChristmasLootVisibilityManager.h"

#include "economy/CoreDataShop.h"
#include "economy/events/SpecialEventItem.h"
#include "economy/loot/SpecialLoot.h"

namespace DH {

void ChristmasLootVisibilityManager::Awake() {
  const std::shared_ptr<SpecialEventItem>& xmas = CoreDataShop::Xmas2016EventItem();
  if (xmas && xmas->Loot) {
    xmas->Loot->UpdateSpecialLoot();  // today's record: a new day starts with nothing found
    VisibleCount = xmas->Loot->SpecialLootNeeded();
  }
  VisibilityManager::Awake();
}

}  // namespace DH
