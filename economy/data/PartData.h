#pragma once
// The catalogue record of one part kind. Prices, shop position, event and properties are
// replaced by each applied configuration (new objects, never edits of the old ones).
#include <memory>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"
#include "vehicle/parts/PartPropertyInfo.h"

namespace DH {

namespace DataItem {

class PartData {
 public:
  CoreDataShop::PartType PartType = CoreDataShop::PartType::None;
  std::string Name;
  float InShopPosition = 0;
  CoreDataShop::GameSpecialEvents PartOfEvent = CoreDataShop::GameSpecialEvents::None;
  std::shared_ptr<std::vector<CurrencyItem>> CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
  std::shared_ptr<std::vector<CurrencyItem>> UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
  std::shared_ptr<std::vector<PartPropertyInfo>> AllPartsPropertiesInfo =
      std::make_shared<std::vector<PartPropertyInfo>>();
};

class EquipmentData {
 public:
  int ID = 0;
  std::string Name;
  float InShopPosition = 0;
  CoreDataShop::GameSpecialEvents EquipmentOfEvent = CoreDataShop::GameSpecialEvents::None;
  CurrencyItem CurrencyPrice;
};

}  // namespace DataItem
}  // namespace DH
