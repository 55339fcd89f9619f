/*
 * Weighs, draws, stores, shows and pays the prizes of the roulette. For a new prize the draw calls
 * BuildDistribution and then Generate, which writes the sector, the kind's name and its amount or
 * target to the preferences; after a restart Load reads the amount or target back.
 * UpdateViewOfSplash and click work on the member so filled, so Generate or Load has to run before
 * them. Collecting unbinds the tap handler, clears the stored prize, pays and closes the panel.
 */
#include "minigames/roulette/RouletteSectors.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "minigames/MiniRandom.h"
#include "minigames/MinigamesLinks.h"
#include "minigames/roulette/RouletteResult.h"
#include "minigames/roulette/Sectors.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "services/GameCenterSDK.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::MiniGame {

namespace {

void showText(const Engine::Ref<::ShadowTextMesh>& t, const std::string& text) {
  if (::ShadowTextMesh* m = t.get()) {
    m->gameObject().SetActive(true);
    m->setText(text);
  }
}

// The first child's text of a sector shows its amount.
void setSectorText(Engine::Transform* sector, const std::string& text) {
  // A sector with no child, or whose first child has neither text component, keeps its face
  // unchanged.
  if (!sector || sector->childCount() == 0) return;
  Engine::GameObject& first = sector->GetChild(0)->gameObject();
  if (auto* s = first.GetComponent<::ShadowTextMesh>()) {
    s->setText(text);
  } else if (auto* t = first.GetComponent<Engine::TextMesh>()) {
    t->SetText(text);
  }
}

std::string partName(PartType type) {
  const CoreDataShop::PartData* part = CoreDataShop::FindPart(type);
  return part ? TextPresets::Get(part->LocalizationCodeName) : std::string();
}

}  // namespace

// ---- the base kind: no prize ---------------------------------------------------------------------
float RouletteSector::BuildDistribution(int sectorIndex) {
  // The table can be shorter than the wheel. A sector beyond its end weighs 0, which adds nothing
  // to the running sum of the draw.
  const auto& p = Sectors::SectorProbabilities();
  return sectorIndex >= 0 && sectorIndex < static_cast<int>(p.size()) ? p[sectorIndex] : 0.f;
}

// The parameter is ignored: the index comes from Sectors, so setCurrentSectorIndex has to run
// first, as it does in FindeNewSector. Name() is virtual, so an overriding kind stores its own
// name, the one TryLoad uses to find the instance again.
void RouletteSector::Generate(int) {
  Engine::Prefs::SetInt("RouletteCurrentSectorIndex", Sectors::CurrentSectorIndex());
  Engine::Prefs::SetString("RouletteCurrentSectorType", Name());
}

// Repeating the current state does nothing, so the handler is not bound twice. The flag changes
// even with no panel, so Splash has to be set before the first enabling.
void RouletteSector::setClickEnable(bool value) {
  if (value == clickEnableCache) return;
  clickEnableCache = value;
  clickSubscription_ = {};
  if (!value || !Splash) return;
  if (CollectsOnBackground()) {
    if (Engine::UICollider* bg = Splash->backgroundCollider.get())
      clickSubscription_ = bg->onClick.Subscribe([this](const Engine::TouchInfo&) { click(); });
  } else if (UI::SimpleBtn* ok = Splash->okBtn.get()) {
    clickSubscription_ = ok->OnButtonClick.Subscribe([this](Engine::Object*) { click(); });
  }
}

void RouletteSector::click() {
  setClickEnable(false);
  Sectors::ClearPlayerPrefsOfSector();
  if (Splash) Splash->Hide();
}

// ---- attempts ------------------------------------------------------------------------------------
void SectorAttempts::UpdateViewOfSplash() {
  // The text is fixed and has to agree with the 10 added in click().
  if (Splash) Splash->ShowItem(RouletteResult::IconKind::Attempts, ATTEMPTS_SPRITE_ID, "x10");
}

void SectorAttempts::click() {
  setClickEnable(false);
  Sectors::ClearPlayerPrefsOfSector();
  DH::ChallengeData& data = CoreData::GameModes::Moon().ChallengeData();
  data.setAttempts(data.Attempts() + 10);
  if (Splash) Splash->Hide();
}

// ---- coins and the jackpot -------------------------------------------------------------------------
void SectorCoins::UpdateViewOfSplash() {
  if (Splash) showText(Splash->moneyText, std::to_string(coins) + TextPresets::COINS);
}

