#include "economy/CoreDataShop.h"

#include <algorithm>

#include "core/config/LevelConfigurations.h"
#include "core/profile/CoreDataSaver.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "gameplay/level/LevelInfo.h"

namespace DH {

std::map<CoreDataShop::PurchaseType, std::shared_ptr<PurchaseInfo>> CoreDataShop::BuiltInPurchases() {
  using P = CoreDataShop::PurchaseType;
  using C = CurrencyType;
  std::map<P, std::shared_ptr<PurchaseInfo>> table;
  auto add = [&](P type, int money, C currency, C saleCurrency = C::COINS) {
    table[type] = std::make_shared<PurchaseInfo>(type, CurrencyItem(money, currency), CurrencyItem(0, saleCurrency));
  };
  add(P::WATCH_VIDEO_CRYSTAL, 1, C::CRYSTALS);
  for (P p : {P::STARTER_PACK, P::STARTER_PACK_UP, P::STARTER_PACK_2, P::STARTER_PACK_2_UP, P::CARBONPACK1,
              P::CARBONPACK2, P::CARBONPACK3, P::CARBONPACK4})
    add(p, 0, C::COINS);
  // The starter-pack entries carry the key of their once-only flag until the configuration
  // names the products.
  table[P::STARTER_PACK]->ProductID = "starter_pack";
  table[P::STARTER_PACK_UP]->ProductID = "starter_pack_up";
  table[P::STARTER_PACK_2]->ProductID = "starter_pack_2";
  table[P::STARTER_PACK_2_UP]->ProductID = "starter_pack_2_up";
  add(P::BIGFOOT_PACK, 1600, C::CRYSTALS);
  add(P::SPINSPACK1, 8, C::CRYSTALS);
  add(P::LOTTERY_TICKET, 80, C::CRYSTALS);
  add(P::CRYSTAL_PACK, 80, C::CRYSTALS, C::CRYSTALS);
  add(P::CRYSTAL_SACK, 240, C::CRYSTALS, C::CRYSTALS);
  add(P::CRYSTAL_BAG, 560, C::CRYSTALS, C::CRYSTALS);
  add(P::CRYSTAL_TRUCK, 1600, C::CRYSTALS, C::CRYSTALS);
  add(P::CRYSTAL_MOUNTAIN, 4000, C::CRYSTALS, C::CRYSTALS);
  add(P::COINS_BAG, 5000, C::COINS);
  add(P::COINS_BOX, 25000, C::COINS);
  return table;
}

namespace {
using PT = CoreDataShop::PartType;
struct NamedPart {
  PT type;
  const char* name;
};
#define DH_PART(n) {PT::n, #n}
const NamedPart kParts[] = {
    DH_PART(Locked), DH_PART(None), DH_PART(box_base), DH_PART(gyroscope), DH_PART(battery_base),
    DH_PART(turbine), DH_PART(wheel_roller), DH_PART(wheel_base), DH_PART(wheel_nofriction),
    DH_PART(wheel_steel), DH_PART(cabin), DH_PART(battery_accumulator), DH_PART(L0_TEST),
    DH_PART(corner_triframe), DH_PART(wheel_sport), DH_PART(box_skul), DH_PART(box_hardy), DH_PART(exhaust),
    DH_PART(jet), DH_PART(corner_base), DH_PART(box_starterpack), DH_PART(corner_starterpack),
    DH_PART(battery_starterpack), DH_PART(wheel_starterpack), DH_PART(box_xmas_ho), DH_PART(wheel_xmas),
    DH_PART(corner_xmas), DH_PART(box_xmas_lights), DH_PART(wheel_carbon_generator), DH_PART(wheel_carbon),
    DH_PART(battery_carbon), DH_PART(box_carbon), DH_PART(corner_carbon), DH_PART(spoiler_carbon),
    DH_PART(exhaust_bigfoot), DH_PART(tank_bigfoot), DH_PART(bumper_bigfoot), DH_PART(corner_bigfoot),
    DH_PART(halfBox_bigfoot), DH_PART(box_bigfoot), DH_PART(wheel_bigfoot_front), DH_PART(wheel_bigfoot_back),
    DH_PART(wheel_halloween_front), DH_PART(wheel_halloween_back), DH_PART(battery_halloween),
    DH_PART(exhaust_halloween), DH_PART(corner_halloween), DH_PART(box_halloween),
    DH_PART(corner_halloween_light), DH_PART(wheel_track_snowmobile), DH_PART(box_snowmobile),
    DH_PART(corner_snowmobile), DH_PART(corner_snowmobile_windshield), DH_PART(battery_snowmobile),
    DH_PART(wheel_ski_snowmobile), DH_PART(corner2_snowmobile), DH_PART(box_spXmas), DH_PART(corner_spXmas),
    DH_PART(battery_spXmas), DH_PART(wheel_spXmas), DH_PART(wheel_monster), DH_PART(wheel_moto),
};
#undef DH_PART
}  // namespace

const std::vector<CoreDataShop::PartType>& CoreDataShop::AllPartTypes() {
  static const std::vector<PartType> all = [] {
    std::vector<PartType> v;
    for (auto& p : kParts) v.push_back(p.type);
    return v;
  }();
  return all;
}

std::string CoreDataShop::PartTypeName(PartType t) {
  for (auto& p : kParts)
    if (p.type == t) return p.name;
  return "";
}

bool CoreDataShop::TryPartType(int value, PartType& out) {
  for (auto& p : kParts)
    if (static_cast<int>(p.type) == value) {
      out = p.type;
      return true;
    }
  return false;
}

}  // namespace DH

