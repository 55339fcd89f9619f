/*
 * Restores the special event's level states from the stored preferences and copies the current run
 * into a level record. Load hands its list to ApplyLevels, so stored and supplied states alike are
 * normalised to the event's level count before the game mode gets them.
 */
#include "gameplay/profile/GameplayProfileAreas.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

void Xmas2016MissionArea::Load() {
  using Status = ChallengeStatus;
  const auto stored = ProfileText::IntArrayOr(PrefsPresets::Xmas2016LevelsStatus, "CoreDataLoader.loadXmas2016Mission");
  // Levels start locked and stored values overwrite as many as both lists have: with 10 levels and
  // 3 stored values, indices 3 to 9 stay locked; surplus values are dropped.
  std::vector<Status> states(GameModeSpecialEvent::LEVELS_ID().size(), Status::LOCKED);
  for (std::size_t i = 0; i < std::min(states.size(), stored.size()); ++i) states[i] = static_cast<Status>(stored[i]);
  ApplyLevels(states);
  CoreDataLoader::xmas2016MissionLoaded() = true;
}

void Xmas2016MissionArea::ApplyLevels(const std::vector<ChallengeStatus>& otherLevels) {
  GameModeSpecialEvent::setLevelsStatus(ProfileText::NormalisedLevels(otherLevels, GameModeSpecialEvent::LEVELS_ID().size()));
}

std::optional<LevelData> CurrentRunAsRecord() {
  GameMode* mode = CoreData::gameMode();
  if (!mode || !mode->Savable() || CoreData::CurrentLevelIsNull()) return std::nullopt;
  const LevelParam& run = CoreData::CurrentLevel();
  // Arguments go by position and many are plain counters, so their order must match LevelData's
  // constructor.
  return LevelData(run.levelID(), run.purchased(), run.userLevel(), run.countOfTry(), run.missionWasComplete(),
                   run.RecordTimePoint, run.totalRaceStarts(), run.recordMileage(), run.recordFlightTime(),
                   run.maxLevelLenght(), run.totalFlyTime(), run.totalDistanceTravelled(), run.totalDeathsByGazoline(),
                   run.totalDeathsByPilotDown(), run.totalPartsWereBrake(), run.totalFinishLevelCount(),
                   run.totalCoinsCollected(), run.totalJerrycansCollected(), run.totalDeliveredSkullFrame(),
                   run.unlockedByUserLevel());
}

}  // namespace DH
