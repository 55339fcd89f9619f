#pragma once
// The catalogue record of one part kind: category, per-copy prices, upgrade prices and the
// property lines that the shop and the upgrade dialog show.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyItem.h"
#include "vehicle/parts/PartPropertyInfo.h"

namespace DH {

class PartData {
 public:
  PartData() = default;
  explicit PartData(CoreDataShop::PartType type) : partType(type) {}
  // A record whose `countOfParts` copies are free (a stand-in catalogue without prices).
  PartData(CoreDataShop::PartType type, CoreDataShop::PartCategory category, int countOfParts)
      : Category(category), currencyPrices(static_cast<size_t>(countOfParts < 0 ? 0 : countOfParts),
                                           CurrencyItem(0, CurrencyType::COINS)),
        partType(type) {}

  CoreDataShop::PartType PartType() const { return partType; }

  CoreDataShop::PartCategory Category = CoreDataShop::PartCategory::None;
  // Price of each copy in order; its length is the most copies a player can own.
  std::vector<CurrencyItem> currencyPrices;
  // Price of going from level i to level i + 1; its length is the top level.
  std::vector<CurrencyItem> UpgradeCurrencyPrices;
  std::vector<PartPropertyInfo> AllPartsPropertiesInfo;
  int IconForMenuID = -1;
  std::string LocalizationCodeName;
  float InShopPosition = 0;

  const std::vector<CurrencyItem>& CurrencyPrices() const { return currencyPrices; }
  void setCurrencyPrices(std::vector<CurrencyItem> prices) { currencyPrices = std::move(prices); }

  int CountOfParts() const { return static_cast<int>(currencyPrices.size()); }
  int CountOfUpgrades() const { return static_cast<int>(UpgradeCurrencyPrices.size()); }

  // Experience for buying the copy with index `countOfPart`; 0 outside the price list.
  int GetExperienceByAddPart(int countOfPart) const;
  // Experience for the upgrade step from `upgradeLevel`; 0 outside the upgrade list.
  int GetExperienceByUpgradePart(int upgradeLevel) const;

 private:
  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
};

}  // namespace DH
