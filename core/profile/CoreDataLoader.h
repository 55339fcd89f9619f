#pragma once
// Loads the player profile from the stored settings into the game's holders, one area at a time
// and each area once (until ClearAllLoadedPointer). Stored values that are wrong in any way give
// the area's neutral value and an error line; they never stop the other areas.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "platform/context.h"
#include "platform/datetime.h"
#include "platform/events.h"

namespace DH {

class CoreDataLoader {
 public:
  struct Tuning {
    int coinsStartingBalance = 100;
  };
  struct Live {
    Live();  // with the configuration loader's hooks
    Engine::Event<> AllAssetWasLoadedAction;
    bool AllAssetWasLoaded = false;
    bool paramFromPrefsLoaded = false, BuildNumberWasLoaded = false, levelsLoad = false, coinsLoaded = false,
         partsLoaded = false, loadSoundEffectStateLoaded = false, loadSoundMusicStateLoaded = false,
         videoRecordingStateLoaded = false, equipmentLoaded = false, countOfRaceLoaded = false,
         seqLocationFinishLoaded = false, seqiAPLoaded = false, constructionZoneLoaded = false,
         moonMissionLoaded = false, xmas2016MissionLoaded = false, tournamentLoaded = false,
         completedEventsLoaded = false, gameStopwatchLoaded = false, constructedRoverHashesLoaded = false;
    std::function<void()> applyStoredConfiguration;
    std::function<void()> loadContentTables;
  };

  static constexpr const char* PROFILE_VERSION = "1.40";
  static Engine::Event<>& AllAssetWasLoadedAction() { return State().AllAssetWasLoadedAction; }
  static bool& AllAssetWasLoaded() { return State().AllAssetWasLoaded; }
  // The configuration may replace it.
  static int& coinsStartingBalance() { return Ctx<Tuning>().coinsStartingBalance; }
  static constexpr int MAX_TOURNAMENT_LIVES = 3;

  // Loaded flags, one per area.
  static bool& paramFromPrefsLoaded() { return State().paramFromPrefsLoaded; }
  static bool& BuildNumberWasLoaded() { return State().BuildNumberWasLoaded; }
  static bool& levelsLoad() { return State().levelsLoad; }
  static bool& coinsLoaded() { return State().coinsLoaded; }
  static bool& partsLoaded() { return State().partsLoaded; }
  static bool& loadSoundEffectStateLoaded() { return State().loadSoundEffectStateLoaded; }
  static bool& loadSoundMusicStateLoaded() { return State().loadSoundMusicStateLoaded; }
  static bool& videoRecordingStateLoaded() { return State().videoRecordingStateLoaded; }
  static bool& equipmentLoaded() { return State().equipmentLoaded; }
  static bool& countOfRaceLoaded() { return State().countOfRaceLoaded; }
  static bool& seqLocationFinishLoaded() { return State().seqLocationFinishLoaded; }
  static bool& seqiAPLoaded() { return State().seqiAPLoaded; }
  static bool& constructionZoneLoaded() { return State().constructionZoneLoaded; }
  static bool& moonMissionLoaded() { return State().moonMissionLoaded; }
  static bool& xmas2016MissionLoaded() { return State().xmas2016MissionLoaded; }
  static bool& tournamentLoaded() { return State().tournamentLoaded; }
  static bool& completedEventsLoaded() { return State().completedEventsLoaded; }
  static bool& gameStopwatchLoaded() { return State().gameStopwatchLoaded; }
  static bool& constructedRoverHashesLoaded() { return State().constructedRoverHashesLoaded; }

  // Apply the stored configuration copy again (hash test skipped), and load the built-in
  // content tables (equipment, parts, trophy tasks, trophies, planets). A fresh context has the
  // configuration loader's; a test may replace or clear them.
  static std::function<void()>& applyStoredConfiguration() { return State().applyStoredConfiguration; }
  static std::function<void()>& loadContentTables() { return State().loadContentTables; }

  static void LoadContentFromAsset();
  // The stored configuration copy applied again, its hash test skipped (a step of LoadAllData).
  static void LoadParamFromPrefs();
  // Stamps the version and loads every area that is not loaded yet.
  static void LoadAllData();
  // Reopens every area but the build number, the Christmas levels and the tournament lives.
  static void ClearAllLoadedPointer();

  // Areas (steps of LoadAllData; callable alone). Those whose holders belong to a subsystem above
  // the core run the area it registered (core/profile/ProfileAreas.h).
  static void loadAllLevelsFromPrefs();
  static void loadCoins();
  static void loadUserParts();
  static void LoadSoundEffectState();
  static void LoadSoundMusicState();
  static void LoadEquipment();
  // Owned and worn equipment from the store, then the default items.
  static void loadEquipFromPrefs();
  static void LoadDefaultEquipment();
  static void LoadConstructionZone();
  // A garage slot's design into the construction grid; false when the key is missing or refused.
  static bool LoadConstructionZone(const std::string& slotKey);
  static void loadMoonMission();
  static void loadXmas2016Mission();
  static void loadTournament();
  static void loadCompletedEvents();
  static void loadGameStopwatch();
  static void loadConstructedRoverHashes();

  static void ApplyMoonLevels(const std::vector<ChallengeStatus>& otherLevels);
  static void ApplyXmasLevels(const std::vector<ChallengeStatus>& otherLevels);
  static int CountOfChallengeLevels(const std::string& challengePrefix);

  // Mission designs from the built-in files; false (with a line) when nothing was loaded.
  static bool LoadDailyMission(int dailyMissionIndex);
  static bool LoadHalloweenChallengeConfig(int challengeIndex);
  static std::map<PartType, int> LoadAsteroidMission(int asteroidMissionIndex, bool isDevMod);

  static Engine::DateTime GetLastJoinDateByEventName(const std::string& eventName);
  static std::map<std::string, bool> GetLootsByEventName(const std::string& eventName);
  static void GetTrophyData(int trDataId);
  static void GetTrophyTaskData(int rtTaskID);
  static std::vector<TrophyTask> GetNotShowedTrophyTasks();
  static std::string GetSaveTime();

 private:
  static Live& State() { return Ctx<Live>(); }
};

}  // namespace DH
