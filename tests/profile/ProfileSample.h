/*
 * Fills the game's shared state with one fixed profile, sends it through the savers into the
 * stored settings, and later turns the loaded state into a map of named strings that can be
 * compared entry by entry. A round trip runs in that order: FillAndSaveFullProfile, then
 * ResetProfileState to drop what is in memory, then the loader, then Snapshot. The content
 * catalogue has to be in place before a load, so both the fill and the reset install it. Snapshot
 * also calls the loader for some entries, such as trophies and loots, so the stored settings must
 * still exist when it runs.
 */
#pragma once
// A full player profile for tests and benchmarks: every area, every level and every part kind,
// with values that differ from every default so a lost value shows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelData.h"
#include "gameplay/modes/GameMode.h"
#include "platform/datetime.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::ProfileSample {

// The moon status list and the tries list written in FillAndSaveFullProfile have six entries each
// to match this, so a change here needs both lists changed too.
inline constexpr int kMoonLevels = 6;
// The ids have gaps on purpose-relevant places: 14 is absent and the last three jump far ahead, so
// code that treats an id as a list position gives wrong results here.
inline const std::vector<int>& LevelIds() {
  static const std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 1000, 8000, 9000};
  return ids;
}
// The sample's levels, followed by further ids up to `count` levels in all (a player far into
// the game, or a large synchronised profile).
inline const std::vector<int>& LevelIdsFor(std::size_t count) {
  // A std::map keeps its elements in place when others are added, so a reference returned for one
  // count stays valid after a call with another count.
  static std::map<std::size_t, std::vector<int>> made;
  auto [it, fresh] = made.try_emplace(count, LevelIds());
  // The base list holds 21 ids, so a count of 21 or less, including the default 0, adds nothing
  // and gives all 21. A count of 25 appends 20000 to 20003. Later calls with the same count find
  // the finished list and skip the loop.
  if (fresh)
    for (int next = 20000; it->second.size() < count; ++next) it->second.push_back(next);
  return it->second;
}
// The order is that of AllPartTypes, and FillAndSaveFullProfile derives each kind's values from
// its position in this list.
inline std::vector<CoreDataShop::PartType> Kinds() {
  std::vector<CoreDataShop::PartType> v;
  for (auto t : CoreDataShop::AllPartTypes())
    if (t != CoreDataShop::PartType::Locked && t != CoreDataShop::PartType::None) v.push_back(t);
  return v;
}

// The content the loader reads against: the part catalogue, trophies and tasks, level counts.
inline void InstallContent() {
  // Each catalogue is emptied before it is filled, so entries from content installed earlier can't
  // mix with the sample's.
  CoreDataShop::AllParts().clear();
  for (auto t : Kinds()) CoreDataShop::AllParts()[t] = CoreDataShop::PartData{t, CoreDataShop::PartCategory::None, 20};
  CoreDataShop::AllTrophies().clear();
  CoreDataShop::AllTrophyTask().clear();
  // Trophies get ids 1 to 5 and tasks 101 to 105. The list of tasks not yet shown, saved further
  // down, names 102 and 104 and so refers to tasks that exist here.
  for (int id = 1; id <= 5; ++id) {
    auto t = std::make_shared<TrophyData>();
    t->ID = id;
    CoreDataShop::AllTrophies()[id] = t;
    auto task = std::make_shared<BaseTrophyTask>();
    task->ID = static_cast<CoreDataShop::TrophyTask>(100 + id);
    CoreDataShop::AllTrophyTask()[task->ID] = task;
  }
  GameModeChallenges::countOfLevelsCache() = kMoonLevels;
}

// Every profile-held value back to a fresh process (the stored settings are left alone): a new
// game context, with the content the loader reads against.
inline void ResetProfileState() {
  // The renewal comes first so that the content goes into the new context and isn't left behind in
  // the old one.
  GameContext::Renew();
  InstallContent();
}

