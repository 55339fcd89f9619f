#pragma once
// An amount of one currency: every price and reward. A price of -1 marks an item not for sale.
namespace DH {

enum class CurrencyType : int { COINS = 0, TOKENS = 1, CRYSTALS = 2, CANDY = 3, TICKET = 4 };

class CurrencyItem {
 public:
  int Money = 0;
  ::DH::CurrencyType CurrencyType = ::DH::CurrencyType::COINS;

  CurrencyItem() = default;
  CurrencyItem(int money, ::DH::CurrencyType type) : Money(money), CurrencyType(type) {}
  bool operator==(const CurrencyItem&) const = default;
};

}  // namespace DH
