#pragma once
// Writes the profile areas to the stored settings. Each writer writes at once and none flushes.
// The writers of areas whose holders belong to a subsystem above the core run the area it
// registered (core/profile/ProfileAreas.h).
#include <map>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"

namespace DH {

class CoreDataSaver {
 public:
  static void SaveCurrentLevel();
  static void SaveLevelByID(int levelID);

  static void SavePart(int type, int count);
  static void SaveProperty(int typeOfObject);
  static void SaveIsPartNew(int type, bool isNew);
  static void SaveSoundEffectState();
  static void SaveSoundMusicState();
  static void SavePurchasedEquipment();
  static void SaveUseEquipment();
  static void SaveIsEquipmentNew(int equipmentId, bool isNew);
  static void SaveConstructionZone();
  static void SaveConstructionZone(const std::string& SlotKey);
  static void SaveChallengLevels(const std::string& key, const std::vector<ChallengeStatus>& isLevelComplete);
  static void SaveMoonTodayLiveBoughtCount();
  static void SaveMoonMissionsTotalCountOfTry();
  static void SaveTournamentLives();
  static void SetCompletedEvent(const std::string& eventName);
  static void SetLastJoinDateByEventName(const std::string& eventName);
  static void SetLootsByEventName(const std::string& eventName, const std::map<std::string, bool>& lootsID);
  // A trophy's or a trophy task's state as its one entry "1=<state>", then its integrity data. Any
  // record with an `ID` and a state (the trophy's `State()`, the task's `State`) serves, so the
  // store writes trophies without knowing their classes.
  template <class Trophy>
  static void SetTrophyData(const Trophy& trData) {
    SetTrophyState(trData.ID, static_cast<int>(trData.State()));
  }
  template <class TrophyTaskRecord>
  static void SetTrophyTaskData(const TrophyTaskRecord& trTskData) {
    SetTrophyTaskState(static_cast<int>(trTskData.ID), static_cast<int>(trTskData.State));
  }
  static void SetTrophyState(int trDataId, int state);
  static void SetTrophyTaskState(int rtTaskID, int state);
  static void SetNotShowedTrophyTasks(const std::vector<TrophyTask>& tasks);
  static void SaveGameStopwatch();
  static void SaveConstructedRovers();
  // "currentTimeState" = now (UTC); "LocalTimeWasValid" = network time when known, else deleted.
  static void SaveCurrentTime();
  // PreloadedRoverZone in the "#"-joined design form.
  static std::string roverZoneToString();
};

}  // namespace DH