inline CoreData::CarConstructor::Zone SampleDesign() {
  using PT = CoreDataShop::PartType;
  using PSI = CoreData::CarConstructor::PartShortInfo;
  // A fresh Zone has cells with no part assigned. The loop gives each of the 5 by 10 cells an
  // explicit None part with rotation 0, which is a different thing from the bare Zone{} that is
  // hashed as a second rover below.
  CoreData::CarConstructor::Zone z{};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 10; ++c) z[r][c] = PSI(PT::None, 0);
  z[2][4] = PSI(PT::cabin, 0);
  z[2][5] = PSI(PT::cabin, 0);
  z[3][4] = PSI(PT::Locked, 0);
  z[3][5] = PSI(PT::Locked, 0);
  // This array and the one for row 0 must each keep ten entries, since the loops index them by
  // column up to 9.
  const PT row1[] = {PT::corner_base, PT::box_base, PT::box_hardy, PT::box_skul, PT::box_carbon,
                     PT::box_bigfoot, PT::box_halloween, PT::box_snowmobile, PT::box_spXmas, PT::corner_triframe};
  // The rotation runs through 0, 90, 180 and 270 by column: column 3 gets 270, column 4 starts
  // again at 0, and column 9 gets 90.
  for (int c = 0; c < 10; ++c) z[1][c] = PSI(row1[c], static_cast<float>((c % 4) * 90));
  const PT row0[] = {PT::wheel_base, PT::wheel_steel, PT::wheel_sport, PT::wheel_roller, PT::wheel_carbon,
                     PT::wheel_monster, PT::wheel_moto, PT::wheel_xmas, PT::wheel_spXmas, PT::wheel_nofriction};
  for (int c = 0; c < 10; ++c) z[0][c] = PSI(row0[c], 0);
  z[2][3] = PSI(PT::battery_base, 0);
  z[2][6] = PSI(PT::battery_accumulator, 90);
  z[2][2] = PSI(PT::turbine, 180);
  z[2][7] = PSI(PT::jet, 270);
  z[3][3] = PSI(PT::gyroscope, 0);
  z[3][6] = PSI(PT::spoiler_carbon, 0);
  z[4][4] = PSI(PT::exhaust, 90);
  z[0][0]->RotatePosition = 0;
  z[4][9] = PSI(PT::None, 90);  // an empty cell with a rotation: kept in the rows, not in the hash
  return z;
}

