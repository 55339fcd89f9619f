#include "progression/modes/GameModeChallenges.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"

namespace DH {

bool GameModeDailyChallenges::TimerIsActive() {
  return GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer").IsActive();
}

int GameModeChallenges::CountOfLevels() {
  if (countOfLevelsCache < 0) countOfLevelsCache = CoreDataLoader::CountOfChallengeLevels("Day_");
  return countOfLevelsCache;
}

GameModeTournament::DataOfTournament GameModeTournament::TourneyData;

void GameModeTournament::DataOfTournament::setAttempts(int value) {
  if (value == attempts_) return;
  attempts_ = std::clamp(value, 0, CoreDataLoader::MAX_TOURNAMENT_LIVES);
  LivesWasChanged.Raise();
  CoreDataSaver::SaveTournamentLives();
}

}  // namespace DH
