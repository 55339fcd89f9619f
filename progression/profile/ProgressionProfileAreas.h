#pragma once
// The progression's profile areas: the moon challenge's level states, attempts and tries, the
// tournament lives, and the states of the trophies and their tasks. The progression registers
// them with the profile store at start (progression/Wiring.cpp).
#include "core/profile/ProfileAreas.h"

namespace DH {

class MoonMissionArea final : public MoonMissionProfileArea {
 public:
  // "MoonChallengeLevelsStatus" (with its integrity data), "MoonAttempts", "TodayLiveBoughtCount"
  // and "DailyTotalCountOfTry" into the challenge data of CoreData::GameModes::Moon.
  void Load() override;
  // The level states normalised, the old "DailyIndex" applied once, handed to the challenge data.
  void ApplyLevels(const std::vector<ChallengeStatus>& otherLevels) override;
  void SaveTodayLiveBoughtCount() override;
  void SaveTotalCountOfTry() override;
};

class TournamentArea final : public TournamentProfileArea {
 public:
  // "TourneyAttempts", 3 when missing, into the tournament's attempts.
  void Load() override;
  void SaveLives() override;
};

class TrophiesArea final : public TrophiesProfileArea {
 public:
  void GetTrophyData(int trDataId) override;
  void GetTrophyTaskData(int rtTaskID) override;
};

}  // namespace DH
