/*
 * Names currencies, formats amounts through the text formatter and works out what an amount costs
 * in crystals. Both name directions rest on one switch: the lookup by name compares its text with
 * what that switch returns for each member. A new currency therefore has to be added to the switch
 * and to the lookup's list.
 */
#include "ui/util/CurrencyItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

std::optional<CurrencyType> CurrencyTypeByName(const std::string& name) {
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::TOKENS, CurrencyType::CRYSTALS, CurrencyType::CANDY,
                         CurrencyType::TICKET})
    if (name == ToString(t)) return t;
  return std::nullopt;
}

std::string CurrencyItem::FormattedValue() const { return TextFormatter::FormatCurrency(Money, CurrencyType); }

std::string CurrencyItem::FormattedType() const { return TextFormatter::FormatType(CurrencyType); }

std::optional<CurrencyItem> CurrencyItem::NeedCrystalsForConversion(CurrencyItem* resultOfConversion) const {
  switch (CurrencyType) {
    case ::DH::CurrencyType::COINS: {
      // A ratio below 1 would buy nothing; one crystal then pays one coin.
      const int per = COINS_PER_CRYSTAL() > 0 ? COINS_PER_CRYSTAL() : 1;
      // With 125 coins per crystal, 300 coins give 2.4, so 3 crystals.
      const float exact = std::ceil(static_cast<float>(Money) / static_cast<float>(per));
      // Single precision, as the shop has always counted; kept inside the integer range.
      constexpr float kMax = 2147483520.f;  // the largest float below 2^31
      // Casting a float outside the int range is undefined, so both ends are caught before the
      // cast.
      const int crystals = exact >= kMax ? std::numeric_limits<int>::max()
                                         : (exact <= -kMax ? std::numeric_limits<int>::min() : static_cast<int>(exact));
      if (resultOfConversion) {
        // Multiplied in 64 bits because rounding up can pass the int range: 2147483647 coins at
        // 125 need 17179870 crystals, worth 2147483750 coins, which is then clamped.
        const long long coins = static_cast<long long>(crystals) * per;
        resultOfConversion->CurrencyType = ::DH::CurrencyType::COINS;
        resultOfConversion->Money = static_cast<int>(std::clamp<long long>(coins, std::numeric_limits<int>::min(),
                                                                           std::numeric_limits<int>::max()));
      }
      return CurrencyItem(crystals, ::DH::CurrencyType::CRYSTALS);
    }
    case ::DH::CurrencyType::CRYSTALS:
      return *this;
    default:
      return std::nullopt;
  }
}

}  // namespace DH