// Fills every area in memory and writes it through the savers, as the owners do during play.
inline void FillAndSaveFullProfile(std::size_t levelCount = 0) {
  using PT = CoreDataShop::PartType;
  // The trophy and task loops near the end walk the maps filled here, so this has to come before
  // them.
  InstallContent();
  Engine::Prefs::SetString("GVer", "1.40");
  // Counters
  CoreData::MainData::setCountOfRacing(3);
  CoreData::MainData::setCountOfClosingRateMeSplash(2);
  CoreData::MainData::setTotalRaceCount(57);
  CoreData::MainData::setCountOfStartingGame(12);
  // Month to second are the distinct values 3, 4, 5, 6 and 7, so two swapped fields would show.
  CoreData::MainData::setFirstLaunchDate(Engine::DateTime(2026, 3, 4, 5, 6, 7, 0, Engine::DateTimeKind::Utc));
  CoreData::MainData::setSeqLocationFinish(4);
  CoreData::MainData::setSeqiAP(2);
  CoreData::MainData::setMoneyiAP(899);
  // Levels
  for (int id : LevelIdsFor(levelCount)) {
    // The two divisors give every combination of the flags: id 1 has neither, 2 the first, 3 the
    // second and 6 both.
    LevelData d(id, id % 2 == 0, id % 3 == 0);
    // The fractions put real decimals through the text form. Level 19 gets a mileage of 119.5 and
    // a flight time of 8.25 + 2.375 = 10.625.
    d.RecordMileage = 100.5f + static_cast<float>(id);
    d.RecordFlightTime = 8.25f + static_cast<float>(id) / 8.0f;
    // Level 19 carries the largest finite float, so the stored text has to survive the very edge
    // of the range.
    d.MaxLenght = id == 19 ? 3.40282347e+38f : 1000.125f + static_cast<float>(id);
    d.UserLevel = id % 7;
    d.CountOfTry = id * 3;
    d.WasComplete = id % 4 != 0;
    // The counters are offset from the id by different amounts, so one read into another's field
    // shows: level 10 has 11 starts, 12, 13 and 14 in the next three, then 15 finishes.
    d.TotalRaceStarts = id + 1;
    d.TotalDeathsByGazoline = id + 2;
    d.TotalDeathsByPilotDown = id + 3;
    d.TotalPartsWereBrake = id + 4;
    d.TotalFinishLevelCount = id + 5;
    d.TotalCoinsCollected = id * 100;
    d.TotalJerrycansCollected = id + 6;
    d.TotalFlyTime = 12.5f + static_cast<float>(id);
    d.TotalDistanceTravelled = 0.1f * static_cast<float>(id);
    d.TotalDeliveredSkullFrame = id % 5;
    // Level 7 keeps the time points its constructor gave it, which covers a level without recorded
    // times. For the others the third value tells levels apart, such as 3.019 for level 19.
    if (id != 7) *d.RecordTimePoint = {1.5, 2.25, 3.0 + id / 1000.0};
    // SaveLevelByID is handed just the id, so the record must already be in AllLevel when it is
    // called.
    CoreData::AllLevel().insert_or_assign(id, std::move(d));
    CoreDataSaver::SaveLevelByID(id);
  }
  // Currency, parts, options
  CurrencyManager::SetMoney(1234, CurrencyType::COINS);
  int i = 0;
  for (auto t : Kinds()) {
    // Counting starts at 1, so the first kind gets count 2, level 1 and not new, and the second
    // gets count 3, level 2 and new. Counts stay within 1 to 9, so each kind is owned, and levels
    // within 0 to 5.
    ++i;
    GamePartData::UserParts()[t] = 1 + i % 9;
    GamePartData::PartsLevels()[t] = i % 6;
    GamePartData::NewParts()[t] = i % 2 == 0;
    CoreDataSaver::SavePart(static_cast<int>(t), GamePartData::UserParts()[t]);
    // Unlike the calls around it, this one is given no value, so the level must be in PartsLevels
    // beforehand.
    CoreDataSaver::SaveProperty(static_cast<int>(t));
    CoreDataSaver::SaveIsPartNew(static_cast<int>(t), GamePartData::NewParts()[t]);
  }
  // Sound and music get opposite values, so a mix-up of the two settings shows.
  CoreDataOptions::setSoundEffectActive(false);
  CoreDataOptions::setSoundMusicActive(true);
  // Equipment
  CoreDataShop::ListPurchasedEquipmentId() = {120, 162, 164, 49, 301, 305};
  // Each worn id is also in the purchased list above, so the pack is consistent with what the
  // player owns.
  CoreDataShop::ActiveEquipmentPack() = {{CoreDataShop::EquipmentPackType::helmet, 301},
                                       {CoreDataShop::EquipmentPackType::top_part, 164},
                                       {CoreDataShop::EquipmentPackType::bottom_part, 305},
                                       {CoreDataShop::EquipmentPackType::cockpit, 49}};
  CoreDataSaver::SavePurchasedEquipment();
  CoreDataSaver::SaveUseEquipment();
  for (int id : CoreDataShop::ListPurchasedEquipmentId()) CoreDataSaver::SaveIsEquipmentNew(id, id == 305);
  // Construction grid
  CoreData::CarConstructor::ConstructionZone() = SampleDesign();
  // Snapshot writes "clear" in place of the design while this flag is set, so it must be off for
  // the grid to be compared.
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  CoreDataSaver::SaveConstructionZone();
  // Moon challenge
  using S = ChallengeData::ChallengeStatus;
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  moon.setLevelsStatusFromLoader({S::COMPLETED, S::COMPLETED, S::UNLOCKED, S::LOCKED, S::LOCKED, S::LOCKED});
  moon.StoreLevelsStatus();
  moon.setAttempts(2);
  ChallengeData::setTodayLiveBoughtCount(1);
  ChallengeData::TotalCountOfTry() = {5, 4, 3, 0, 0, 1};
  CoreDataSaver::SaveMoonMissionsTotalCountOfTry();
  // Christmas event
  std::vector<S> xmas(GameModeSpecialEvent::LEVELS_ID().size(), S::LOCKED);
  // The event needs at least two levels for these writes. Completing the last one out of order
  // makes a shortened list visible.
  xmas[0] = S::COMPLETED;
  xmas[1] = S::UNLOCKED;
  xmas.back() = S::COMPLETED;
  GameModeSpecialEvent::setLevelsStatus(xmas);
  // Tournament, events
  GameModeTournament::TourneyData().setAttempts(1);
  CoreDataSaver::SetCompletedEvent("Halloween2016");
  CoreDataSaver::SetCompletedEvent("Xmas2016");
  // This date is written straight to the settings, not through a saver, so the key must stay the
  // one GetLastJoinDateByEventName reads for the same event.
  Engine::Prefs::SetString("SpecialEventLastJoinDate_Xmas2016", Engine::DateTime(2026, 12, 24, 18, 30, 0).ToString());
  CoreDataSaver::SetLootsByEventName("Xmas2016", {{"loot_3", true}, {"loot_17", true}});
  // Trophies
  for (auto& [id, t] : CoreDataShop::AllTrophies()) {
    // Ids 1 to 5 give states 1, 2, 3, 4 and 0. The tasks below use their id modulo 4, so 101 to
    // 105 give 1, 2, 3, 0 and 1.
    t->SetState(static_cast<TrophyData::TrophyState>(id % 5));
    CoreDataSaver::SetTrophyData(*t);
  }
  for (auto& [id, task] : CoreDataShop::AllTrophyTask()) {
    task->State = static_cast<BaseTrophyTask::TrophyTaskState>(static_cast<int>(id) % 4);
    CoreDataSaver::SetTrophyTaskData(*task);
  }
  CoreDataSaver::SetNotShowedTrophyTasks({static_cast<CoreDataShop::TrophyTask>(102), static_cast<CoreDataShop::TrophyTask>(104)});
  // Play time, hashes, clock
  CoreData::MainData::setTotalGameTimeSeconds(3725.5);
  CoreDataSaver::SaveGameStopwatch();
  CoreData::AddUniqueRover(SampleDesign());
  CoreData::AddUniqueRover(CoreData::CarConstructor::Zone{});
  CoreDataSaver::SaveConstructedRovers();
  CoreDataSaver::SaveCurrentTime();
  (void)PT::None;
}

