/*
 * Turns a price from a part's copy or upgrade list into experience through one shared helper,
 * which values coins directly and crystals by their worth in coins.
 */
#include "economy/PartData.h"

#include "core/state/CoreData.h"

namespace DH {

namespace {
// An index outside the list gives 0, and so does a price in a third currency, because xp starts at
// 0.
int ExperienceOfPrice(const std::vector<CurrencyItem>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  const CurrencyItem& price = list[static_cast<size_t>(index)];
  float xp = 0;
  if (price.CurrencyType == CurrencyType::COINS) {
    xp = static_cast<float>(price.Money) * CoreData::COINS_XP_COEF;
  } else if (price.CurrencyType == CurrencyType::CRYSTALS) {
    int coins = price.Money * CoreData::COINS_TO_CRYSTAL_COEF;
    xp = static_cast<float>(coins) * CoreData::COINS_XP_COEF;
  }
  return static_cast<int>(xp);  // truncated toward zero
}
}  // namespace

int PartData::GetExperienceByAddPart(int countOfPart) const { return ExperienceOfPrice(currencyPrices, countOfPart); }

int PartData::GetExperienceByUpgradePart(int upgradeLevel) const {
  return ExperienceOfPrice(UpgradeCurrencyPrices, upgradeLevel);
}

}  // namespace DH
