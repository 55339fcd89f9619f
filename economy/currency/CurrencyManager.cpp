/*
 * Holds the balance of each currency and moves money in and out of it. CurrencyManager makes a
 * Currency on first request and loads it from the prefs; later requests reach the same object
 * until ClearAllCurrency. Changes end in Currency::SetBalance, which stops at zero, renews the
 * hash, stores the value and raises the event. TryBuy pays at once if the balance covers the price
 * and otherwise hands the purchase to the message box.
 */
#include "economy/currency/CurrencyManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "services/AudioManager.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/text/TextFormatter.h"

namespace DH {

namespace {
// Balances and amounts stay within the int range: a sum beyond it stops at its end.
int Saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Converting a float outside the int range is undefined in C++, so NaN and both ends are handled
// before the cast. Within the range 12.9 gives 12 and -12.9 gives -12.
int Truncated(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kMax = 2147483520.f;  // the largest float below 2^31
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(v);  // towards zero
}

bool NotForSale(int money) { return money == CurrencyItem::NOT_FOR_SALE; }
}  // namespace

// ---- Currency -------------------------------------------------------------------------------------
Currency::Currency(DH::CurrencyType currencyType, int defaultMoney)
    : currencyType_(currencyType), defaultMoney_(defaultMoney) {
  // The hash must fit the initial balance, or the first call of Balance would take it for an
  // altered one.
  balanceHash_ = HashOf(balance_);
}

int Currency::HashOf(int value) const {
  return CoreDataProtection::CalculateHash(DH::ToString(currencyType_), std::to_string(value));
}

// A balance_ that was changed without SetBalance no longer fits its hash and is reset to 0.
int Currency::Balance() {
  if (HashOf(balance_) != balanceHash_) SetBalance(0);
  return balance_;
}

// An unchanged value causes neither a save nor an event. The hash and the stored value are renewed
// before the event, so a listener that calls Balance reads the new amount.
void Currency::SetBalance(int balance) {
  if (balance == balance_) return;
  balance_ = std::max(balance, 0);
  balanceHash_ = HashOf(balance_);
  SaveToPrefs();
  onBalanceChange.Raise();
}

void Currency::AddMoney(int money) { SetBalance(Saturate(static_cast<std::int64_t>(balance_) + money)); }

void Currency::SpendMoney(int money) {
  // The marker is not an amount: subtracting -1 would add 1 to the balance.
  if (NotForSale(money)) return;
  SetBalance(Saturate(static_cast<std::int64_t>(balance_) - money));
}

// A missing key gives the default balance, a number that passes its check is taken over, one that
// fails gives 0, and a key of another type gives the default and is rewritten.
void Currency::LoadFromPrefs() {
  const std::string key = PrefsKey(currencyType_);
  int value = defaultMoney_;
  bool storeAgain = false;
  switch (Engine::Prefs::TypeOf(key)) {
    case Engine::PrefsType::None:
      break;
    case Engine::PrefsType::Int:
      value = Engine::Prefs::GetInt(key, defaultMoney_);
      if (!CoreDataProtection::CheckData(key, std::to_string(value))) {
        // Changed outside the game: nothing of it is kept, and the key goes.
        Engine::Prefs::DeleteKey(key);
        value = 0;
      } else if (value < 0) {
        storeAgain = true;
      }
      break;
    default:
      Engine::Log::Error("Currency.LoadFromPrefs : the key (" + key + ") does not hold a number; the balance is " +
                         std::to_string(defaultMoney_));
      value = defaultMoney_;
      storeAgain = true;
      break;
  }
  const int before = balance_;
  SetBalance(value);
  // SetBalance does not save a value equal to the present one. With a default of 0 and a balance
  // of 0, a key of the wrong type would stay in the prefs without this extra save.
  if (storeAgain && balance_ == before) SaveToPrefs();
}

// The two writes belong together: LoadFromPrefs checks the number against data written for the
// same key and the same text.
void Currency::SaveToPrefs() {
  const std::string key = PrefsKey(currencyType_);
  Engine::Prefs::SetInt(key, balance_);
  CoreDataProtection::WriteCheckData(key, std::to_string(balance_));
}

void Currency::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  onEnableChanged.Raise();
}

std::string Currency::FormattedValue() const { return TextFormatter::FormatCurrency(balance_, currencyType_); }

// ---- CurrencyManager ------------------------------------------------------------------------------
namespace {
// The balance objects of the running game, each made on first use from its stored balance.
struct CurrencyManagerLive {
  // Owned through pointers, so a reference from GetCurrency stays valid while other currencies are
  // added.
  std::map<DH::CurrencyType, std::unique_ptr<Currency>> currencies;
};
}  // namespace