// Puts a level on one line so that a single string comparison covers it. Flags become a letter or
// a dash. Floats go through FormatFloat because std::to_string stops at six decimals and would
// hide small differences.
inline std::string LevelText(const LevelData& d) {
  using Engine::Invariant::FormatFloat;
  std::string s = std::to_string(d.LevelId) + (d.Purchased ? " P" : " -") + " " + FormatFloat(d.RecordMileage) + " " +
                  FormatFloat(d.RecordFlightTime) + " " + FormatFloat(d.MaxLenght) + " " + std::to_string(d.UserLevel) +
                  " " + std::to_string(d.CountOfTry) + (d.WasComplete ? " C" : " -") + " " +
                  std::to_string(d.TotalRaceStarts) + " " + std::to_string(d.TotalDeathsByGazoline) + " " +
                  std::to_string(d.TotalDeathsByPilotDown) + " " + std::to_string(d.TotalPartsWereBrake) + " " +
                  std::to_string(d.TotalFinishLevelCount) + " " + std::to_string(d.TotalCoinsCollected) + " " +
                  std::to_string(d.TotalJerrycansCollected) + " " + FormatFloat(d.TotalFlyTime) + " " +
                  FormatFloat(d.TotalDistanceTravelled) + " " + std::to_string(d.TotalDeliveredSkullFrame) +
                  (d.UnlockedByUserLevel ? " U" : " -") + " [";
  for (double t : *d.RecordTimePoint) s += Engine::Invariant::FormatDouble(t) + ",";
  return s + "]";
}

// The cast to int lets the same code serve id lists and enum lists. A comma follows every element,
// so {1, 2} gives "1,2," and an empty list gives an empty string.
template <typename T>
std::string Join(const std::vector<T>& v) {
  std::string s;
  for (const auto& x : v) s += std::to_string(static_cast<int>(x)) + ",";
  return s;
}

