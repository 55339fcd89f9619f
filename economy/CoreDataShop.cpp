#include "economy/CoreDataShop.h"

#include <algorithm>

#include "core/config/LevelConfigurations.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "gameplay/level/LevelInfo.h"

namespace DH {

std::vector<std::shared_ptr<SpecialEventItem>> CoreDataShop::SpecialEvents;

namespace {
std::map<CoreDataShop::PurchaseType, std::shared_ptr<PurchaseInfo>> BuiltInPurchases() {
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
}  // namespace

std::map<CoreDataShop::PurchaseType, std::shared_ptr<PurchaseInfo>> CoreDataShop::Purchases = BuiltInPurchases();

void CoreDataShop::ResetForTests() {
  CountOfCoinsPerTime = 5;
  CoinsInDropBox = 50;
  MostPopularCointPack = PurchaseType::NONE;
  AllParts.clear();
  AllEquipComplect.clear();
  AllTrophies.clear();
  AllTrophyTask.clear();
  AllLevelsInfo.clear();
  LevelConfig.reset();
  Purchases = BuiltInPurchases();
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
