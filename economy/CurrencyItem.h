#pragma once
// An amount of one currency: every price and reward. A price of -1 marks an item not for sale.
#include <optional>
#include <string>

#include "core/context/GameContext.h"

namespace DH {

enum class CurrencyType : int { COINS = 0, TOKENS = 1, CRYSTALS = 2, CANDY = 3, TICKET = 4 };

class CurrencyItem {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  // Coins one crystal covers (the downloaded configuration may change it).
  static int& COINS_PER_CRYSTAL();
  int Money = 0;
  ::DH::CurrencyType CurrencyType = ::DH::CurrencyType::COINS;

  CurrencyItem() = default;
  CurrencyItem(int money, ::DH::CurrencyType type) : Money(money), CurrencyType(type) {}
  bool operator==(const CurrencyItem&) const = default;
  // The amount formatted as currency.
  std::string FormattedValue() const;
  // The crystals that cover an amount: coins by COINS_PER_CRYSTAL (rounded up), crystals as they
  // are, nothing for the other currencies.
  static std::optional<CurrencyItem> NeedCrystalsForConversion(const CurrencyItem& resultOfConversion);
};

struct CurrencyItem::Tuning {
  int COINS_PER_CRYSTAL = 125;
};

inline auto CurrencyItem::COINS_PER_CRYSTAL() -> int& { return DH::Ctx<Tuning>().COINS_PER_CRYSTAL; }

const char* ToString(CurrencyType type);

}  // namespace DH
