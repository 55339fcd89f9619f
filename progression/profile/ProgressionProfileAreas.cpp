/*
 * Carries challenge, tournament and trophy progress between the preference store and the live game
 * objects. Loading reads a key with a fallback, and level statuses and trophy entries must also
 * pass CheckData, or their key is deleted and the stored values are dropped. The moon and
 * tournament loads raise their loaded flags last, once their values are in place. The save methods
 * write single counters or arrays back from the live objects.
 */
#include "progression/profile/ProgressionProfileAreas.h"

#include <algorithm>
#include <string>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"

namespace DH {

// --- the moon challenge --------------------------------------------------------------------------
void MoonMissionArea::Load() {
  using Engine::Prefs;
  using Status = ChallengeStatus;
  namespace P = PrefsPresets;
  const std::string where = "CoreDataLoader.loadMoonMission";
  auto stored = ProfileText::IntArrayOr(P::MoonChallengeLevelsStatus, where);
  // The check covers the digits of the whole array, so one mismatch discards all statuses: each
  // entry becomes 0 and the key is removed.
  if (!CoreDataProtection::CheckData(P::MoonChallengeLevelsStatus, ProfileText::JoinDigits(stored))) {
    std::fill(stored.begin(), stored.end(), 0);
    Prefs::DeleteKey(P::MoonChallengeLevelsStatus);
  }
  const int count = GameModeChallenges::CountOfLevels();
  std::vector<Status> loaded(static_cast<std::size_t>(count), Status::LOCKED);
  // Copies only as far as the shorter list reaches. With 30 levels and 25 stored statuses the last
  // 5 stay LOCKED; with 35 stored, the extra 5 are ignored.
  for (std::size_t i = 0; i < std::min(loaded.size(), stored.size()); ++i) loaded[i] = static_cast<Status>(stored[i]);
  ApplyLevels(loaded);
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  moon.setAttempts(ProfileText::ReadInt(P::MoonAttempts, moon.MaxAttempts(), where));
  ChallengeData::setTodayLiveBoughtCount(ProfileText::ReadInt(P::TodayLiveBoughtCount, 0, where));
  auto tries = ProfileText::IntArrayOr(P::DailyTotalCountOfTry, where);
  // Keeps one counter per level: missing ones are added as 0, and those beyond the level count are
  // cut off.
  tries.resize(static_cast<std::size_t>(count), 0);
  ChallengeData::TotalCountOfTry() = tries;
  CoreDataLoader::moonMissionLoaded() = true;
}

// Brings the statuses to one per level and hands them to the moon mode's data. A DailyIndex key,
// if present, is folded in first and deleted, so it takes effect once.
void MoonMissionArea::ApplyLevels(const std::vector<ChallengeStatus>& otherLevels) {
  using Engine::Prefs;
  using Status = ChallengeStatus;
  namespace P = PrefsPresets;
  const std::size_t count = static_cast<std::size_t>(GameModeChallenges::CountOfLevels());
  auto levels = ProfileText::NormalisedLevels(otherLevels, count);
  if (Prefs::HasKey(P::DailyIndex)) {
    const int v = ProfileText::ReadInt(P::DailyIndex, 1, "CoreDataLoader.ApplyMoonLevels");
    Engine::Log::Info("CoreDataLoader.ApplyMoonLevels (8cf320-1) DailyIndex :" + std::to_string(v));
    Prefs::DeleteKey(P::DailyIndex);
    // The sign is tested before the cast because a negative number would turn into a huge unsigned
    // one. With 30 levels, -1 gives 0, 3 gives 3 and 50 gives 30.
    const std::size_t n = v < 0 ? 0 : std::min(count, static_cast<std::size_t>(v));
    // Raises only LOCKED entries, so a level that has got further keeps its status. An index of 3
    // touches entries 0 to 2.
    for (std::size_t i = 0; i < n; ++i)
      if (levels[i] == Status::LOCKED) levels[i] = Status::UNLOCKED;
  }
  CoreData::GameModes::Moon().ChallengeData().setLevelsStatusFromLoader(std::move(levels));
}

void MoonMissionArea::SaveTodayLiveBoughtCount() {
  Engine::Prefs::SetInt(PrefsPresets::TodayLiveBoughtCount, ChallengeData::TodayLiveBoughtCount());
}

void MoonMissionArea::SaveTotalCountOfTry() {
  Engine::PrefsArray::SetIntArray(PrefsPresets::DailyTotalCountOfTry, ChallengeData::TotalCountOfTry());
}

// --- the tournament --------------------------------------------------------------------------------
void TournamentArea::Load() {
  // The fallback is the full number of lives, so a profile without a stored count does not start
  // at zero.
  GameModeTournament::TourneyData().setAttempts(ProfileText::ReadInt(
      PrefsPresets::TourneyAttempts, CoreDataLoader::MAX_TOURNAMENT_LIVES, "CoreDataLoader.loadTournament"));
  CoreDataLoader::tournamentLoaded() = true;
}

void TournamentArea::SaveLives() {
  Engine::Prefs::SetInt(PrefsPresets::TourneyAttempts, GameModeTournament::TourneyData().Attempts());
}

// --- trophies ----------------------------------------------------------------------------------------
void TrophiesArea::GetTrophyData(int trDataId) {
  auto it = CoreDataShop::AllTrophies().find(trDataId);
  // An unknown id or an empty table entry is skipped before any preference is read.
  if (it == CoreDataShop::AllTrophies().end() || !it->second) return;
  const std::string key = PrefsPresets::TrophyPrefix + std::to_string(trDataId);
  if (!Engine::Prefs::HasKey(key)) {
    // Set explicitly, so that a state left in the object by an earlier load does not survive a
    // missing key.
    it->second->SetState(TrophyData::TrophyState::NOT_COMPLETE);
    return;
  }
  auto entries = ProfileText::StringArrayOr(key, "CoreDataLoader.GetTrophyData");
  // Only the first entry is checked, and an empty list skips the check. A failed check empties the
  // list, so the state below is not taken from rejected text.
  if (!entries.empty() && !CoreDataProtection::CheckData(key, entries[0])) {
    entries.clear();
    Engine::Prefs::DeleteKey(key);
  }
  // Without a usable state the trophy keeps the one it has.
  if (auto s = ProfileText::StateOfEntries(entries, 4, "CoreDataLoader.GetTrophyData"))
    it->second->SetState(static_cast<TrophyData::TrophyState>(*s));
}

// Follows the same steps as GetTrophyData for a single task, but writes the State field directly
// instead of going through a setter.
void TrophiesArea::GetTrophyTaskData(int rtTaskID) {
  auto it = CoreDataShop::AllTrophyTask().find(static_cast<CoreDataShop::TrophyTask>(rtTaskID));
  if (it == CoreDataShop::AllTrophyTask().end() || !it->second) return;
  const std::string key = PrefsPresets::TrophyTaskPrefix + std::to_string(rtTaskID);
  if (!Engine::Prefs::HasKey(key)) {
    it->second->State = BaseTrophyTask::TrophyTaskState::NOT_COMPLETE;
    return;
  }
  auto entries = ProfileText::StringArrayOr(key, "CoreDataLoader.GetTrophyTaskData");
  if (!entries.empty() && !CoreDataProtection::CheckData(key, entries[0])) {
    entries.clear();
    Engine::Prefs::DeleteKey(key);
  }
  if (auto s = ProfileText::StateOfEntries(entries, 3, "CoreDataLoader.GetTrophyTaskData"))
    it->second->State = static_cast<BaseTrophyTask::TrophyTaskState>(*s);
}

}  // namespace DH
