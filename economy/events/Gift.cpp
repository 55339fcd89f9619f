/*
 * Holds a reward of equipment, planets, money and parts, hands it over at most once per object and
 * lists the sprites that show it. A gift built without money carries 0 coins, and a zero amount is
 * skipped both when giving and when listing sprites. GiveGift sets wasGiven only after the last
 * item, and GetGiftSpritesIDs does not read it, so the list can be asked for before or after.
 */
#include "economy/events/Gift.h"

#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"

namespace DH {

Gift::Gift() : giftMoney(0, CurrencyType::COINS) {}
Gift::Gift(CurrencyItem money, std::vector<int> levels, std::map<EquipmentPackType, int> equipment,
           std::vector<PartType> parts)
    : giftLevels(std::move(levels)), giftEquipment(std::move(equipment)), giftParts(std::move(parts)),
      giftMoney(std::move(money)) {}
Gift::Gift(CurrencyItem money) : giftMoney(std::move(money)) {}
Gift::Gift(std::vector<int> levels) : giftLevels(std::move(levels)), giftMoney(0, CurrencyType::COINS) {}
Gift::Gift(std::map<EquipmentPackType, int> equipment)
    : giftEquipment(std::move(equipment)), giftMoney(0, CurrencyType::COINS) {}
Gift::Gift(std::vector<PartType> parts) : giftParts(std::move(parts)), giftMoney(0, CurrencyType::COINS) {}

const std::map<CurrencyType, int>& Gift::currencySprites() {
  static const std::map<CurrencyType, int> sprites{{CurrencyType::TOKENS, 108}};
  return sprites;
}

void Gift::GiveGift() {
  if (wasGiven) return;
  for (const auto& [slot, id] : giftEquipment) {
    CoreDataShop::PurchaseEquipment(id);
    CoreDataShop::ActivateEquipmentPack(slot, id);
  }
  for (int levelId : giftLevels) {
    // A planet the player already has keeps its record, records and totals.
    if (!CoreData::AllLevel().count(levelId)) CoreData::AllLevel().insert_or_assign(levelId, LevelData(levelId, true, true));
    // The save runs for planets already held as well as for new ones.
    CoreDataSaver::SaveLevelByID(levelId);
  }
  if (giftMoney.Money != 0) CurrencyManager::AddMoney(giftMoney.Money, giftMoney.CurrencyType, REASON_OF_CHANGE::game_gift);
  for (PartType part : giftParts) CatalogueHooks::AddPart(part);
  wasGiven = true;
}

std::vector<int> Gift::GetGiftSpritesIDs() const {
  std::vector<int> ids;
  for (const auto& [slot, id] : giftEquipment) ids.push_back(id);
  for (PartType part : giftParts) ids.push_back(static_cast<int>(part));
  // Equipment 12, a part of value 3 and 50 tokens give 12, 3, 108. With coins instead the list
  // ends at 3, because currencySprites has no entry for them.
  if (giftMoney.Money != 0)
    if (auto it = currencySprites().find(giftMoney.CurrencyType); it != currencySprites().end()) ids.push_back(it->second);
  return ids;
}

}  // namespace DH
