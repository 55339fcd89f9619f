#include "core/profile/CoreDataSaver.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "gameplay/level/LevelData.h"
#include "gameplay/level/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace P = PrefsPresets;
using Engine::Prefs;
using Engine::PrefsArray;

namespace {
std::string IntText(int v) { return std::to_string(v); }
std::string F(float v) { return Engine::Invariant::FormatFloat(v); }
std::string B(bool v) { return Engine::Invariant::FormatBool(v); }

void WriteLevel(int id, const LevelData& d) {
  std::string failure;
  auto ids = PrefsArray::TryGetIntArray(P::AllLevels, &failure);
  if (!ids) {
    Engine::Log::Error("CoreDataSaver.SaveLevel : " + failure);
    ids.emplace();
  }
  if (std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
  PrefsArray::SetIntArray(P::AllLevels, *ids);
  CoreDataProtection::WriteCheckData(P::AllLevels, IntText(static_cast<int>(ids->size())));

  const std::vector<std::string> e = {
      "1=" + IntText(d.LevelId),
      "3=" + F(d.RecordMileage),
      "4=" + F(d.RecordFlightTime),
      "6=" + IntText(d.UserLevel),
      "2=" + B(d.Purchased),
      "5=" + F(d.MaxLenght),
      "7=" + IntText(d.CountOfTry),
      "8=" + B(d.WasComplete),
      "10=" + IntText(d.TotalRaceStarts),
      "11=" + IntText(d.TotalDeathsByGazoline),
      "12=" + IntText(d.TotalDeathsByPilotDown),
      "13=" + IntText(d.TotalPartsWereBrake),
      "14=" + IntText(d.TotalFinishLevelCount),
      "15=" + IntText(d.TotalCoinsCollected),
      "16=" + IntText(d.TotalJerrycansCollected),
      "17=" + F(d.TotalFlyTime),
      "18=" + F(d.TotalDistanceTravelled),
      "19=" + IntText(d.TotalDeliveredSkullFrame),
      "20=" + B(d.UnlockedByUserLevel),
  };
  const std::string key = P::LevelPrefix + IntText(id);
  PrefsArray::SetStringArray(key, e);
  CoreDataProtection::WriteCheckData(key, e[0] + e[1] + e[2] + e[4] + e[7]);

  std::vector<std::string> points;
  if (d.RecordTimePoint)
    for (double t : *d.RecordTimePoint) points.push_back(Engine::Invariant::FormatDouble(t));
  PrefsArray::SetStringArray(P::RecordTimePointsPrefix + IntText(id), points);
}

std::string Joined(const std::vector<int>& ids) { return ProfileText::JoinDigits(ids); }
}  // namespace

// --- levels ------------------------------------------------------------------------------------
void CoreDataSaver::SaveCurrentLevel() {
  GameMode* mode = CoreData::gameMode();
  if (!mode || !mode->Savable() || CoreData::CurrentLevelIsNull()) return;
  const LevelParam& run = CoreData::CurrentLevel();
  LevelData record(run.levelID(), run.purchased(), run.userLevel(), run.countOfTry(), run.missionWasComplete(),
                   run.RecordTimePoint, run.totalRaceStarts(), run.recordMileage(), run.recordFlightTime(),
                   run.maxLevelLenght(), run.totalFlyTime(), run.totalDistanceTravelled(), run.totalDeathsByGazoline(),
                   run.totalDeathsByPilotDown(), run.totalPartsWereBrake(), run.totalFinishLevelCount(),
                   run.totalCoinsCollected(), run.totalJerrycansCollected(), run.totalDeliveredSkullFrame(),
                   run.unlockedByUserLevel());
  CoreData::AllLevel()[run.levelID()] = record;
  WriteLevel(run.levelID(), record);
}

void CoreDataSaver::SaveLevelByID(int levelID) {
  auto it = CoreData::AllLevel().find(levelID);
  if (it == CoreData::AllLevel().end()) return;
  WriteLevel(levelID, it->second);
}

// --- parts, sound, equipment -------------------------------------------------------------------
void CoreDataSaver::SavePart(int type, int count) {
  const std::string key = P::PartPrefix + IntText(type);
  Prefs::SetInt(key, count);
  CoreDataProtection::WriteCheckData(key, IntText(count));
}

void CoreDataSaver::SaveProperty(int typeOfObject) {
  const auto type = static_cast<CoreDataShop::PartType>(typeOfObject);
  auto it = GamePartData::PartsLevels().find(type);
  if (it == GamePartData::PartsLevels().end()) {
    std::string name = CoreDataShop::PartTypeName(type);
    if (name.empty()) name = IntText(typeOfObject);
    Engine::Log::Error("CoreDataSaver.SaveProperty : Can't save property about " + name +
                       " because PartsLevels haven't info about this part.");
    return;
  }
  const std::string key = P::PropPartPrefix + IntText(typeOfObject);
  Prefs::SetInt(key, it->second);
  CoreDataProtection::WriteCheckData(key, IntText(it->second));
}

void CoreDataSaver::SaveIsPartNew(int type, bool isNew) { Prefs::SetInt(P::IsPartViewedPrefix + IntText(type), isNew ? 0 : 1); }

void CoreDataSaver::SaveSoundEffectState() { Prefs::SetInt(P::SoundEffect, CoreDataOptions::soundEffectActive() ? 1 : 0); }
void CoreDataSaver::SaveSoundMusicState() { Prefs::SetInt(P::SoundMusic, CoreDataOptions::soundMusicActive() ? 1 : 0); }

void CoreDataSaver::SavePurchasedEquipment() {
  PrefsArray::SetIntArray(P::PurchasedEquipment, CoreDataShop::ListPurchasedEquipmentId());
  CoreDataProtection::WriteCheckData(P::PurchasedEquipment, Joined(CoreDataShop::ListPurchasedEquipmentId()));
}

void CoreDataSaver::SaveUseEquipment() {
  std::vector<std::string> entries;
  for (const auto& [pack, id] : CoreDataShop::ActiveEquipmentPack())
    entries.push_back(IntText(static_cast<int>(pack)) + ":" + IntText(id));
  PrefsArray::SetStringArray(P::UseEquipment, entries);
}

void CoreDataSaver::SaveIsEquipmentNew(int equipmentId, bool isNew) {
  Prefs::SetInt(P::IsEquipmentViewedPrefix + IntText(equipmentId), isNew ? 0 : 1);
}

// --- construction grid and challenges ------------------------------------------------------------
void CoreDataSaver::SaveConstructionZone() { SaveConstructionZone(P::ConstructionZone); }

void CoreDataSaver::SaveConstructionZone(const std::string& SlotKey) {
  // An empty grid never overwrites the player's last stored design.
  if (CoreData::CarConstructor::PreloadedRoverZoneIsClear()) return;
  PrefsArray::SetStringArray(SlotKey, CoreData::CarConstructor::GetRoverZoneList());
}

void CoreDataSaver::SaveChallengLevels(const std::string& key, const std::vector<ChallengeData::ChallengeStatus>& isLevelComplete) {
  std::vector<int> values;
  values.reserve(isLevelComplete.size());
  for (auto s : isLevelComplete) values.push_back(static_cast<int>(s));
  PrefsArray::SetIntArray(key, values);
}

void CoreDataSaver::SaveMoonTodayLiveBoughtCount() { Prefs::SetInt(P::TodayLiveBoughtCount, ChallengeData::TodayLiveBoughtCount()); }

void CoreDataSaver::SaveMoonMissionsTotalCountOfTry() { PrefsArray::SetIntArray(P::DailyTotalCountOfTry, ChallengeData::TotalCountOfTry()); }

void CoreDataSaver::SaveTournamentLives() { Prefs::SetInt(P::TourneyAttempts, GameModeTournament::TourneyData().Attempts()); }

// --- events, trophies --------------------------------------------------------------------------
void CoreDataSaver::SetCompletedEvent(const std::string& eventName) {
  auto& list = CoreData::CompletedSpecialEvents();
  if (std::find(list.begin(), list.end(), eventName) != list.end()) return;
  list.push_back(eventName);
  PrefsArray::SetStringArray(P::SpecialEvents, list);
}

void CoreDataSaver::SetLastJoinDateByEventName(const std::string& eventName) {
  const Engine::DateTime now = Engine::DateTime::Now();
  if (now > CoreDataLoader::GetLastJoinDateByEventName(eventName))
    Prefs::SetString(P::SpecialEventLastJoinDatePrefix + eventName, now.ToString());
}

void CoreDataSaver::SetLootsByEventName(const std::string& eventName, const std::map<std::string, bool>& lootsID) {
  std::vector<std::string> ids;
  for (const auto& [id, found] : lootsID) ids.push_back(id);
  PrefsArray::SetStringArray(P::SpecialEventPrefix + eventName, ids);
}

void CoreDataSaver::SetTrophyData(const TrophyData& trData) {
  const std::string key = P::TrophyPrefix + IntText(trData.ID);
  const std::string entry = "1=" + IntText(static_cast<int>(trData.State()));
  PrefsArray::SetStringArray(key, {entry});
  CoreDataProtection::WriteCheckData(key, entry);
}

void CoreDataSaver::SetTrophyTaskData(const BaseTrophyTask& trTskData) {
  const std::string key = P::TrophyTaskPrefix + IntText(static_cast<int>(trTskData.ID));
  const std::string entry = "1=" + IntText(static_cast<int>(trTskData.State));
  PrefsArray::SetStringArray(key, {entry});
  CoreDataProtection::WriteCheckData(key, entry);
}

void CoreDataSaver::SetNotShowedTrophyTasks(const std::vector<CoreDataShop::TrophyTask>& tasks) {
  std::vector<int> ids;
  for (auto t : tasks) ids.push_back(static_cast<int>(t));
  PrefsArray::SetIntArray(P::TrophiesNotShowedYet, ids);
  CoreDataProtection::WriteCheckData(P::TrophiesNotShowedYet, Joined(ids));
}

// --- play time, hashes, clock ------------------------------------------------------------------
void CoreDataSaver::SaveGameStopwatch() {
  Prefs::SetString(P::GameStopwatch, Engine::TimeSpan::FromSeconds(CoreData::MainData::TotalGameTimeSeconds()).ToString());
}

void CoreDataSaver::SaveConstructedRovers() {
  PrefsArray::SetStringArray(P::ConstructedRovers, CoreData::MainData::constructedRoverHashes());
}

void CoreDataSaver::SaveCurrentTime() {
  Prefs::SetString(P::CurrentTimeState, Engine::DateTime::UtcNow().ToString());
  if (NTP::IsOk())
    Prefs::SetString(P::LocalTimeWasValid, Engine::DateTime(NTP::DateNowTicks(), Engine::DateTimeKind::Utc).ToString());
  else
    Prefs::DeleteKey(P::LocalTimeWasValid);
}

std::string CoreDataSaver::roverZoneToString() { return RoverDesignText::Joined(CoreData::CarConstructor::PreloadedRoverZone()); }

}  // namespace DH
