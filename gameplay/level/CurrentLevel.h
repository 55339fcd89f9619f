#pragma once
// The step that makes a level the current run before a race (`DH2Utill::SetCurrentLevelByMissionId`):
// the race registers it with the framework's helpers at start, since the run is the race's and
// the records are the core's.
#include <vector>

#include "core/state/GameKeys.h"
#include "core/state/LevelData.h"

namespace DH {

// A new run of `missionId` becomes the current level; a level without a record gets one
// (purchased and unlocked), stored at once. The record is copied into the run and returned.
LevelData& MakeCurrentLevelByMissionId(int missionId, std::vector<PartType> excludeParts);

}  // namespace DH
