#include "economy/CoreDataShop.h"

#include <algorithm>

namespace DH {

std::vector<std::shared_ptr<SpecialEventItem>> CoreDataShop::SpecialEvents;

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
#include "economy/PartData.h"
#include "platform/log.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

std::map<CoreDataShop::PartType, PartData> CoreDataShop::AllParts;

const PartData* CoreDataShop::FindPart(PartType partType) {
  auto it = AllParts.find(partType);
  return it == AllParts.end() ? nullptr : &it->second;
}

std::optional<CurrencyItem> CoreDataShop::GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice) {
  const PartData* data = FindPart(partType);
  if (!GamePartData::UserParts.count(partType) || !data) {
    Engine::Log::Warning("DH CoreDataShop.GetCurrencyPriceOfPart : no price for part " + PartTypeName(partType));
    return std::nullopt;
  }
  const auto& prices = data->CurrencyPrices();
  if (prices.empty()) {
    Engine::Log::Error("DH CoreDataShop.GetCurrencyPriceOfPart : empty price list of part " + PartTypeName(partType));
    return std::nullopt;
  }
  if (isFirstPrice) return prices.front();
  int index = GamePartData::GetCountOfPart(partType);
  if (index < 0) index = 0;
  if (index >= static_cast<int>(prices.size())) return prices.back();
  return prices[static_cast<size_t>(index)];
}

float CoreDataShop::GetPartPropertyValue(PartType partType, int propertyType) {
  const PartData* data = FindPart(partType);
  if (!data) return 0;
  const PartPropertyInfo* last = nullptr;
  for (const auto& info : data->AllPartsPropertiesInfo)
    if (static_cast<int>(info.PartType) == propertyType) last = &info;
  if (!last) return 0;
  return last->GetValueWithLevel(GamePartData::GetPartLevel(partType));
}

float CoreDataShop::GetPartMass(PartType partType) {
  return GetPartPropertyValue(partType, static_cast<int>(PartPropertyInfo::PartPropertyInfoType::Mass));
}

bool CoreDataShop::PurchaseEquipment(int equipmentID) {
  if (!AllEquipComplect.count(equipmentID)) {
    Engine::Log::Warning("Incorrect equipmentID: " + std::to_string(equipmentID));
    return false;
  }
  bool owned = false;
  for (int id : ListPurchasedEquipmentId) owned = owned || id == equipmentID;
  if (!owned) {
    ListPurchasedEquipmentId.push_back(equipmentID);
    NewEquipmentWasPurchased.Raise(equipmentID);
  }
  return true;
}

void CoreDataShop::ResetForTests() {
  AllParts.clear();
  PartsForStarterPack.clear();
  AllEquipComplect.clear();
  ActiveEquipmentPack.clear();
  ListPurchasedEquipmentId.clear();
  EquipmentsForStarterPack.clear();
  NewEquipmentWasPurchased.Clear();
  Purchases = {{PurchaseType::STARTER_PACK, {"starter_pack"}},
               {PurchaseType::STARTER_PACK_UP, {"starter_pack_up"}},
               {PurchaseType::STARTER_PACK_2, {"starter_pack_2"}},
               {PurchaseType::STARTER_PACK_2_UP, {"starter_pack_2_up"}}};
}

}  // namespace DH
