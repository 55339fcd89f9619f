#include "progression/modes/GameModeChallenges.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/level/LevelManager.h"

namespace DH {

std::vector<int> GameModeChallenges::BuiltInTierTable() {
  return {1, 6, 9, 13, 15, 17, 19, 21, 23, 24, 25, 26, 27, 28, 29, 30};
}

void GameModeChallenges::SetLevelToUnlockTier(int tierNumber, int level) {
  if (tierNumber < 1) return;
  while (static_cast<int>(levelToUnlockTier_().size()) < tierNumber) levelToUnlockTier_().push_back(level);
  levelToUnlockTier_()[tierNumber - 1] = level;
}

int GameModeChallenges::GetLevelToUnlockTier(int tierNumber) {
  if (levelToUnlockTier_().empty()) return 0;
  if (tierNumber >= 1 && tierNumber <= static_cast<int>(levelToUnlockTier_().size())) return levelToUnlockTier_()[tierNumber - 1];
  return levelToUnlockTier_().back();
}

std::shared_ptr<Engine::AsyncOperation> GameModeChallenges::LoadLevel() {
  return LevelManager::LoadLevelScene("Day_" + std::to_string(ChallengeId()));
}

std::shared_ptr<Engine::AsyncOperation> GameModeTournament::LoadLevel() { return LevelManager::LoadLevelScene("Tourney_1"); }

bool GameModeDailyChallenges::TimerIsActive() {
  return GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer").IsActive();
}

int GameModeChallenges::CountOfLevels() {
  if (countOfLevelsCache() < 0) countOfLevelsCache() = CoreDataLoader::CountOfChallengeLevels("Day_");
  return countOfLevelsCache();
}


void GameModeTournament::DataOfTournament::setAttempts(int value) {
  if (value == attempts_) return;
  attempts_ = std::clamp(value, 0, CoreDataLoader::MAX_TOURNAMENT_LIVES);
  LivesWasChanged.Raise();
  CoreDataSaver::SaveTournamentLives();
}

}  // namespace DH
