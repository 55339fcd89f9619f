#pragma once
// Currencies and the single buy path: a balance per currency that never goes below 0, stored
// under "Currency_" plus the currency's name with its integrity data, and the buy operation that
// opens the not-enough-money box when a balance is short.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"
#include "platform/events.h"

namespace DH {

class Currency {
 public:
  explicit Currency(DH::CurrencyType type);
  DH::CurrencyType Type() const { return type_; }
  int Balance() const { return balance_; }
  void SetBalance(int value);  // clamped at 0, stored, raises onBalanceChange when it changes
  Engine::Event<> onBalanceChange;
  // Whether the currency is shown (not stored: every process starts with all enabled); writing a
  // different value raises onEnableChanged.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    onEnableChanged.Raise();
  }
  void EnableCurrency() { SetEnabled(true); }
  void DisableCurrency() { SetEnabled(false); }
  Engine::Event<> onEnableChanged;

 private:
  DH::CurrencyType type_;
  int balance_ = 0;
  bool enabled_ = true;
};

class CurrencyManager {
 public:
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
  using Callback = std::function<void(std::any)>;

  static Currency& GetCurrency(DH::CurrencyType type);
  static void Buy(int money, DH::CurrencyType type, REASON_OF_CHANGE reason);
  static void AddMoney(int money, DH::CurrencyType type, REASON_OF_CHANGE reason);
  static void AddMoney(const CurrencyItem& item, REASON_OF_CHANGE reason) { AddMoney(item.Money, item.CurrencyType, reason); }
  static bool CanBuy(int money, DH::CurrencyType type);
  static bool CanBuyItem(const CurrencyItem& item);
  static int NeedMoreMoney(const CurrencyItem& item);
  static void SetMoney(int money, DH::CurrencyType type);
  static std::string CurrencyName(DH::CurrencyType type) { return ToString(type); }
  // The stored balance; 0 (and the key deleted) when it fails its integrity check.
  static int GetMoney(DH::CurrencyType type);
  // The single buy path: nothing without onBuy; pays and calls onBuy(sender) when the balance
  // covers the price; otherwise opens the money box (when the scene has one) with all of these.
  static void TryBuy(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any sender, Callback onBuy,
                     Callback onDiscard);
  // Empties the registry: each currency is made and loaded from stored settings again on its
  // next use.
  static void ClearAllCurrency() { Table().clear(); }

 private:
  static std::map<DH::CurrencyType, std::unique_ptr<Currency>>& Table();
};

}  // namespace DH
