#pragma once
// The catalogue records of part kinds and equipment items. Prices, shop position, event and part
// properties are replaced by each applied configuration (new objects, never edits of the old ones).
#include <string>

#include "core/profile/SerializableDictionary.h"
#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"

namespace DH::DataItem {

using PartData = CoreDataShop::PartData;

class EquipmentData {
 public:
  // Crystals count as this many coins in the experience of a first purchase.
  static constexpr int CRYSTALL_XP_COEFF = 125;

  int ID = 0;
  std::string Name;
  float InShopPosition = 0;
  CoreDataShop::GameSpecialEvents EquipmentOfEvent = CoreDataShop::GameSpecialEvents::None;
  CurrencyItem CurrencyPrice;
  // The heaviest rover a cockpit item carries (the part registry reads it for the worn cockpit).
  float MassLimit = 0;
  // The sprite id the item puts on each slot of the pilot figure.
  SerDictEquptypeInt Parts;
  float CoinsXpCoef = 0.05f;

  // The experience of owning the item: CoinsXpCoef times the price (times CRYSTALL_XP_COEFF for
  // crystals), truncated.
  int GetExperienceByEquipment() const;
};

}  // namespace DH::DataItem
