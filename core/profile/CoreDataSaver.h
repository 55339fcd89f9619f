#pragma once
// Writes the profile areas to the stored settings. Each writer writes at once and none flushes.
#include <map>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

class TrophyData;
class BaseTrophyTask;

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
  static void SaveChallengLevels(const std::string& key, const std::vector<ChallengeData::ChallengeStatus>& isLevelComplete);
  static void SaveMoonTodayLiveBoughtCount();
  static void SaveMoonMissionsTotalCountOfTry();
  static void SaveTournamentLives();
  static void SetCompletedEvent(const std::string& eventName);
  static void SetLastJoinDateByEventName(const std::string& eventName);
  static void SetLootsByEventName(const std::string& eventName, const std::map<std::string, bool>& lootsID);
  static void SetTrophyData(const TrophyData& trData);
  static void SetTrophyTaskData(const BaseTrophyTask& trTskData);
  static void SetNotShowedTrophyTasks(const std::vector<CoreDataShop::TrophyTask>& tasks);
  static void SaveGameStopwatch();
  static void SaveConstructedRovers();
  // "currentTimeState" = now (UTC); "LocalTimeWasValid" = network time when known, else deleted.
  static void SaveCurrentTime();
  // PreloadedRoverZone in the "#"-joined design form.
  static std::string roverZoneToString();
};

}  // namespace DH
