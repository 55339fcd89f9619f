#pragma once
// The money records: the currencies, an amount of one currency (every price, reward and amount
// of the game; a price of -1 marks an item that is not for sale) and the reasons a balance
// changes. They stand this low because the framework's texts format amounts and its money box
// holds a purchase's price and reason; the balances and the buy path are the economy's.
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

// Why a balance changes (`CurrencyManager::REASON_OF_CHANGE`); carried by every change made on a
// caller's behalf, read by nobody there (the not-enough-money box hands it back to Buy).
enum class REASON_OF_CHANGE : int {
  buy_location = 0,
  buy_part = 1,
  upgrade_part = 2,
  buy_equipment = 3,
  convert_currency = 4,
  christmas_token_found = 5,
  coupon_gift = 6,
  game_gift = 7,
  provide_purchase = 8,
  level_complete_coins = 9,
  level_drop_box = 10,
  level_coins = 11,
  halloween_loot_coins = 12,
  flight_time = 13,
  flip = 14,
  DEV = 15,
  buy_gift = 16,
  buy_checkpoint = 17,
  rewarded_video_level_end = 18,
  roulette_get_coins = 19,
  provide_inapp = 20,
  buy_garage_slot = 21,
  buy_daily_lives = 22,
  rate_me = 23,
  ktplay_gift = 24,
  none = 25,
  chest_buy = 26,
  planet = 27,
  challenge = 28,
  rewarded_ads = 29,
  gift = 30,
  challenge_complete_crystals = 31,
  provide_inapp_sale = 32,
  provide_trophy = 33,
  buy_spins = 34,
  buy_ticket = 35,
  level_up = 36,
  lottery = 37,
};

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
