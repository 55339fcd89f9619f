#pragma once
// The challenge modes: moon challenges, the tournament and the daily challenge.
#include "gameplay/modes/GameMode.h"

namespace DH {

class GameModeChallenges : public GameMode {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Moon; }
  int ChallengeId() const { return challengeId_; }
  virtual void SetChallengeId(int levelNumber) { challengeId_ = levelNumber < 0 ? 0 : levelNumber; }

 private:
  int challengeId_ = 0;
};

class GameModeTournament : public GameModeNormal {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Tournament; }
  static inline bool IsEnable = false;
};

class GameModeDailyChallenges : public GameModeChallenges {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Dailychallenge; }
  // Whether the daily-challenge timer "DailyChallengeTimer" is running.
  static bool TimerIsActive();
};

}  // namespace DH
