#pragma once
// Currencies and the single buy path. Each currency has one balance object, made on first use
// and loaded from stored settings ("Currency_" plus the currency's member name, with its
// integrity data); every change of a balance goes through Currency::SetBalance, which keeps the
// balance between 0 and the largest int, stores it with fresh integrity data and raises
// onBalanceChange. CurrencyManager is the registry of the balance objects and the buy path:
// TryBuy charges a price and runs the caller's completion, or opens the not-enough-money box.
//
// A price of -1 marks an item that is not for sale: it is never charged, never credited back and
// never completes a purchase.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/util/CurrencyItem.h"
#include "platform/events.h"

namespace DH {

class Currency {
 public:
  Currency(DH::CurrencyType currencyType, int defaultMoney);

  DH::CurrencyType Type() const { return currencyType_; }

  // The verified balance: when the balance no longer matches its integrity value (changed
  // behind the game's back), it becomes 0 first (stored, with the event).
  int Balance();
  // The balance as held, without the integrity test.
  int GetBalance() const { return balance_; }
  // A new item of the verified balance in this currency.
  CurrencyItem BalanceItem() { return CurrencyItem(Balance(), currencyType_); }

  // The one change operation: nothing when the value is the balance; otherwise the balance
  // becomes the value, at least 0, its integrity value is renewed, it is stored with its
  // integrity data and onBalanceChange is raised.
  void SetBalance(int balance);
  // The balance plus / set to / less the amount, saturating at the largest int. Spending the
  // not-for-sale price (-1) changes nothing.
  void AddMoney(int money);
  void SetMoney(int money) { SetBalance(money); }
  void SpendMoney(int money);

  // Reads the stored balance (the default when there is none) and sets it. A stored value that
  // fails its integrity check reads as 0 and its key is deleted; one that is no number reads as
  // the default (with an error line). A value that could not stand as stored (no number,
  // negative) is stored again as it now stands, with fresh integrity data.
  void LoadFromPrefs();
  // Stores the balance and its integrity data.
  void SaveToPrefs();

  // Whether the currency is shown; not stored, true in every new process. Writing a different
  // value raises onEnableChanged.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  void EnableCurrency() { SetEnabled(true); }
  void DisableCurrency() { SetEnabled(false); }

  int DefaultMoney() const { return defaultMoney_; }
  // The balance as held, formatted with its currency; ToString gives the same.
  std::string FormattedValue() const;
  std::string ToString() const { return FormattedValue(); }

  // The stored-settings key of a currency.
  static std::string PrefsKey(DH::CurrencyType type) { return std::string("Currency_") + DH::ToString(type); }

  Engine::Event<> onBalanceChange;
  Engine::Event<> onEnableChanged;

 private:
  friend struct CurrencyTestAccess;
  int HashOf(int value) const;

  DH::CurrencyType currencyType_;
  int balance_ = 0;
  int balanceHash_ = 0;
  bool enabled_ = true;
  int defaultMoney_ = 0;
};

class CurrencyManager {
 public:
  // Why a balance changes (the money records keep the enumeration, which the money box holds).
  using REASON_OF_CHANGE = ::DH::REASON_OF_CHANGE;
  using Callback = std::function<void(std::any)>;

  // The currency's balance object, made and loaded on first use.
  static Currency& GetCurrency(DH::CurrencyType currencyType);

  // The buy path: nothing without onBuy, and nothing for a price that is not for sale. When the
  // balance covers the price: Buy, then onBuy(sender). Otherwise, when the scene has the
  // not-enough-money box, it opens with all five arguments; without one nothing happens.
  static void TryBuy(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any sender, Callback onBuy,
                     Callback onDiscard);

  // Whether the balance as held is at least the absolute amount; never for the not-for-sale
  // price.
  static bool CanBuyItem(const CurrencyItem& item) { return CanBuy(item.Money, item.CurrencyType); }
  static bool CanBuy(int money, DH::CurrencyType currencyType);
  // Plays the purchase sound and takes the amount (a larger amount leaves 0; a negative one
  // other than -1 gives it back). The caller tests the balance first.
  static void BuyItem(const CurrencyItem& item, REASON_OF_CHANGE reason) { Buy(item.Money, item.CurrencyType, reason); }
  static void Buy(int money, DH::CurrencyType currencyType, REASON_OF_CHANGE reason);
  static void AddMoney(const CurrencyItem& item, REASON_OF_CHANGE reason) { AddMoney(item.Money, item.CurrencyType, reason); }
  static void AddMoney(int money, DH::CurrencyType currencyType, REASON_OF_CHANGE reason);
  static void SetMoney(const CurrencyItem& item) { SetMoney(item.Money, item.CurrencyType); }
  static void SetMoney(int money, DH::CurrencyType currencyType);
  // The shortfall against the verified balance, never below 0.
  static int NeedMoreMoney(const CurrencyItem& item) { return NeedMoreMoney(item.Money, item.CurrencyType); }
  static int NeedMoreMoney(int money, DH::CurrencyType currencyType);
  // What `source` comes to at the rate in the target currency (truncated); no balance changes.
  static CurrencyItem ConvertMoney(const CurrencyItem& source, float convertionRate, DH::CurrencyType targetCurrency);
  // Moves up to `amount` (at most the verified balance) from one currency to another at the rate.
  static void ConvertMoney(int amount, float convertionRate, DH::CurrencyType fromCurrency,
                           DH::CurrencyType targetCurrency);
  static void ConvertAllMoney(float convertionRate, DH::CurrencyType fromCurrency, DH::CurrencyType targetCurrency);
  // Empties the registry: each currency is made and loaded from stored settings again on its
  // next use.
  static void ClearAllCurrency();

  static std::string CurrencyName(DH::CurrencyType type) { return ToString(type); }
  // The verified balance (the report and the tests read it).
  static int GetMoney(DH::CurrencyType type) { return GetCurrency(type).Balance(); }

 private:
  static std::map<DH::CurrencyType, std::unique_ptr<Currency>>& Table();
};

}  // namespace DH
