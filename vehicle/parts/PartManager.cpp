/*
 * Files the scene's part templates by kind and answers lookups from that map. Awake runs loadData,
 * which must come before any lookup, since an unfiled kind gives null. The same pass enters the
 * kinds in GamePartData's category lists and owned counts.
 */
#include "vehicle/parts/PartManager.h"

#include <algorithm>

#include "economy/data/PartData.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

Part* PartManager::GetPartPref(CoreDataShop::PartType partType) const {
  auto it = allParts.find(partType);
  return it == allParts.end() ? nullptr : it->second.get();
}

PartProperties* PartManager::GetPartProperties(CoreDataShop::PartType partType) const {
  Part* p = GetPartPref(partType);
  return p ? &p->Properties() : nullptr;
}

float PartManager::UserCockpitMassLimit() const {
  auto active = CoreDataShop::ActiveEquipmentPack().find(CoreDataShop::EquipmentPackType::cockpit);
  if (active == CoreDataShop::ActiveEquipmentPack().end()) return 0;
  auto equip = CoreDataShop::AllEquipComplect().find(active->second);
  return equip == CoreDataShop::AllEquipComplect().end() || !equip->second ? 0.f : equip->second->MassLimit;
}

// Can run again: kinds already filed, list entries and counts are left as they are.
void PartManager::loadData() {
  for (Part* p : Engine::Live(parts)) {
    if (!p) continue;
    auto type = p->Info().Type();
    if (allParts.count(type)) continue;  // the first template of a kind wins
    allParts[type] = Engine::Ref(p);
    order_.push_back(type);
  }
  for (auto type : order_) {
    // The cabin can be looked up as a template but gets no category entry and no count here.
    if (type == CoreDataShop::PartType::cabin) continue;
    if (const CoreDataShop::PartData* data = CoreDataShop::FindPart(type)) {
      auto& list = GamePartData::AllParts()[data->Category];
      if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
    }
    // Only a missing count is set to 0, so counts loaded earlier survive.
    if (!GamePartData::UserParts().count(type)) GamePartData::UserParts()[type] = 0;
  }
}

}  // namespace DH
