#pragma once
// An amount of one currency: every price and reward. A price of -1 marks an item that is not for
// sale (or, in an upgrade list, a level granted at no cost).
#include "economy/CoreDataShop.h"

namespace DH {

class CurrencyItem {
 public:
  int Money = 0;
  DH::CurrencyType CurrencyType = DH::CurrencyType::COINS;

  CurrencyItem() = default;
  CurrencyItem(int money, DH::CurrencyType type) : Money(money), CurrencyType(type) {}
  bool operator==(const CurrencyItem&) const = default;

  // Coins a crystal is worth when a coin price is paid in crystals.
  static inline int COINS_PER_CRYSTAL = 125;
};

}  // namespace DH
