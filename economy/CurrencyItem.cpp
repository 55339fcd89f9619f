/*
 * Names currencies, formats amounts through TextFormatter, and converts a price into crystals at
 * the current coin rate.
 */
#include "economy/CurrencyItem.h"

#include "ui/text/TextFormatter.h"

namespace DH {

const char* ToString(CurrencyType type) {
  switch (type) {
    case CurrencyType::COINS:
      return "COINS";
    case CurrencyType::TOKENS:
      return "TOKENS";
    case CurrencyType::CRYSTALS:
      return "CRYSTALS";
    case CurrencyType::CANDY:
      return "CANDY";
    case CurrencyType::TICKET:
      return "TICKET";
  }
  return "";
}

std::string CurrencyItem::FormattedValue() const { return TextFormatter::FormatCurrency(Money, CurrencyType); }

std::optional<CurrencyItem> CurrencyItem::NeedCrystalsForConversion(const CurrencyItem& r) {
  switch (r.CurrencyType) {
    case DH::CurrencyType::COINS: {
      // A rate of zero or less counts as 1, so the division below cannot divide by zero.
      int per = COINS_PER_CRYSTAL() > 0 ? COINS_PER_CRYSTAL() : 1;
      // Adding per - 1 rounds up: at 125, 126 coins give 250 / 125 = 2.
      return CurrencyItem((r.Money + per - 1) / per, DH::CurrencyType::CRYSTALS);
    }
    case DH::CurrencyType::CRYSTALS:
      return r;
    default:
      return std::nullopt;
  }
}

}  // namespace DH
