#pragma once
// One shop entry: what it grants and its second amount, whose meaning depends on the kind.
#include <string>

#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"

namespace DH {

class PurchaseInfo {
 public:
  CoreDataShop::PurchaseType PurchaseType = CoreDataShop::PurchaseType::NONE;
  CurrencyItem GameCurrency;
  CurrencyItem GameCurrencySale;
  // The store's product identifier; the starter-pack entries keep their once-only flag under it.
  std::string ProductID;

  PurchaseInfo() = default;
  PurchaseInfo(CoreDataShop::PurchaseType type, CurrencyItem currency, CurrencyItem sale)
      : PurchaseType(type), GameCurrency(currency), GameCurrencySale(sale) {}
  virtual ~PurchaseInfo() = default;
};

}  // namespace DH
