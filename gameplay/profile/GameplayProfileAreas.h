#pragma once
// The race's profile area and record: the Christmas event's level states, and the current run
// as the record of its level. The race registers them with the profile store at start
// (gameplay/Wiring.cpp).
#include <optional>

#include "core/profile/ProfileAreas.h"

namespace DH {

// "Xmas2016_LevelsStatus" into GameModeSpecialEvent's level states (no integrity data).
class Xmas2016MissionArea final : public ChallengeLevelsProfileArea {
 public:
  void Load() override;
  void ApplyLevels(const std::vector<ChallengeStatus>& otherLevels) override;
};

// The current run (CoreData::CurrentLevel) as a level record, when the current mode keeps
// records and a run exists; the record shares the run's list of time points.
std::optional<LevelData> CurrentRunAsRecord();

}  // namespace DH
