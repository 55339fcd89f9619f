/*
 * Setters of the run's records and energy that do more than store a value. A record goes to the
 * run and, outside the two challenge modes, also to the level's entry in CoreData; an id without
 * an entry leaves that table untouched.
 */
#include "gameplay/level/LevelParam.h"

#include "core/state/CoreData.h"
#include "gameplay/level/LevelData.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

namespace {
bool InChallengeMode() {
  auto* mode = CoreData::gameMode();
  return mode && (mode->Id() == CoreData::GameModeId::Moon || mode->Id() == CoreData::GameModeId::Dailychallenge);
}
}  // namespace

void LevelParam::setRecordMileage(float v) {
  recordMileage_ = v;
  auto it = CoreData::AllLevel().find(levelID_);
  if (it != CoreData::AllLevel().end() && !InChallengeMode()) it->second.RecordMileage = v;
}

void LevelParam::setRecordFlightTime(float v) {
  if (CoreData::gameState() == CoreData::GameState::criticalAltitude) return;
  recordFlightTime_ = v;
  auto it = CoreData::AllLevel().find(levelID_);
  if (it != CoreData::AllLevel().end() && !InChallengeMode()) it->second.RecordFlightTime = v;
}

void LevelParam::setEnergy(float v) {
  if (v > energyLimit_) v = energyLimit_;
  if (v <= 0) {
    energy_ = 0;
    // The 0 is stored before the event, so listeners read it; while energyLimit is still 0, every
    // set ends here.
    energyIsEmpty.Raise();
  } else {
    energy_ = v;
  }
  energyWasChanged.Raise();
}

}  // namespace DH
