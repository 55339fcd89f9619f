#include "economy/currency/CurrencyManager.h"

#include <cstdlib>

#include "core/context/GameContext.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/text/TextFormatter.h"

namespace DH {

namespace {
std::string KeyOf(DH::CurrencyType type) { return std::string("Currency_") + ToString(type); }

// A stored balance that fails its check counts as 0, and the key goes.
int ReadBalance(DH::CurrencyType type, int def) {
  const std::string key = KeyOf(type);
  if (!Engine::Prefs::HasKey(key)) return def;
  const int v = Engine::Prefs::GetInt(key, def);
  if (!CoreDataProtection::CheckData(key, std::to_string(v))) {
    Engine::Prefs::DeleteKey(key);
    return 0;
  }
  return std::max(0, v);
}
}  // namespace

Currency::Currency(DH::CurrencyType type) : type_(type) {
  // The stored balance, the default when there is none, 0 when it fails its check (the key goes);
  // then set like any change, so a balance that fell back (absent, negative) is stored again with
  // fresh integrity data.
  const std::string key = KeyOf(type);
  const int def = type == DH::CurrencyType::COINS ? CoreDataLoader::coinsStartingBalance() : 0;
  int requested = Engine::Prefs::HasKey(key) ? Engine::Prefs::GetInt(key, def) : def;
  if (!CoreDataProtection::CheckData(key, std::to_string(requested))) {
    Engine::Prefs::DeleteKey(key);
    requested = 0;
  }
  if (requested == balance_) return;
  balance_ = std::max(requested, 0);
  Engine::Prefs::SetInt(key, balance_);
  CoreDataProtection::WriteCheckData(key, std::to_string(balance_));
}

void Currency::SetBalance(int value) {
  if (value < 0) value = 0;
  if (value == balance_) return;
  balance_ = value;
  Engine::Prefs::SetInt(KeyOf(type_), balance_);
  CoreDataProtection::WriteCheckData(KeyOf(type_), std::to_string(balance_));
  onBalanceChange.Raise();
}

int CurrencyManager::GetMoney(DH::CurrencyType type) { return ReadBalance(type, 0); }
namespace {
// The currencies of the running game, each made on first use from its stored balance.
struct CurrencyManagerLive {
  std::map<DH::CurrencyType, std::unique_ptr<Currency>> table;
};
}  // namespace

std::map<DH::CurrencyType, std::unique_ptr<Currency>>& CurrencyManager::Table() {
  return Ctx<CurrencyManagerLive>().table;
}

Currency& CurrencyManager::GetCurrency(DH::CurrencyType type) {
  auto& slot = Table()[type];
  if (!slot) slot = std::make_unique<Currency>(type);
  return *slot;
}

void CurrencyManager::Buy(int money, DH::CurrencyType type, REASON_OF_CHANGE) {
  Currency& c = GetCurrency(type);
  c.SetBalance(c.Balance() - std::abs(money));
}

void CurrencyManager::AddMoney(int money, DH::CurrencyType type, REASON_OF_CHANGE) {
  Currency& c = GetCurrency(type);
  c.SetBalance(c.Balance() + money);
}

bool CurrencyManager::CanBuy(int money, DH::CurrencyType type) { return GetCurrency(type).Balance() >= money; }

bool CurrencyManager::CanBuyItem(const CurrencyItem& item) {
  return GetCurrency(item.CurrencyType).Balance() >= std::abs(item.Money);
}

int CurrencyManager::NeedMoreMoney(const CurrencyItem& item) {
  return std::max(0, item.Money - GetCurrency(item.CurrencyType).Balance());
}

void CurrencyManager::SetMoney(int money, DH::CurrencyType type) {
  Currency& c = GetCurrency(type);
  c.SetBalance(money);
  // Written even when unchanged, so a stored value and its integrity data always agree.
  Engine::Prefs::SetInt(KeyOf(type), c.Balance());
  CoreDataProtection::WriteCheckData(KeyOf(type), std::to_string(c.Balance()));
}

void CurrencyManager::TryBuy(const CurrencyItem& item, REASON_OF_CHANGE reason, std::any sender, Callback onBuy,
                             Callback onDiscard) {
  if (!onBuy) return;
  if (CanBuyItem(item)) {
    Buy(item.Money, item.CurrencyType, reason);
    onBuy(sender);
    return;
  }
  if (MessageBox* box = MessageBox::instance())
    box->showMessageBox(item, reason, std::move(sender), std::move(onBuy), std::move(onDiscard));
}

}  // namespace DH
