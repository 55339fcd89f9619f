#pragma once
// A bundle given for nothing, at most once per object: planets to open, equipment to give and
// wear (one per slot), parts to add and an amount of one currency. The flag lives in memory only.
#include <map>
#include <vector>

#include "core/state/GameKeys.h"
#include "ui/util/CurrencyItem.h"

namespace DH {

class Gift {
 public:
  Gift();
  Gift(CurrencyItem giftMoney, std::vector<int> giftLevels, std::map<EquipmentPackType, int> giftEquipment,
       std::vector<PartType> giftParts);
  explicit Gift(CurrencyItem giftMoney);
  explicit Gift(std::vector<int> giftLevels);
  explicit Gift(std::map<EquipmentPackType, int> giftEquipment);
  explicit Gift(std::vector<PartType> giftParts);

  const CurrencyItem& GiftMoney() const { return giftMoney; }
  const std::map<EquipmentPackType, int>& GiftEquipment() const { return giftEquipment; }
  const std::vector<PartType>& GiftParts() const { return giftParts; }
  const std::vector<int>& GiftLevels() const { return giftLevels; }
  bool GiftGiven() const { return wasGiven; }

  // Grants the bundle once: the equipment given and worn, the planets opened (a planet with a
  // record keeps its record), the money added, one copy of each part.
  void GiveGift();
  // The pictures of the bundle: the equipment ids, the part types, then the currency's sprite.
  std::vector<int> GetGiftSpritesIDs() const;
  static const std::map<CurrencyType, int>& currencySprites();

 private:
  std::vector<int> giftLevels;
  std::map<EquipmentPackType, int> giftEquipment;
  std::vector<PartType> giftParts;
  bool wasGiven = false;
  CurrencyItem giftMoney;
};

}  // namespace DH