// The face is read from the table and not from coins, because one instance can serve several
// sectors while coins holds only the drawn amount.
void SectorCoins::UpdateViewOfSector(int sectorIndex, Engine::Transform* sectorTransform) {
  const auto& v = Sectors::SectorValues();
  if (sectorIndex < static_cast<int>(v.size())) setSectorText(sectorTransform, TextFormatter::FormatNumber(v[sectorIndex]));
}

// The amount is stored beside the sector, so a table changed before collection does not change
// what was won. With the default table, index 4 stores 500.
void SectorCoins::Generate(int index) {
  RouletteSector::Generate(index);
  coins = Sectors::CurrentSectorValue();
  Engine::Prefs::SetInt("RouletteCoins", coins);
}

// The stored amount wins; the table's present value stands in only when the key is missing, and 0
// when the table has no such index.
void SectorCoins::Load(int index) {
  const auto& v = Sectors::SectorValues();
  coins = Engine::Prefs::GetInt("RouletteCoins", index < static_cast<int>(v.size()) ? v[index] : 0);
}

// Shared with the jackpot, which uses the same key. coins keeps its value after paying, so
// dropping the handler first is what keeps a second tap from paying again.
void SectorCoins::payCoins() {
  setClickEnable(false);
  Sectors::ClearPlayerPrefsOfSector();
  Engine::Prefs::DeleteKey("RouletteCoins");
  CurrencyManager::AddMoney(coins, CurrencyType::COINS, CurrencyManager::REASON_OF_CHANGE::roulette_get_coins);
  if (Splash) Splash->Hide();
}

void SectorCoins::click() { payCoins(); }

// The amount goes into two labels. For 10000 the first text starts with
// "^GFFF600FFFFD802FF10000^CFFFFFFFF", colour tags around the number; the second carries the same
// characters without tags.
void SectorJackpot::UpdateViewOfSplash() {
  if (!Splash) return;
  if (Engine::TextMesh* t = Splash->jackpotText.get()) {
    t->gameObject().SetActive(true);
    t->SetText(std::string("^G") + YELLOW1 + YELLOW2 + std::to_string(coins) + "^CFFFFFFFF" + TextPresets::COINS);
  }
  showText(Splash->jackpotContourText, std::to_string(coins) + TextPresets::COINS);
}

void SectorJackpot::click() {
  payCoins();
  GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::CoinRain);
  MinigamesLinks::JackpotReport()();
}

// ---- crystals --------------------------------------------------------------------------------------
void SectorCrystal::UpdateViewOfSplash() {
  if (Splash) showText(Splash->moneyText, std::to_string(crystal) + TextPresets::CRYSTALS);
}

void SectorCrystal::UpdateViewOfSector(int sectorIndex, Engine::Transform* sectorTransform) {
  const auto& v = Sectors::SectorValues();
  if (sectorIndex < static_cast<int>(v.size()))
    setSectorText(sectorTransform, std::to_string(v[sectorIndex]) + TextPresets::CRYSTALS);
}

void SectorCrystal::Generate(int index) {
  RouletteSector::Generate(index);
  crystal = Sectors::CurrentSectorValue();
  Engine::Prefs::SetInt("RouletteCrystal", crystal);
}

void SectorCrystal::Load(int index) {
  const auto& v = Sectors::SectorValues();
  crystal = Engine::Prefs::GetInt("RouletteCrystal", index < static_cast<int>(v.size()) ? v[index] : 0);
}

void SectorCrystal::click() {
  setClickEnable(false);
  Sectors::ClearPlayerPrefsOfSector();
  Engine::Prefs::DeleteKey("RouletteCrystal");
  CurrencyManager::AddMoney(crystal, CurrencyType::CRYSTALS, CurrencyManager::REASON_OF_CHANGE::roulette_get_coins);
  if (Splash) Splash->Hide();
}

// ---- the item kinds -----------------------------------------------------------------------------------
const std::vector<int>& SectorEquipment::targets() {
  // Rebuilt on each call, because purchases and upgrades change what can still be won. The
  // returned reference is to the cache, so the next call overwrites its contents.
  update();
  return targetsCache;
}

// With nothing left to give, the sector weighs 0 and its share falls to the others. At the default
// 0.0625 each, one such sector leaves a sum of 0.9375.
float SectorEquipment::BuildDistribution(int sectorIndex) {
  return targets().empty() ? 0.f : RouletteSector::BuildDistribution(sectorIndex);
}