// ---------------------------------------------------------------------------------------------
#include "core/state/CoreData.h"
#include "platform/log.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
int ExperienceOfPrice(const std::shared_ptr<std::vector<CurrencyItem>>& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
  const CurrencyItem& price = (*list)[static_cast<size_t>(index)];
  float xp = 0;
  if (price.CurrencyType == CurrencyType::COINS) {
    xp = static_cast<float>(price.Money) * CoreData::COINS_XP_COEF();
  } else if (price.CurrencyType == CurrencyType::CRYSTALS) {
    int coins = price.Money * CoreData::COINS_TO_CRYSTAL_COEF();
    xp = static_cast<float>(coins) * CoreData::COINS_XP_COEF();
  }
  return static_cast<int>(xp);  // truncated toward zero
}
}  // namespace

int CoreDataShop::PartData::GetExperienceByAddPart(int countOfPart) const {
  return ExperienceOfPrice(CurrencyPrices, countOfPart);
}
int CoreDataShop::PartData::GetExperienceByUpgradePart(int upgradeLevel) const {
  return ExperienceOfPrice(UpgradeCurrencyPrices, upgradeLevel);
}

const CoreDataShop::PartData* CoreDataShop::FindPart(PartType partType) {
  auto it = AllParts().find(partType);
  return it == AllParts().end() ? nullptr : &it->second;
}

std::optional<CurrencyItem> CoreDataShop::GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice) {
  const PartData* data = FindPart(partType);
  if (!GamePartData::UserParts().count(partType) || !data) {
    Engine::Log::Warning("DH CoreDataShop.GetCurrencyPriceOfPart : no price for part " + PartTypeName(partType));
    return std::nullopt;
  }
  if (!data->CurrencyPrices || data->CurrencyPrices->empty()) {
    Engine::Log::Error("DH CoreDataShop.GetCurrencyPriceOfPart : empty price list of part " + PartTypeName(partType));
    return std::nullopt;
  }
  const auto& prices = *data->CurrencyPrices;
  if (isFirstPrice) return prices.front();
  int index = GamePartData::GetCountOfPart(partType);
  if (index < 0) index = 0;
  if (index >= static_cast<int>(prices.size())) return prices.back();
  return prices[static_cast<size_t>(index)];
}

float CoreDataShop::GetPartPropertyValue(PartType partType, PartPropertyInfo::PartPropertyInfoType propertyType) {
  const PartData* data = FindPart(partType);
  if (!data || !data->AllPartsPropertiesInfo) return 0;
  const PartPropertyInfo* last = nullptr;
  for (const auto& info : *data->AllPartsPropertiesInfo)
    if (info.PartType == propertyType) last = &info;
  if (!last) return 0;
  return last->GetValueWithLevel(GamePartData::GetPartLevel(partType));
}

float CoreDataShop::GetPartMass(PartType partType) {
  return GetPartPropertyValue(partType, PartPropertyInfo::PartPropertyInfoType::Mass);
}

bool CoreDataShop::PurchaseEquipment(int equipmentID) {
  if (!AllEquipComplect().count(equipmentID)) {
    Engine::Log::Warning("Incorrect equipmentID: " + std::to_string(equipmentID));
    return false;
  }
  bool owned = false;
  for (int id : ListPurchasedEquipmentId()) owned = owned || id == equipmentID;
  if (!owned) {
    ListPurchasedEquipmentId().push_back(equipmentID);
    NewEquipmentWasPurchased().Raise(equipmentID);
  }
  CoreDataSaver::SavePurchasedEquipment();
  return true;
}

void CoreDataShop::ActivateEquipmentPack(EquipmentPackType type, int equipmentID) {
  const auto& owned = ListPurchasedEquipmentId();
  if (std::find(owned.begin(), owned.end(), equipmentID) == owned.end()) return;
  auto& worn = ActiveEquipmentPack();
  if (auto it = worn.find(type); it != worn.end()) {
    it->second = equipmentID;
  } else {
    static const char* kNames[] = {"helmet", "top_part", "bottom_part", "cockpit"};
    const int t = static_cast<int>(type);
    Engine::Log::Warning(std::string("DH CoreDataShop: new equipment ") + (t >= 0 && t < 4 ? kNames[t] : "?") + " " +
                         std::to_string(equipmentID) + " not active.");
  }
  NewEquipmentIsActive().Raise(type, equipmentID);
  CoreDataSaver::SaveUseEquipment();
}

}  // namespace DH
