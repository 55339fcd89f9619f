#include "core/profile/CoreDataSaver.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <unordered_set>

#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileAreas.h"
#include "core/profile/ProfileText.h"
#include "core/profile/RoverDesignText.h"
#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "core/state/LevelData.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"

namespace DH {

namespace P = PrefsPresets;
using Engine::Prefs;
using Engine::PrefsArray;

namespace {
std::string IntText(int v) { return std::to_string(v); }

// The level-id list as parsed from the store, kept while its revision holds, so that saving a
// level costs the same whatever the number of levels.
struct LevelListCache {
  std::uint64_t revision = 0;  // of "AllLevels" when parsed; 0: missing
  bool parsed = false;
  bool readable = true;
  std::vector<int> ids;
  std::unordered_set<int> present;
  // The list's integrity data as last written here: for this count, under this companion key,
  // which has kept this revision since. Saving a level already listed then writes it again only
  // when something else changed it.
  std::string companionDevice, companion;  // the list's companion key for that device
  std::size_t checkedCount = 0;
  std::uint64_t checkedRevision = 0;  // of the companion; 0: to be written (a new device's)
};

LevelListCache& LevelList() {
  LevelListCache& c = Ctx<LevelListCache>();
  const std::uint64_t revision = Prefs::Revision(P::AllLevels);
  if (c.parsed && c.revision == revision) return c;
  c = LevelListCache{};
  c.parsed = true;
  c.revision = revision;
  if (revision == 0) return c;
  std::string failure;
  auto ids = Prefs::TypeOf(P::AllLevels) == Engine::PrefsType::String ? PrefsArray::TryGetIntArray(P::AllLevels, &failure)
                                                                       : std::nullopt;
  if (!ids) {
    if (failure.empty()) failure = "the key (AllLevels) does not hold a text";
    Engine::Log::Error("CoreDataSaver.SaveLevel : " + failure);
    c.readable = false;
    return c;
  }
  c.ids = std::move(*ids);
  c.present.insert(c.ids.begin(), c.ids.end());
  return c;
}

void WriteLevelList(int id) {
  LevelListCache& c = LevelList();
  if (!c.readable) {
    // A list that does not read is rebuilt from every level record in the store, so no level
    // drops out of it because of the damage.
    c.ids = ProfileText::LevelIdsInStore();
    c.present = std::unordered_set<int>(c.ids.begin(), c.ids.end());
    if (!c.present.count(id)) c.ids.push_back(id), c.present.insert(id);
    PrefsArray::SetIntArray(P::AllLevels, c.ids);
    c.readable = true;
    Engine::Log::Warning("CoreDataSaver.SaveLevel : the level list was rebuilt from " + IntText(static_cast<int>(c.ids.size())) +
                         " level records");
    c.revision = Prefs::Revision(P::AllLevels);
  } else if (!c.present.count(id)) {
    // Appending writes the new id alone instead of the whole list again.
    Prefs::AppendString(P::AllLevels, c.ids.empty() ? IntText(id) : "|" + IntText(id));
    c.ids.push_back(id);
    c.present.insert(id);
    c.revision = Prefs::Revision(P::AllLevels);
  }
  const std::string device = Engine::Device::UniqueIdentifier();
  if (c.companionDevice != device) {
    c.companionDevice = device;
    c.companion = CoreDataProtection::CompanionKey(P::AllLevels);
    c.checkedRevision = 0;
  }
  if (c.checkedCount == c.ids.size() && c.checkedRevision != 0 && Prefs::Revision(c.companion) == c.checkedRevision)
    return;
  CoreDataProtection::WriteCheckData(P::AllLevels, IntText(static_cast<int>(c.ids.size())));
  c.checkedCount = c.ids.size();
  c.checkedRevision = Prefs::Revision(c.companion);
}

// A text made in a fixed buffer, for the texts of a level record, whose length is bounded: no
// allocation and no copy for each of the thousands of records a full save writes.
template <std::size_t N>
class BoundedText {
 public:
  void Put(char c) { buffer_[size_++] = c; }
  void Put(std::string_view text) {
    std::memcpy(buffer_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void PutInt(int value) { size_ = static_cast<std::size_t>(std::to_chars(End(), End() + 11, value).ptr - buffer_); }
  void PutFloat(float value) { size_ += Engine::Invariant::FormatFloatTo(End(), value); }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {buffer_, size_}; }
  std::string_view From(std::size_t start) const { return View().substr(start); }

 private:
  char* End() { return buffer_ + size_; }
  char buffer_[N];
  std::size_t size_ = 0;
};

// "Level_" or "RecordTimePoints_" and the id.
BoundedText<40> LevelKey(std::string_view prefix, int id) {
  BoundedText<40> key;
  key.Put(prefix);
  key.PutInt(id);
  return key;
}

// The time points' text, kept from one record to the next (a record may hold many).
struct LevelPointsText {
  std::string text;
};

void WriteLevel(int id, const LevelData& d) {
  WriteLevelList(id);

  // The record as the text array of its 19 entries (code "=" value, one a line), written in one
  // text; its integrity text is the entries 0, 1, 2, 4 and 7 joined. An entry is at most
  // 2 + 1 + kShortestChars + 1 characters.
  BoundedText<19 * (4 + Engine::Invariant::kShortestChars)> text;
  BoundedText<5 * (3 + Engine::Invariant::kShortestChars)> check;
  int entry = 0;
  std::size_t start = 0;
  auto open = [&](std::string_view code) {
    if (entry) text.Put('\n');
    start = text.Size();
    text.Put(code);
    text.Put('=');
  };
  auto close = [&] {
    if (entry == 0 || entry == 1 || entry == 2 || entry == 4 || entry == 7) check.Put(text.From(start));
    ++entry;
  };
  auto addInt = [&](std::string_view code, int value) {
    open(code);
    text.PutInt(value);
    close();
  };
  auto addFloat = [&](std::string_view code, float value) {
    open(code);
    text.PutFloat(value);
    close();
  };
  auto addBool = [&](std::string_view code, bool value) {
    open(code);
    text.Put(Engine::Invariant::FormatBool(value));
    close();
  };
  addInt("1", d.LevelId);
  addFloat("3", d.RecordMileage);
  addFloat("4", d.RecordFlightTime);
  addInt("6", d.UserLevel);
  addBool("2", d.Purchased);
  addFloat("5", d.MaxLenght);
  addInt("7", d.CountOfTry);
  addBool("8", d.WasComplete);
  addInt("10", d.TotalRaceStarts);
  addInt("11", d.TotalDeathsByGazoline);
  addInt("12", d.TotalDeathsByPilotDown);
  addInt("13", d.TotalPartsWereBrake);
  addInt("14", d.TotalFinishLevelCount);
  addInt("15", d.TotalCoinsCollected);
  addInt("16", d.TotalJerrycansCollected);
  addFloat("17", d.TotalFlyTime);
  addFloat("18", d.TotalDistanceTravelled);
  addInt("19", d.TotalDeliveredSkullFrame);
  addBool("20", d.UnlockedByUserLevel);
  const auto key = LevelKey(P::LevelPrefix, id);
  Prefs::SetString(key.View(), text.View());
  CoreDataProtection::WriteCheckData(key.View(), check.View());

  // The time points as a text array of doubles; none deletes the key.
  const auto pointsKey = LevelKey(P::RecordTimePointsPrefix, id);
  if (!d.RecordTimePoint || d.RecordTimePoint->empty()) {
    Prefs::DeleteKey(pointsKey.View());
    return;
  }
  std::string& points = Ctx<LevelPointsText>().text;
  points.clear();
  char number[Engine::Invariant::kShortestChars];
  for (double time : *d.RecordTimePoint) {
    if (!points.empty()) points += '\n';
    points.append(number, Engine::Invariant::FormatDoubleTo(number, time));
  }
  Prefs::SetString(pointsKey.View(), points);
}

std::string Joined(const std::vector<int>& ids) { return ProfileText::JoinDigits(ids); }
}  // namespace

// --- levels ------------------------------------------------------------------------------------
// The current run belongs to the race, which hands it over as a record.
void CoreDataSaver::SaveCurrentLevel() {
  const auto* currentRun = ProfileAreas::CurrentRunRecord().Get();
  if (!currentRun) return;
  const std::optional<LevelData> record = (*currentRun)();
  if (!record) return;
  CoreData::AllLevel()[record->LevelId] = *record;
  WriteLevel(record->LevelId, *record);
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

// The part levels belong to the vehicle, which registers the inventory's area.
void CoreDataSaver::SaveProperty(int typeOfObject) {
  if (auto* area = ProfileAreas::Find<PartsProfileArea>(ProfileAreaPlace::Parts)) area->SaveProperty(typeOfObject);
}

void CoreDataSaver::SaveIsPartNew(int type, bool isNew) { Prefs::SetInt(P::IsPartViewedPrefix + IntText(type), isNew ? 0 : 1); }

void CoreDataSaver::SaveSoundEffectState() { Prefs::SetInt(P::SoundEffect, CoreDataOptions::soundEffectActive() ? 1 : 0); }
void CoreDataSaver::SaveSoundMusicState() { Prefs::SetInt(P::SoundMusic, CoreDataOptions::soundMusicActive() ? 1 : 0); }

// The equipment belongs to the economy, which registers its area.
void CoreDataSaver::SavePurchasedEquipment() {
  if (auto* area = ProfileAreas::Find<EquipmentProfileArea>(ProfileAreaPlace::Equipment)) area->SavePurchasedEquipment();
}

void CoreDataSaver::SaveUseEquipment() {
  if (auto* area = ProfileAreas::Find<EquipmentProfileArea>(ProfileAreaPlace::Equipment)) area->SaveUseEquipment();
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

void CoreDataSaver::SaveChallengLevels(const std::string& key, const std::vector<ChallengeStatus>& isLevelComplete) {
  std::vector<int> values;
  values.reserve(isLevelComplete.size());
  for (auto s : isLevelComplete) values.push_back(static_cast<int>(s));
  PrefsArray::SetIntArray(key, values);
}

// The moon challenge and the tournament belong to the progression, which registers their areas.
void CoreDataSaver::SaveMoonTodayLiveBoughtCount() {
  if (auto* area = ProfileAreas::Find<MoonMissionProfileArea>(ProfileAreaPlace::MoonMission)) area->SaveTodayLiveBoughtCount();
}

void CoreDataSaver::SaveMoonMissionsTotalCountOfTry() {
  if (auto* area = ProfileAreas::Find<MoonMissionProfileArea>(ProfileAreaPlace::MoonMission)) area->SaveTotalCountOfTry();
}

void CoreDataSaver::SaveTournamentLives() {
  if (auto* area = ProfileAreas::Find<TournamentProfileArea>(ProfileAreaPlace::Tournament)) area->SaveLives();
}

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

void CoreDataSaver::SetTrophyState(int trDataId, int state) {
  const std::string key = P::TrophyPrefix + IntText(trDataId);
  const std::string entry = "1=" + IntText(state);
  PrefsArray::SetStringArray(key, {entry});
  CoreDataProtection::WriteCheckData(key, entry);
}

void CoreDataSaver::SetTrophyTaskState(int rtTaskID, int state) {
  const std::string key = P::TrophyTaskPrefix + IntText(rtTaskID);
  const std::string entry = "1=" + IntText(state);
  PrefsArray::SetStringArray(key, {entry});
  CoreDataProtection::WriteCheckData(key, entry);
}

void CoreDataSaver::SetNotShowedTrophyTasks(const std::vector<TrophyTask>& tasks) {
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
