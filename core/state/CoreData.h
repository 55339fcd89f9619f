#pragma once
// The game-wide state that lives for the whole process: the game state and its filter, the
// current mode and run, the level records, free spins, seasonal events, the profile counters,
// the rover design, options and outside-service settings. Every member is static.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "gameplay/level/Level.h"
#include "gameplay/level/LevelData.h"
#include "platform/datetime.h"
#include "platform/events.h"

namespace DH {

class GameMode;
class GameModeNormal;
class GameModeSpecialEvent;
class GameModeChallenges;
class GameModeTournament;
class GameModeDailyChallenges;
class LevelParam;
class TournamentData;
class LeaderboardData;

class CoreData {
 public:
  enum class GameState : std::int32_t {
    none = 0,
    mainMenu = 1,
    carBuild = 2,
    startGame = 4,
    gameRuning = 8,
    pause = 16,
    pilotDown = 32,
    fuelEmpty = 64,
    restart = 128,
    restartFromCheckpoint = 256,
    criticalAltitude = 512,
    finish = 1024,
    returnToGame = 2048,
    timeIsOwer = 4096,
    startLoadingMenu = 8192,
    roverBuilderMenu = 16384,
  };
  enum class GameModeId : std::int32_t {
    None = 0, Normal = 1, Dev = 2, SpecialEvent = 3, Tournament = 4, GTournament = 5, Moon = 6, Dailychallenge = 7,
  };
  enum class PartSide : std::int32_t { left = 0, right = 1, top = 2, bottom = 3 };

  static constexpr const char* APP_VERSION = "1.40";
  static constexpr int INT_APP_VERSION = 140;
  static constexpr int ANDR_INT_APP_VERSION = 140000;
  static inline int RATE_ME_COUNT = 8;
  static inline int REFUEL_COEF = 30;
  static inline int CRYSTAL_COINS_COEF = 40;
  static inline int GAME_COINS_FOR_VIDEO_ROUNDER = 50;
  static inline int GAME_COINS_FOR_VIDEO = 100;
  static inline int GAME_COINS_FOR_VIDEO_ADD = 25;
  static inline int GAME_COINS_FOR_VIDEO_CAP = 300;
  static inline int GAME_CRYSTALS_FOR_VIDEO_MIN = 1;
  static inline int COINS_TO_CRYSTAL_COEF = 125;
  static inline float COINS_XP_COEF = 0.05f;
  static inline std::vector<std::string> CompletedSpecialEvents;
  static inline std::map<int, LevelData> AllLevel;
  static constexpr int SPINS_AVAILABLE_IS_NOT_INIT = -2147483647 - 1;

  static inline Engine::Event<> OnSpinsAvailableChanged;
  // Raised on every accepted game-state change, before the setter returns.
  static inline Engine::Event<> GameStateChanged;

  // --- game state ---
  static GameState gameState() { return gameStateCache; }
  static void setGameState(GameState value);
  static GameState lastGameState() { return lastGameStateCache; }
  static bool IsGameStateOneOfThese(int mask) { return (static_cast<int>(gameStateCache) & mask) != 0; }
  static bool IsGameStateOneOfThese(std::initializer_list<GameState> states);

  // --- mode and run ---
  static GameMode* gameMode();
  static void setGameMode(GameMode* mode);
  static LevelParam& CurrentLevel();
  static void setCurrentLevel(std::shared_ptr<LevelParam> level) { currentLevel = std::move(level); }
  static bool CurrentLevelIsNull() { return !currentLevel; }

  // The mode objects, made once for the whole process.
  class GameModes {
   public:
    static GameMode& None();
    static GameModeNormal& Normal();
    static GameModeChallenges& Moon();
    static GameModeSpecialEvent& SpecialEvent();
    static GameModeTournament& Tournament();
    static GameModeDailyChallenges& DailyChallenges();
    // The mode object of an id, or null for an id without one (Dev, GTournament).
    static GameMode* get(GameModeId id);
  };

  // --- free spins ---
  static int SpinsAvailable();
  static void setSpinsAvailable(int value);