// With three candidates the index runs from 0 to 2. With none, which the draw's fallback to the
// last sector can bring about, NONE is stored and collecting gives nothing. The item kinds share
// one key; the stored kind name tells which catalogue the number belongs to.
void SectorEquipment::Generate(int index) {
  RouletteSector::Generate(index);
  const std::vector<int>& t = targets();
  // Every candidate can be won, the last one of the table as well.
  target = t.empty() ? NONE : t[Random().Range(0, static_cast<int>(t.size()))];
  Engine::Prefs::SetInt("RouletteTarget", target);
  Engine::Log::Info("SectorEquipment.Generate (7d3f36) : " + Name() + " : " + TargetName(target));
}

void SectorEquipment::Load(int) { target = Engine::Prefs::GetInt("RouletteTarget", NONE); }

void SectorEquipment::click() {
  setClickEnable(false);
  Sectors::ClearPlayerPrefsOfSector();
  Engine::Prefs::DeleteKey("RouletteTarget");
  // provide() reads target, so the reset comes after it. Once target is NONE, another call gives
  // nothing.
  if (target != NONE) {
    provide();
    target = NONE;
  }
  if (Splash) Splash->Hide();
}

// Subscribing and then running the action once covers assets loaded already and assets still to
// come. The constructors of the concrete kinds call this: from this class's own constructor the
// virtual call would not reach their override.
void SectorEquipment::subscribeAssets() {
  assets_ = CoreDataLoader::AllAssetWasLoadedAction().Subscribe([this] { allAssetWasLoadedAction(); });
  allAssetWasLoadedAction();
}

SectorClothes::SectorClothes() { subscribeAssets(); }

// Starts again from the fixed ids, so repeated loads do not pile up duplicates, then adds the
// equipment listed by trophies. update() leaves all of these out of the draw.
void SectorClothes::allAssetWasLoadedAction() {
  exclusion = exclusionConst;
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies())
    if (trophy) exclusion.insert(exclusion.end(), trophy->EquipsID.begin(), trophy->EquipsID.end());
}

void SectorClothes::update() {
  targetsCache.clear();
  for (const auto& [id, data] : CoreDataShop::AllEquipComplect())
    if (!CoreDataShop::EquipmentWasPurchased(id) && std::find(exclusion.begin(), exclusion.end(), id) == exclusion.end())
      targetsCache.push_back(id);
}

// Asks only whether the catalogue holds the id with a record behind it. Whether it could still be
// drawn does not matter for a prize already won.
bool SectorClothes::Exists(int id) const {
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(id);
  return it != all.end() && it->second;
}
bool SectorNewPart::Exists(int id) const { return CoreDataShop::FindPart(static_cast<PartType>(id)) != nullptr; }
bool SectorUpgradePart::Exists(int id) const { return CoreDataShop::FindPart(static_cast<PartType>(id)) != nullptr; }

void SectorClothes::provide() { CoreDataShop::PurchaseEquipment(target); }

void SectorClothes::UpdateViewOfSplash() {
  if (!Splash) return;
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(target);
  if (it == all.end() || !it->second) {
    Engine::Log::Warning("SectorClothes.UpdateViewOfSplash (82087e) : equipmentID : " + std::to_string(target) +
                         ", CurrentSectorIndex : " + std::to_string(Sectors::CurrentSectorIndex()) +
                         ", CurrentSectorType : " + Name() + ". CoreDataShop.AllEquipComplect dose not has this equipment.");
    Splash->ShowItem(RouletteResult::IconKind::Equipment, target, "");
    return;
  }
  Splash->ShowItem(RouletteResult::IconKind::Equipment, target, TextPresets::Get(it->second->LocalizationCodeName));
}

const std::vector<PartType>& SectorNewPart::exclusionConst() {
  using P = PartType;
  static const std::vector<PartType> list{
      P::cabin, P::corner_halloween, P::box_halloween, P::battery_halloween, P::corner_halloween_light,
      P::exhaust_halloween, P::wheel_halloween_back, P::wheel_halloween_front, P::battery_snowmobile,
      P::box_snowmobile, P::corner2_snowmobile, P::corner_snowmobile, P::corner_snowmobile_windshield,
      P::wheel_ski_snowmobile, P::wheel_track_snowmobile, P::battery_spXmas, P::box_spXmas, P::corner_spXmas,
      P::wheel_spXmas};
  return list;
}

SectorNewPart::SectorNewPart() { subscribeAssets(); }

void SectorNewPart::allAssetWasLoadedAction() {
  exclusion = exclusionConst();
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies())
    if (trophy) exclusion.insert(exclusion.end(), trophy->PartsID.begin(), trophy->PartsID.end());
}

