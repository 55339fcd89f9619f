/*
 * Stores each balance in the preferences together with check data made from its decimal text,
 * which every read must match.
 */
#include "economy/CurrencyManager.h"

#include "core/profile/CoreDataProtection.h"
#include "platform/prefs.h"

namespace DH {

// These names form part of the storage keys, so changing one would orphan balances already saved.
std::string CurrencyManager::CurrencyName(CurrencyType type) {
  switch (type) {
    case CurrencyType::COINS: return "COINS";
    case CurrencyType::TOKENS: return "TOKENS";
    case CurrencyType::CRYSTALS: return "CRYSTALS";
    case CurrencyType::CANDY: return "CANDY";
    case CurrencyType::TICKET: return "TICKET";
  }
  return std::to_string(static_cast<int>(type));
}

void CurrencyManager::SetMoney(int money, CurrencyType type) {
  const std::string key = "Currency_" + CurrencyName(type);
  Engine::Prefs::SetInt(key, money);
  CoreDataProtection::WriteCheckData(key, std::to_string(money));
}

int CurrencyManager::GetMoney(CurrencyType type) {
  const std::string key = "Currency_" + CurrencyName(type);
  const int v = Engine::Prefs::GetInt(key, 0);
  // Must pass the same key and text as SetMoney; a mismatch deletes the balance and reads as 0.
  if (!CoreDataProtection::CheckData(key, std::to_string(v))) {
    Engine::Prefs::DeleteKey(key);
    return 0;
  }
  return v;
}

}  // namespace DH