std::map<DH::CurrencyType, std::unique_ptr<Currency>>& CurrencyManager::Table() {
  return Ctx<CurrencyManagerLive>().currencies;
}

Currency& CurrencyManager::GetCurrency(DH::CurrencyType currencyType) {
  auto& table = Table();
  auto it = table.find(currencyType);
  if (it != table.end() && it->second) return *it->second;
  // Only coins have a configured starting balance; other currencies start at 0.
  const int def = currencyType == DH::CurrencyType::COINS ? CoreDataLoader::coinsStartingBalance() : 0;
  Currency& made = *(table[currencyType] = std::make_unique<Currency>(currencyType, def));
  made.LoadFromPrefs();
  return made;
}

// Drops the objects but not the stored balances, which the next GetCurrency loads again.
// References obtained earlier are invalid afterwards.
void CurrencyManager::ClearAllCurrency() { Table().clear(); }

// Without onBuy nothing happens and no money is taken. onDiscard is only passed on to the message
// box; an item that is not for sale calls neither callback.
void CurrencyManager::TryBuy(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any sender, Callback onBuy,
                             Callback onDiscard) {
  if (!onBuy) return;
  if (NotForSale(item.Money)) {
    Engine::Log::Warning("CurrencyManager.TryBuy : the item is not for sale (" + item.FormattedValue() + ")");
    return;
  }
  if (CanBuy(item.Money, item.CurrencyType)) {
    // The payment comes first, so onBuy already sees the reduced balance.
    Buy(item.Money, item.CurrencyType, reason);
    onBuy(sender);
    return;
  }
  if (MessageBox* box = MessageBox::instance())
    box->showMessageBox(item, reason, std::move(sender), std::move(onBuy), std::move(onDiscard));
}

bool CurrencyManager::CanBuy(int money, DH::CurrencyType currencyType) {
  if (NotForSale(money)) return false;
  // A balance equal to the price is enough. Widening before llabs keeps the lowest int from
  // overflowing.
  return GetCurrency(currencyType).GetBalance() >= std::llabs(static_cast<long long>(money));
}

// Does not test the balance itself: TryBuy asks CanBuy first and ConvertMoney caps its amount. A
// price above the balance would leave 0.
void CurrencyManager::Buy(int money, DH::CurrencyType currencyType, REASON_OF_CHANGE) {
  if (NotForSale(money)) return;
  AudioManager::PlayFx(AudioManager::ClipNameID::Click_sold);
  Currency& c = GetCurrency(currencyType);
  c.SetBalance(Saturate(static_cast<std::int64_t>(c.GetBalance()) - money));
}

void CurrencyManager::AddMoney(int money, DH::CurrencyType currencyType, REASON_OF_CHANGE) {
  GetCurrency(currencyType).AddMoney(money);
}

void CurrencyManager::SetMoney(int money, DH::CurrencyType currencyType) { GetCurrency(currencyType).SetBalance(money); }

// With a balance of 120, a price of 500 gives 380 and a price of 100 gives 0.
int CurrencyManager::NeedMoreMoney(int money, DH::CurrencyType currencyType) {
  const std::int64_t shortfall = static_cast<std::int64_t>(money) - GetCurrency(currencyType).Balance();
  return shortfall > 0 ? Saturate(shortfall) : 0;
}

// Only calculates and touches no balance: 99 at a rate of 0.5 becomes 49.
CurrencyItem CurrencyManager::ConvertMoney(const CurrencyItem& source, float convertionRate,
                                           DH::CurrencyType targetCurrency) {
  return CurrencyItem(Truncated(static_cast<float>(source.Money) * convertionRate), targetCurrency);
}

void CurrencyManager::ConvertMoney(int amount, float convertionRate, DH::CurrencyType fromCurrency,
                                   DH::CurrencyType targetCurrency) {
  // Caps the amount at what is there: asking for 300 with a balance of 200 at a rate of 0.5 takes
  // 200 and credits 100.
  amount = std::min(amount, GetCurrency(fromCurrency).Balance());
  if (amount <= 0) return;  // nothing to move
  AddMoney(Truncated(static_cast<float>(amount) * convertionRate), targetCurrency, REASON_OF_CHANGE::convert_currency);
  Buy(amount, fromCurrency, REASON_OF_CHANGE::convert_currency);
}

void CurrencyManager::ConvertAllMoney(float convertionRate, DH::CurrencyType fromCurrency,
                                      DH::CurrencyType targetCurrency) {
  ConvertMoney(GetCurrency(fromCurrency).Balance(), convertionRate, fromCurrency, targetCurrency);
}

}  // namespace DH
