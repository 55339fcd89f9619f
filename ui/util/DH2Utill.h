#pragma once
// Game-wide helpers.
namespace DH {

class DH2Utill {
 public:
  // The step before a level starts: a new current run for the level.
  static void SetCurrentLevelByMissionId(int levelId);
};

}  // namespace DH
