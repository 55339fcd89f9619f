/*
 * Registers a credit callback with LevelParam that adds the money it is given to the balance of
 * the given currency.
 */
#include "economy/RaceEntries.h"

#include "core/state/LevelParam.h"
#include "economy/currency/CurrencyManager.h"

namespace DH {

void RegisterEconomyRaceEntries() {
  LevelParam::RegisterCredit("economy", [](int money, CurrencyType currencyType) {
    CurrencyManager::AddMoney(money, currencyType, CurrencyManager::REASON_OF_CHANGE::none);
  });
}

}  // namespace DH