  // --- seasonal events ---
  static const std::vector<std::string>& ActiveSpecialEvents();
  static void FindSpecialEvent();
  static bool EventActive(const std::string& name);
  static bool EventCompleted(const std::string& name);

  // --- install time (ticks of 100 ns since 0001-01-01, UTC) ---
  static std::uint64_t InstallDataTicks();
  // Seconds since the install; never negative, even when the clock was set back.
  static double TimeAfterInstallSeconds();

  static int GetVideoViewBonus(CurrencyType currency);

  // Profile counters; each setter caches and writes its stored key at once.
  class MainData {
   public:
    static double TotalGameTimeSeconds();
    static void setTotalGameTimeSeconds(double seconds);
    static inline std::vector<std::string> constructedRoverHashes;
    static int CountOfStartingGame();
    static void setCountOfStartingGame(int v);
    static int CountOfRacing();
    static void setCountOfRacing(int v);
    static int CountOfClosingRateMeSplash();
    static void setCountOfClosingRateMeSplash(int v);
    static int TotalRaceCount();
    static void setTotalRaceCount(int v);
    // The first start (UTC); the minimum date until it is known. Stored as the invariant date text.
    static Engine::DateTime FirstLaunchDate();
    static void setFirstLaunchDate(Engine::DateTime date);
    static int SeqLocationFinish();
    static void setSeqLocationFinish(int v);
    static int SeqiAP();
    static void setSeqiAP(int v);
    static int MoneyiAP();
    static void setMoneyiAP(int v);
    static inline int CountOfRaceInCurrentSession = 0;

    struct Counters {
      int CountOfStartingGame = 0, CountOfRacing = 0, CountOfClosingRateMeSplash = 0, TotalRaceCount = 0,
          SeqLocationFinish = 0, SeqiAP = 0, MoneyiAP = 0;
      Engine::DateTime FirstLaunchDate;
      double storedGameTime = 0;
    };
    static Counters counters;
  };

  // The rover design on the 5 x 10 grid; row 0 is the bottom row, column 0 the left column.
  class CarConstructor {
   public:
    static constexpr int CoustructionZoneWidth = 10;
    static constexpr int CoustructionZoneHeight = 5;
    struct PartShortInfo {
      CoreDataShop::PartType ObjectType = CoreDataShop::PartType::Locked;
      float RotatePosition = 0;
      PartShortInfo() = default;
      PartShortInfo(CoreDataShop::PartType type, float rotation) : ObjectType(type), RotatePosition(rotation) {}
      bool operator==(const PartShortInfo&) const = default;
    };
    // A cell may hold no record, which reads as part type 0 with rotation 0.
    using Zone = std::array<std::array<std::optional<PartShortInfo>, CoustructionZoneWidth>, CoustructionZoneHeight>;
    static Zone ConstructionZone;
    static Zone PreloadedRoverZone;
    static bool PreloadedRoverZoneIsClear() { return preloadedRoverZoneIsClearCache; }
    static void setPreloadedRoverZoneIsClear(bool v);
    static bool DailyRoverZoneIsClear() { return dailyRoverZoneIsClearCache; }
    static void setDailyRoverZoneIsClear(bool v);
    static inline bool preloadedRoverZoneIsClearCache = true;
    static inline bool dailyRoverZoneIsClearCache = true;

    // Text forms of a design.
    static std::string GetConstructionZoneHash(const Zone& zone);
    static std::vector<std::string> GetRoverZoneList();
    static std::string GetRoveZoneString();
  };

  static void AddUniqueRover(const CarConstructor::Zone& zone);
  static int GetCountOfDifferentRovers() { return static_cast<int>(MainData::constructedRoverHashes.size()); }

  // Back to the state of a fresh process (tests and a restart at the loader).
  static void ResetForTests();

  static inline GameState gameStateCache = GameState::none;
  static inline GameState lastGameStateCache = GameState::none;
  static inline int spinsAvailableCache = SPINS_AVAILABLE_IS_NOT_INIT;
  static inline std::unique_ptr<std::vector<std::string>> activeSpecialEventsCache;