// Every value the profile holds in memory after a load, by name.
inline std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> m;
  for (auto& [id, d] : CoreData::AllLevel()) m["level/" + std::to_string(id)] = LevelText(d);
  using MD = CoreData::MainData;
  m["countOfRacing"] = std::to_string(MD::CountOfRacing());
  m["countOfClosingRateMeSplash"] = std::to_string(MD::CountOfClosingRateMeSplash());
  m["totalCountOfRace"] = std::to_string(MD::TotalRaceCount());
  m["countOfStartingGame"] = std::to_string(MD::CountOfStartingGame());
  m["firstLaunchDate"] = MD::FirstLaunchDate().ToString();
  m["seqLocationFinish"] = std::to_string(MD::SeqLocationFinish());
  m["seqiAP"] = std::to_string(MD::SeqiAP());
  m["moneyiAP"] = std::to_string(MD::MoneyiAP());
  m["coins"] = std::to_string(CurrencyManager::GetMoney(CurrencyType::COINS));
  for (auto t : Kinds()) {
    const auto n = std::to_string(static_cast<int>(t));
    // A missing level is written as -1 to keep it apart from level 0. The count test comes before
    // the index because indexing a missing key would insert it and change the state being
    // recorded.
    m["part/" + n] = std::to_string(GamePartData::GetCountOfPart(t)) + " L" +
                     std::to_string(GamePartData::PartsLevels().count(t) ? GamePartData::PartsLevels()[t] : -1) +
                     (GamePartData::NewParts().count(t) && GamePartData::NewParts()[t] ? " new" : " seen");
  }
  m["soundEffect"] = CoreDataOptions::soundEffectActive() ? "on" : "off";
  m["soundMusic"] = CoreDataOptions::soundMusicActive() ? "on" : "off";
  m["equipOwned"] = Join(CoreDataShop::ListPurchasedEquipmentId());
  std::string worn;
  for (auto& [p, id] : CoreDataShop::ActiveEquipmentPack()) worn += std::to_string(static_cast<int>(p)) + ":" + std::to_string(id) + ",";
  m["equipWorn"] = worn;
  m["zone"] = CoreData::CarConstructor::PreloadedRoverZoneIsClear()
                  ? "clear"
                  : RoverDesignText::Joined(CoreData::CarConstructor::ConstructionZone());
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  m["moonLevels"] = Join(moon.LevelsStatus());
  m["moonAttempts"] = std::to_string(moon.Attempts());
  m["moonBought"] = std::to_string(ChallengeData::TodayLiveBoughtCount());
  m["moonTries"] = Join(ChallengeData::TotalCountOfTry());
  m["xmasLevels"] = Join(GameModeSpecialEvent::LevelsStatus());
  m["tourney"] = std::to_string(GameModeTournament::TourneyData().Attempts());
  std::string events;
  for (auto& e : CoreData::CompletedSpecialEvents()) events += e + ",";
  m["events"] = events;
  m["lastJoin"] = CoreDataLoader::GetLastJoinDateByEventName("Xmas2016").ToString();
  std::string loots;
  for (auto& [id, v] : CoreDataLoader::GetLootsByEventName("Xmas2016")) loots += id + ",";
  m["loots"] = loots;
  for (auto& [id, t] : CoreDataShop::AllTrophies()) {
    // The state is wiped before the loader is asked for it, so the recorded value comes from the
    // stored settings and not from what the fill left in memory. The result is read from the
    // shared catalogue entry, which GetTrophyData updates.
    t->SetState(TrophyData::TrophyState::none);
    CoreDataLoader::GetTrophyData(id);
    m["trophy/" + std::to_string(id)] = std::to_string(static_cast<int>(t->State()));
  }
  for (auto& [id, task] : CoreDataShop::AllTrophyTask()) {
    // Tasks are wiped and reloaded in the same way as trophies, so taking a snapshot also
    // overwrites their states in memory.
    task->State = BaseTrophyTask::TrophyTaskState::none;
    CoreDataLoader::GetTrophyTaskData(static_cast<int>(id));
    m["task/" + std::to_string(static_cast<int>(id))] = std::to_string(static_cast<int>(task->State));
  }
  m["notShowed"] = Join(CoreDataLoader::GetNotShowedTrophyTasks());
  m["playTime"] = Engine::Invariant::FormatDouble(CoreData::MainData::TotalGameTimeSeconds());
  std::string hashes;
  for (auto& h : CoreData::MainData::constructedRoverHashes()) hashes += h + ",";
  m["hashes"] = hashes;
  m["saveTime"] = CoreDataLoader::GetSaveTime();
  return m;
}

}  // namespace DH::ProfileSample
