#pragma once
// The catalogue records of part kinds and pilot equipment items, loaded at start-up from the
// resource folders "DataStorage/Parts" and "DataStorage/Equipment". Prices, shop position, event
// and part properties are replaced by each applied configuration (new objects, never edits of the
// old ones); callers read the records' prices and never change them.
#include <string>

#include "core/profile/SerializableDictionary.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"

namespace DH::DataItem {

using PartData = CoreDataShop::PartData;

class EquipmentData {
 public:
  // Crystals count as this many coins in the experience of a first purchase.
  static constexpr int CRYSTALL_XP_COEFF = 125;

  // The equipment id: the catalogue's key, and also the item's sprite id.
  int ID = 0;
  std::string Name;
  std::string Style;
  CoreDataShop::EquipmentPackType PackType = CoreDataShop::EquipmentPackType::helmet;
  // The sprite id the item puts on each slot of the pilot figure.
  SerDictEquptypeInt Parts;
  // -1 when not for sale.
  CurrencyItem CurrencyPrice;
  std::string LocalizationCodeName;
  std::string LocalizationCodeAnnotation;
  int InVersion = 0;
  int SubWin = CoreDataShop::PartData::SUB_WIN_NULL;  // a SplashController::SplashNames value
  // For a cockpit: the heaviest rover it carries while worn.
  float MassLimit = 0;
  bool IsViewed = false;
  CoreDataShop::GameSpecialEvents EquipmentOfEvent = CoreDataShop::GameSpecialEvents::None;
  float CoinsXpCoef = 0.05f;
  float InShopPosition = 0;

  // The experience of owning the item: CoinsXpCoef times the price (times CRYSTALL_XP_COEFF for
  // crystals), truncated.
  int GetExperienceByEquipment() const;
};

}  // namespace DH::DataItem
