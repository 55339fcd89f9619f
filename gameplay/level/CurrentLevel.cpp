/*
 * Turns a stored level record into the run that is about to be raced. A fresh run is first put in
 * place as the current level, then the record of the mission is looked up, or created and saved,
 * and its values are copied over one by one. The order matters, since a setter of the run may
 * write through to the record of the id the run holds at that moment.
 */
#include "gameplay/level/CurrentLevel.h"

#include <memory>

#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"

namespace DH {

namespace {

// Copies one record value into the run through whichever form the run offers: its setter
// (which may write through to the record of the current level id) or its plain field.
#define DH_RUN_SET(run, setter, field, value)                              \
  do {                                                                     \
    if constexpr (requires { run.setter(value); }) {                       \
      run.setter(value);                                                   \
    } else if constexpr (requires { run.field = value; }) {                \
      run.field = value;                                                   \
    }                                                                      \
  } while (0)

// A template, because the macro's `requires` checks can drop a branch at compile time only when
// Run is a dependent type. A value for which the run has neither the setter nor the field is
// skipped without an error, so a misspelt name here still compiles.
template <class Run>
void CopyRecordIntoRun(Run& run, int missionId, const DH::LevelData& d,
                       std::vector<PartType>& excludeParts) {
  // The level id first: the record setters below write through to the record of that id.
  DH_RUN_SET(run, setLevelID, levelID, missionId);
  DH_RUN_SET(run, setRecordMileage, recordMileage, d.RecordMileage);
  DH_RUN_SET(run, setRecordFlightTime, recordFlightTime, d.RecordFlightTime);
  DH_RUN_SET(run, setPurchased, purchased, d.Purchased);
  DH_RUN_SET(run, setUnlockedByUserLevel, unlockedByUserLevel, d.UnlockedByUserLevel);
  DH_RUN_SET(run, setUserLevel, userLevel, d.UserLevel);
  DH_RUN_SET(run, setMissionWasComplete, missionWasComplete, d.WasComplete);
  DH_RUN_SET(run, setRecordTimePoint, RecordTimePoint, d.RecordTimePoint);  // the same list, shared
  DH_RUN_SET(run, setCountOfTry, countOfTry, d.CountOfTry);
  DH_RUN_SET(run, setTotalRaceStarts, totalRaceStarts, d.TotalRaceStarts);
  DH_RUN_SET(run, setTotalDeathsByGazoline, totalDeathsByGazoline, d.TotalDeathsByGazoline);
  DH_RUN_SET(run, setTotalDeathsByPilotDown, totalDeathsByPilotDown, d.TotalDeathsByPilotDown);
  DH_RUN_SET(run, setTotalPartsWereBrake, totalPartsWereBrake, d.TotalPartsWereBrake);
  DH_RUN_SET(run, setTotalFinishLevelCount, totalFinishLevelCount, d.TotalFinishLevelCount);
  DH_RUN_SET(run, setTotalCoinsCollected, totalCoinsCollected, d.TotalCoinsCollected);
  DH_RUN_SET(run, setTotalJerrycansCollected, totalJerrycansCollected, d.TotalJerrycansCollected);
  DH_RUN_SET(run, setTotalFlyTime, totalFlyTime, d.TotalFlyTime);
  DH_RUN_SET(run, setTotalDistanceTravelled, totalDistanceTravelled, d.TotalDistanceTravelled);
  DH_RUN_SET(run, setTotalDeliveredSkullFrame, totalDeliveredSkullFrame, d.TotalDeliveredSkullFrame);
  // The one list that comes from the caller and not from the record.
  DH_RUN_SET(run, setExcludeParts, ExcludeParts, excludeParts);
}
#undef DH_RUN_SET

}  // namespace

LevelData& MakeCurrentLevelByMissionId(int missionId, std::vector<PartType> excludeParts) {
  auto run = std::make_shared<LevelParam>();
  CoreData::setCurrentLevel(run);
  auto it = CoreData::AllLevel().find(missionId);
  if (it == CoreData::AllLevel().end()) {
    // The new record has to be in the map before the save below, which is given nothing but the
    // id.
    it = CoreData::AllLevel().emplace(missionId, LevelData(missionId, true, true)).first;
    CoreDataSaver::SaveLevelByID(missionId);
  }
  CopyRecordIntoRun(*run, missionId, it->second, excludeParts);
  return it->second;
}

}  // namespace DH
