#pragma once
// Currency balances (least form: what the profile loader uses). A balance is stored under
// "Currency_" + the type's name with its integrity data.
#include <string>

#include "economy/CoreDataShop.h"

namespace DH {

class CurrencyManager {
 public:
  static std::string CurrencyName(CurrencyType type);
  // Sets the balance and stores it with its integrity data.
  static void SetMoney(int money, CurrencyType type);
  // The stored balance; 0 when it fails its integrity check.
  static int GetMoney(CurrencyType type);
};

}  // namespace DH
