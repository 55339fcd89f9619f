/*
 * Keeps the player's part counts and upgrade levels in maps of the game context and changes them
 * one step at a time. AddNewPart raises a count and UpgradePart a level; both can grant experience
 * and raise an event, and the pack methods are built on them. AddNewPart saves its count itself,
 * while UpgradePart leaves saving to its caller, as ProvidePartsPack shows. Reading can also
 * write: GetCountOfPart trims a count above the cap, and GetPartLevel takes pending automatic
 * upgrades.
 */
#include "vehicle/parts/GamePartData.h"

#include "core/profile/CoreDataSaver.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "vehicle/RaceLink.h"

namespace DH {

using PT = CoreDataShop::PartType;

namespace {
// A kind without shop data has cap 0, so none can be added and an existing count reads as 0.
int CapOf(PT type) {
  const CoreDataShop::PartData* data = CoreDataShop::FindPart(type);
  return data ? data->CountOfParts() : 0;
}
// Experience for a part, given by the progression.
void GrantExperience(int amount, RoverHooks::PartGain why, PT type) { RoverHooks::PartExperience()(amount, why, type); }
}  // namespace

int GamePartData::GetCountOfPart(PT type) {
  auto it = UserParts().find(type);
  if (it == UserParts().end()) return 0;
  // With a cap of 5, an entry of 7 becomes 5 in the map, and later sums see 5 too.
  int cap = CapOf(type);
  if (it->second > cap) it->second = cap;  // in memory only; the stored count stays
  return it->second;
}

// Adds one part if the count is below the cap and the shop gives a price for the kind. Otherwise
// it returns without event, experience or save. The price is only tested here, not charged.
void GamePartData::AddNewPart(PT type) {
  if (GetCountOfPart(type) >= CapOf(type)) return;
  if (!CoreDataShop::GetCurrencyPriceOfPart(type, false)) return;
  // A missing entry starts at 0, so the first part gives count 1. The local copy is what gets
  // saved below, even if a listener changes the map in between.
  int count = ++UserParts()[type];
  // Experience is looked up by the count before the addition: going from 2 to 3 parts asks for
  // index 2.
  if (const CoreDataShop::PartData* data = CoreDataShop::FindPart(type))
    GrantExperience(data->GetExperienceByAddPart(count - 1), RoverHooks::PartGain::add_part, type);
  UserPartsChanged().Raise(type);
  CoreDataSaver::SavePart(static_cast<int>(type), count);
}

int GamePartData::GetPartMaxLvlUpdate(PT partType) {
  const CoreDataShop::PartData* data = CoreDataShop::FindPart(partType);
  return data ? data->CountOfUpgrades() : 0;
}

// The price list is indexed by the current level: with 5 upgrades, level 2 reads entry 2, the
// price of reaching level 3. Level 5 has no entry and gives 0 coins, as do a kind without a level
// entry and one without shop data, so 0 does not prove that an upgrade is available.
CurrencyItem GamePartData::CostOfUpgrade(int typeForUpgrade) {
  PT type = static_cast<PT>(typeForUpgrade);
  auto level = PartsLevels().find(type);
  const CoreDataShop::PartData* data = CoreDataShop::FindPart(type);
  if (level != PartsLevels().end() && data && level->second >= 0 && level->second < data->CountOfUpgrades())
    return (*data->UpgradeCurrencyPrices)[static_cast<size_t>(level->second)];
  return CurrencyItem(0, CurrencyType::COINS);
}

// Raises the level by one at most. It neither charges the price nor saves the level.
void GamePartData::UpgradePart(PT type) {
  auto it = PartsLevels().find(type);
  if (it == PartsLevels().end()) {
    Engine::Log::Warning("GamePartData.UpgradePart : Can't upgrade part " + CoreDataShop::PartTypeName(type) +
                         ". PartsLevels not have this part.");
    return;
  }
  if (it->second < GetPartMaxLvlUpdate(type)) {
    // The price must be read before the level goes up; afterwards CostOfUpgrade would answer for
    // the next step.
    CurrencyItem price = CostOfUpgrade(type);
    int level = ++it->second;
    // Automatic steps, priced at -1, raise the level without granting experience.
    if (price.Money != AUTO_UPGRADE_COST)
      if (const CoreDataShop::PartData* data = CoreDataShop::FindPart(type))
        GrantExperience(data->GetExperienceByUpgradePart(level - 1), RoverHooks::PartGain::upgrade, type);
  }
  // Raised at the top level as well, so listeners cannot take the event as proof that the level
  // changed.
  UserPartsUpgraded().Raise(type);
}

// With prices -1, -1, 50 and level 0, one read grants levels 1 and 2, raises UserPartsUpgraded
// twice and returns 2.
int GamePartData::GetPartLevel(PT type) {
  // Levels priced at -1 are granted on reading. Each step raises the level, so this ends at the
  // top level at the latest.
  while (CostOfUpgrade(type).Money == AUTO_UPGRADE_COST) {
    // Here -1 marks a missing entry. If a pass leaves the level as it was, the check below ends
    // the loop.
    int before = PartsLevels().count(type) ? PartsLevels()[type] : -1;
    UpgradePart(type);
    if (!PartsLevels().count(type) || PartsLevels()[type] == before) break;
  }
  auto it = PartsLevels().find(type);
  return it == PartsLevels().end() ? 0 : it->second;
}

void GamePartData::ProvidePartsPack(const std::vector<PT>& partsPack, const std::vector<int>& equipmentsPack,
                                    bool upgradeToMax) {
  for (PT type : partsPack) {
    auto owned = UserParts().find(type);
    int stored = owned == UserParts().end() ? 0 : owned->second;
    // A kind already at its cap gets no further part but is still upgraded below when asked.
    if (stored < CapOf(type)) AddNewPart(type);
    if (upgradeToMax) {
      // Runs as many times as there are levels, whatever the current one: at level 3 of 5, two
      // calls raise the level and three only raise the event.
      for (int n = GetPartMaxLvlUpdate(type); n > 0; --n) UpgradePart(type);
      // Saved once after the loop, since UpgradePart does not save.
      CoreDataSaver::SaveProperty(static_cast<int>(type));
    }
  }
  for (int id : equipmentsPack) CoreDataShop::PurchaseEquipment(id);
}

void GamePartData::ProvidePartsPack(int splashNames, const std::vector<PT>& partsPack,
                                    const std::vector<int>& equipmentsPack, bool upgradeToMax) {
  ProvidePartsPack(partsPack, equipmentsPack, upgradeToMax);
  // Calling an empty std::function throws, so each hook is tested before use.
  if (PackDialogResetSubWin()) PackDialogResetSubWin()(splashNames);
}

// Grants the starter pack at most once across its four variants. The purchase type only goes into
// the log; the contents come from the shop's starter lists.
void GamePartData::ProvideStarterPack(CoreDataShop::PurchaseType purchaseType, bool upgradeToMax) {
  Engine::Log::Debug("GamePartData.ProvideStarterPack : " + std::to_string(static_cast<int>(purchaseType)));
  if (StarterPackDialogProvide()) StarterPackDialogProvide()();
  using P = CoreDataShop::PurchaseType;
  // Gives an empty id when the purchase is not listed or its record is null; the loop below treats
  // that as a reason to refuse.
  auto idOf = [](P p) -> std::string {
    auto it = CoreDataShop::Purchases().find(p);
    return it == CoreDataShop::Purchases().end() || !it->second ? "" : it->second->ProductID;
  };
  bool flagged = false;
  for (P p : {P::STARTER_PACK, P::STARTER_PACK_2, P::STARTER_PACK_UP, P::STARTER_PACK_2_UP}) {
    std::string id = idOf(p);
    if (id.empty() || Engine::Prefs::GetInt(id, 0) != 0) flagged = true;
  }
  if (flagged) {
    Engine::Log::Warning("GamePartData.ProvideStarterPack : error productID key:" + idOf(P::STARTER_PACK) + ";");
    return;
  }
  ProvidePartsPack(CoreDataShop::PartsForStarterPack(), CoreDataShop::EquipmentsForStarterPack(), upgradeToMax);
  if (StarterPackDialogResetSubWin()) StarterPackDialogResetSubWin()();
  // Setting the flag of this one id is enough to block all four variants, because the loop above
  // checks it whichever was bought.
  Engine::Prefs::SetInt(idOf(P::STARTER_PACK), 1);
  Engine::Prefs::SetInt("StarterPackAvailable", 0);
  Engine::Prefs::SetInt("StarterPackComplete", 1);
  StarterPackContentProvided().Raise();
}

// Adds up the map as it stands: a count above its cap is included in full until GetCountOfPart has
// trimmed it.
int GamePartData::CountOfUserParts() {
  int n = 0;
  for (auto& [type, count] : UserParts()) n += count;
  return n;
}

// Automatic levels not yet taken by GetPartLevel are missing from this sum.
int GamePartData::CountOfUpgradeParts() {
  int n = 0;
  for (auto& [type, level] : PartsLevels()) n += level;
  return n;
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

auto GamePartData::AllParts() -> std::map<CoreDataShop::PartCategory, std::vector<CoreDataShop::PartType>>& { return DH::Ctx<Cache>().AllParts; }
auto GamePartData::PartsLevels() -> std::map<CoreDataShop::PartType, int>& { return DH::Ctx<Live>().PartsLevels; }
auto GamePartData::UserParts() -> std::map<CoreDataShop::PartType, int>& { return DH::Ctx<Live>().UserParts; }
auto GamePartData::NewParts() -> std::map<CoreDataShop::PartType, bool>& { return DH::Ctx<Live>().NewParts; }
auto GamePartData::UserPartsChanged() -> Engine::Event<CoreDataShop::PartType>& { return DH::Ctx<Live>().UserPartsChanged; }
auto GamePartData::UserPartsUpgraded() -> Engine::Event<CoreDataShop::PartType>& { return DH::Ctx<Live>().UserPartsUpgraded; }
auto GamePartData::UserPartsWasLoaded() -> Engine::Event<>& { return DH::Ctx<Live>().UserPartsWasLoaded; }
auto GamePartData::StarterPackContentProvided() -> Engine::Event<>& { return DH::Ctx<Live>().StarterPackContentProvided; }
// Wiring made once at start by the layer that owns the dialogs: it outlives every game context.
auto GamePartData::StarterPackDialogProvide() -> std::function<void()>& {
  static std::function<void()> hook;
  return hook;
}
auto GamePartData::StarterPackDialogResetSubWin() -> std::function<void()>& {
  static std::function<void()> hook;
  return hook;
}
auto GamePartData::PackDialogResetSubWin() -> std::function<void(int splashNames)>& {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace DH
