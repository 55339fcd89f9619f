#include "economy/currency/CurrencyManager.h"

#include <cstdlib>

#include "core/profile/CoreDataLoader.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "ui/dialogs/MessageBox.h"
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
      int per = COINS_PER_CRYSTAL > 0 ? COINS_PER_CRYSTAL : 1;
      return CurrencyItem((r.Money + per - 1) / per, DH::CurrencyType::CRYSTALS);
    }
    case DH::CurrencyType::CRYSTALS:
      return r;
    default:
      return std::nullopt;
  }
}

Currency::Currency(DH::CurrencyType type) : type_(type) {
  int def = type == DH::CurrencyType::COINS ? CoreDataLoader::coinsStartingBalance : 0;
  balance_ = std::max(0, Engine::Prefs::GetInt(std::string("Currency_") + ToString(type), def));
}

void Currency::SetBalance(int value) {
  if (value < 0) value = 0;
  if (value == balance_) return;
  balance_ = value;
  Engine::Prefs::SetInt(std::string("Currency_") + ToString(type_), balance_);
  onBalanceChange.Raise();
}

std::map<DH::CurrencyType, std::unique_ptr<Currency>>& CurrencyManager::Table() {
  static std::map<DH::CurrencyType, std::unique_ptr<Currency>> table;
  return table;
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

void CurrencyManager::SetMoney(int money, DH::CurrencyType type) { GetCurrency(type).SetBalance(money); }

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

void CurrencyManager::ResetForTests() {
  Table().clear();
  CurrencyItem::COINS_PER_CRYSTAL = 125;
}

}  // namespace DH