// A part stays in the draw while at least one more can be owned: with a limit of 3, owning 2
// leaves 1 and it is listed, owning 3 leaves 0 and it is not.
void SectorNewPart::update() {
  targetsCache.clear();
  for (const auto& [type, data] : CoreDataShop::AllParts())
    if (data.CountOfParts() - GamePartData::GetCountOfPart(type) >= 1 &&
        std::find(exclusion.begin(), exclusion.end(), type) == exclusion.end())
      targetsCache.push_back(static_cast<int>(type));
}

void SectorNewPart::provide() { GamePartData::AddNewPart(static_cast<PartType>(target)); }

std::string SectorNewPart::TargetName(int id) const { return CoreDataShop::PartTypeName(static_cast<PartType>(id)); }

void SectorNewPart::UpdateViewOfSplash() {
  if (!Splash) return;
  const auto type = static_cast<PartType>(target);
  const CoreDataShop::PartData* part = CoreDataShop::FindPart(type);
  if (!part) {
    Engine::Log::Warning("SectorNewPart.UpdateViewOfSplash (57dc04) : part : " + std::to_string(target) +
                         ", CurrentSectorIndex : " + std::to_string(Sectors::CurrentSectorIndex()) +
                         ", CurrentSectorType : " + Name() + ". CoreDataShop.AllParts dose not has this part.");
    Splash->ShowItem(RouletteResult::IconKind::Part, -1, "");
    return;
  }
  Splash->ShowItem(RouletteResult::IconKind::Part, target, partName(type));
  // The prize is added only on collection, so the count shown is one ahead: owning 1 of 3 reads
  // "2/3".
  showText(Splash->infoText, TextPresets::Get(TextPresets::Plane_new_part_Available) +
                                 std::to_string(GamePartData::GetCountOfPart(type) + 1) + "/" +
                                 std::to_string(part->CountOfParts()));
}

// No asset subscription here: the exclusions are set in the class and do not depend on the
// trophies.
SectorUpgradePart::SectorUpgradePart() = default;

// Only owned parts with a level left qualify. At level 4 of 5 one step remains and the part is
// listed; at 5 of 5 it is not.
void SectorUpgradePart::update() {
  targetsCache.clear();
  for (const auto& [type, count] : GamePartData::UserParts())
    if (GamePartData::GetCountOfPart(type) > 0 &&
        GamePartData::GetPartMaxLvlUpdate(type) - GamePartData::GetPartLevel(type) > 0 &&
        std::find(exclusion.begin(), exclusion.end(), type) == exclusion.end())
      targetsCache.push_back(static_cast<int>(type));
}

// Saving follows the upgrade so that the new level is what gets saved.
void SectorUpgradePart::provide() {
  GamePartData::UpgradePart(static_cast<PartType>(target));
  CoreDataSaver::SaveProperty(target);
}

std::string SectorUpgradePart::TargetName(int id) const {
  return CoreDataShop::PartTypeName(static_cast<PartType>(id));
}

void SectorUpgradePart::UpdateViewOfSplash() {
  if (!Splash) return;
  const auto type = static_cast<PartType>(target);
  if (!CoreDataShop::FindPart(type)) {
    Engine::Log::Warning("SectorUpgradePart.UpdateViewOfSplash (60b6af) : Name : " + Name() + ", part : " +
                         std::to_string(target) + ", CurrentSectorIndex : " +
                         std::to_string(Sectors::CurrentSectorIndex()) + ". CoreDataShop.AllParts dose not has this part.");
    Splash->ShowItem(RouletteResult::IconKind::Part, -1, "");
    return;
  }
  Splash->ShowItem(RouletteResult::IconKind::Part, target, partName(type));
  // The label's placeholder takes the level, "Level #n#" showing "Level 2/5".
  std::string label = TextPresets::Get(TextPresets::Plane_new_part_Level);
  // The upgrade is applied on collection, so the level it will reach is shown: level 1 of 5 gives
  // "2/5".
  const std::string level =
      std::to_string(GamePartData::GetPartLevel(type) + 1) + "/" + std::to_string(GamePartData::GetPartMaxLvlUpdate(type));
  // The 3 is the length of "#n#". A text without the placeholder gets the level appended, so it is
  // still shown.
  if (auto at = label.find("#n#"); at != std::string::npos)
    label.replace(at, 3, level);
  else
    label += level;
  showText(Splash->infoText, label);
  if (::ShadowTextMesh* u = Splash->upgradeText.get()) u->gameObject().SetActive(true);
}

}  // namespace DH::MiniGame
