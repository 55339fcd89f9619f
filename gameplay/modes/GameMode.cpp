#include "gameplay/modes/GameMode.h"

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"

namespace DH {

std::vector<int> GameModeSpecialEvent::BuiltInLevelIds() {
  std::vector<int> ids;
  for (int i = 1; i <= 102; ++i) ids.push_back(1000 + i);
  return ids;
}

const std::vector<ChallengeData::ChallengeStatus>& GameModeSpecialEvent::LevelsStatus() {
  if (!levelsStatusHeld_()) CoreDataLoader::ApplyXmasLevels({});
  return levelsStatus_();
}

void GameModeSpecialEvent::setLevelsStatus(std::vector<ChallengeData::ChallengeStatus> states) {
  levelsStatus_() = std::move(states);
  levelsStatusHeld_() = true;
  CoreDataSaver::SaveChallengLevels("Xmas2016_LevelsStatus", levelsStatus_());
}

}  // namespace DH
