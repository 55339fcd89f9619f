#pragma once
// Currencies and the single buy path (the part of them the interface needs so far): a balance per
// currency that never goes below 0, stored under "Currency_" plus the currency's name, and the
// buy operation that opens the not-enough-money box when a balance is short.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "economy/CoreDataShop.h"
#include "platform/events.h"

namespace DH {

const char* ToString(CurrencyType type);

// An amount of one currency: every price and reward. A price of -1 marks an item not for sale.
class CurrencyItem {
 public:
  static inline int COINS_PER_CRYSTAL = 125;
  int Money = 0;
  DH::CurrencyType CurrencyType = DH::CurrencyType::COINS;

  CurrencyItem() = default;
  CurrencyItem(int money, DH::CurrencyType type) : Money(money), CurrencyType(type) {}
  // The amount formatted as currency.
  std::string FormattedValue() const;
  // The crystals that cover an amount: coins by COINS_PER_CRYSTAL (rounded up), crystals as they
  // are, nothing for the other currencies.
  static std::optional<CurrencyItem> NeedCrystalsForConversion(const CurrencyItem& resultOfConversion);
};

class Currency {
 public:
  explicit Currency(DH::CurrencyType type);
  DH::CurrencyType Type() const { return type_; }
  int Balance() const { return balance_; }
  void SetBalance(int value);  // clamped at 0, stored, raises onBalanceChange when it changes
  Engine::Event<> onBalanceChange;

 private:
  DH::CurrencyType type_;
  int balance_ = 0;
};

class CurrencyManager {
 public:
  enum class REASON_OF_CHANGE : int { upgrade_part = 2, buy_garage_slot = 21, none = 25 };
  using Callback = std::function<void(std::any)>;

  static Currency& GetCurrency(DH::CurrencyType type);
  static void Buy(int money, DH::CurrencyType type, REASON_OF_CHANGE reason);
  static void AddMoney(int money, DH::CurrencyType type, REASON_OF_CHANGE reason);
  static bool CanBuy(int money, DH::CurrencyType type);
  static bool CanBuyItem(const CurrencyItem& item);
  static int NeedMoreMoney(const CurrencyItem& item);
  static void SetMoney(int money, DH::CurrencyType type);
  // The single buy path: nothing without onBuy; pays and calls onBuy(sender) when the balance
  // covers the price; otherwise opens the money box (when the scene has one) with all of these.
  static void TryBuy(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any sender, Callback onBuy,
                     Callback onDiscard);

  // Forgets the loaded balances (they are read again from stored settings on next use).
  static void ResetForTests();

 private:
  static std::map<DH::CurrencyType, std::unique_ptr<Currency>>& Table();
};

}  // namespace DH