 private:
  static inline GameMode* gameModeCache = nullptr;
  static inline std::shared_ptr<LevelParam> currentLevel;
};

const char* ToString(CoreData::GameState s);

// User options.
class CoreDataOptions {
 public:
  static inline bool noADSTextEnabledCache = false;
  static inline Engine::Event<> lotteryEnabledWasChanged;
  static inline Engine::Event<> soundMusicActiveWasChanged;
  static inline Engine::Event<> soundEffectActiveCacheWasChanged;
  static inline bool soundMusicActiveCache = false;
  static inline bool soundEffectActiveCache = false;
  static inline bool lockTimeScaleByAD = false;

  static bool soundEffectActive() { return soundEffectActiveCache; }
  static void setSoundEffectActive(bool on);
  static bool soundMusicActive() { return soundMusicActiveCache; }
  static void setSoundMusicActive(bool on);
  static bool lotteryEnabled();
  static void setLotteryEnabled(bool on);
  static bool noADSTextEnabled() { return noADSTextEnabledCache; }
  static void setNoADSTextEnabled(bool on) { noADSTextEnabledCache = on; }
  static bool LockTimeScaleByAD() { return lockTimeScaleByAD; }
  static void setLockTimeScaleByAD(bool on) { lockTimeScaleByAD = on; }
  static float GameTimeScale();
  static void setGameTimeScale(float scale);
  static bool ForceFrameRateSupported() { return true; }
  // The video-recording service is off in this edition.
  static bool EveryplayEnabled() { return false; }
  static bool EveryplaySupported() { return false; }
  static bool EveryplayVideoRecordingActive() { return false; }
  static inline bool everyplayRecordingFlag = false;
};

// Settings of the outside services.
class CoreDataSocial {
 public:
  enum class Achievements : int { ViewFromAbove = 0, ShortMonth = 1, VisitToNeighbors = 2, CoinRain = 3, Hercules = 4 };
  static inline std::map<Level::LevelName, std::string> GameCenterLeaderboards;
  static inline int AdBeforeStartsIteration = 10;
  static inline int AdBeforeHours = 48;
  static inline int AdTimer = 150;
  static inline int AdWarmup = 180;
  static inline float GameCoinsRewardvideoCoef = 0.5f;
  // Per advertising network 1..3 (index 0 unused).
  static inline std::array<bool, 4> AdNetworkEnabled{false, true, true, false};
  static inline std::array<bool, 4> AdNetworkInterstitialEnabled{false, true, true, false};
  static inline std::array<bool, 4> AdNetworkRewardedEnabled{false, true, true, false};
  static inline std::array<int, 4> AdNetworkWeight{0, 1, 1, 0};
  static inline int AdOfferWhen = 1;
  static inline std::string TickerData;
  static inline std::map<Achievements, std::string> GameCenterAchievements;
  static inline std::vector<Level::LevelName> Levels_VisitToNeighbors{Level::LevelName::Mercury, Level::LevelName::Venus,
                                                                      Level::LevelName::Earth, Level::LevelName::Mars};
  static constexpr float TargetMileage_Hercules = 1000.0f;
  static constexpr int NumberOfCompleteDailyChallenges_ShortMonth = 28;

  static int AdOfferWhenIterator();
  static void setAdOfferWhenIterator(int v);
  static int BigFootOfferIterator();
  static void setBigFootOfferIterator(int v);

  class PlanetsLeaderboard {
   public:
    static inline std::map<Level::LevelName, std::shared_ptr<LeaderboardData>> AllPlanetsBoard;
  };
  class Tournament {
   public:
    static inline std::shared_ptr<TournamentData> tournamentData;
    static inline const char* LeftTime = "TournamentLeftTime";
    static int OldSeed();
    static void setOldSeed(int v);
    static int OldRecord();
    static void setOldRecord(int v);
  };
  static void InitTables();
};

namespace EventPresets {
struct EventFloat : Engine::EventArgs {
  explicit EventFloat(float d) : dir(d) {}
  float dir;
};
struct EventInt : Engine::EventArgs {
  explicit EventInt(int n) : num(n) {}
  int num;
};
struct EventString : Engine::EventArgs {
  explicit EventString(std::string t) : text(std::move(t)) {}
  std::string text;
};
}  // namespace EventPresets

}  // namespace DH
