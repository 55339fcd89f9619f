#pragma once
// An amount of one currency: every price, reward and amount of the game. A price of -1 marks an
// item that is not for sale.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/context.h"

namespace DH {

// Stored and exchanged by member name ("Currency_COINS", the sync record's "acc_COINS").
enum class CurrencyType : int { COINS = 0, TOKENS = 1, CRYSTALS = 2, CANDY = 3, TICKET = 4 };

// The member name of a currency ("COINS"), "" for a value that is not a member.
const char* ToString(CurrencyType type);
// The currency of a member name, when the text is one.
std::optional<CurrencyType> CurrencyTypeByName(const std::string& name);

// An amount as the configuration and the sync record write it.
struct CurrencyConfigItem;

class CurrencyItem {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  // The price marker of an item that is not for sale.
  static constexpr int NOT_FOR_SALE = -1;
  // Coins bought by one crystal when a coin shortfall is paid in crystals; the offer
  // configuration's "convert_ratio" replaces it.
  static int& COINS_PER_CRYSTAL();

  int Money = 0;
  ::DH::CurrencyType CurrencyType = ::DH::CurrencyType::COINS;

  CurrencyItem() = default;
  CurrencyItem(int money, ::DH::CurrencyType type) : Money(money), CurrencyType(type) {}

  // Same amount and same currency.
  bool operator==(const CurrencyItem&) const = default;
  bool Equals(const CurrencyItem& other) const { return *this == other; }
  // Money plus the currency's value.
  std::size_t GetHashCode() const { return static_cast<std::size_t>(Money + static_cast<int>(CurrencyType)); }

  // The absolute amount with thousands separated by blanks, then the coin or crystal glyph (no
  // glyph for tokens, candy and tickets). ToString gives the same.
  std::string FormattedValue() const;
  std::string ToString() const { return FormattedValue(); }
  // The coin or crystal glyph alone; empty for the other currencies.
  std::string FormattedType() const;

  // The crystals that pay this amount. Coins: ceiling(Money / COINS_PER_CRYSTAL) crystals, and
  // `resultOfConversion` (when given) becomes the coins those crystals buy. Crystals: the item
  // itself, `resultOfConversion` untouched. Tokens, candy and tickets: none, nothing pays them.
  std::optional<CurrencyItem> NeedCrystalsForConversion(CurrencyItem* resultOfConversion = nullptr) const;

  CurrencyConfigItem ToCurrencyConfigItem() const;
};

struct CurrencyConfigItem {
  CurrencyType type = CurrencyType::COINS;
  int count = 0;
  CurrencyItem ToCurrencyItem() const { return CurrencyItem(count, type); }
};

struct CurrencyItem::Tuning {
  int COINS_PER_CRYSTAL = 125;
};

inline auto CurrencyItem::COINS_PER_CRYSTAL() -> int& { return DH::Ctx<Tuning>().COINS_PER_CRYSTAL; }
inline CurrencyConfigItem CurrencyItem::ToCurrencyConfigItem() const { return CurrencyConfigItem{CurrencyType, Money}; }

}  // namespace DH
