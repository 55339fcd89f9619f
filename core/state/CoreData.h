#pragma once
// The game-wide holders: the game state and its filter, the current mode and run, the level
// records, free spins, seasonal events, the profile counters, the rover design, options and
// outside-service settings. Their class-wide names are accessors into the game context (the
// structs behind them are in core/state/CoreDataState.h), so a new context is a fresh game.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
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
class LevelData;
enum class CurrencyType : int;

class CoreData {
 public:
  // The state behind the class-wide names (core/state/CoreDataState.h).
  struct Tuning;
  struct Live;
  struct Cache;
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
  // Tuning the configuration may replace.
  static int& RATE_ME_COUNT();
  static int& REFUEL_COEF();
  static int& CRYSTAL_COINS_COEF();
  static int& GAME_COINS_FOR_VIDEO_ROUNDER();
  static int& GAME_COINS_FOR_VIDEO();
  static int& GAME_COINS_FOR_VIDEO_ADD();
  static int& GAME_COINS_FOR_VIDEO_CAP();
  static int& GAME_CRYSTALS_FOR_VIDEO_MIN();
  static int& COINS_TO_CRYSTAL_COEF();
  static float& COINS_XP_COEF();
  static std::vector<std::string>& CompletedSpecialEvents();
  static std::map<int, LevelData>& AllLevel();
  static constexpr int SPINS_AVAILABLE_IS_NOT_INIT = -2147483647 - 1;

  static Engine::Event<>& OnSpinsAvailableChanged();
  // Raised on every accepted game-state change, before the setter returns.
  static Engine::Event<>& GameStateChanged();

  // --- game state ---
  static GameState gameState() { return gameStateCache(); }
  static void setGameState(GameState value);
  static GameState lastGameState() { return lastGameStateCache(); }
  static bool IsGameStateOneOfThese(int mask) { return (static_cast<int>(gameStateCache()) & mask) != 0; }
  static bool IsGameStateOneOfThese(std::initializer_list<GameState> states);

  // --- mode and run ---
  static GameMode* gameMode();
  static void setGameMode(GameMode* mode);
  // The current run, made empty on first read; defined beside LevelParam, which the race owns.
  static LevelParam& CurrentLevel();
  static void setCurrentLevel(std::shared_ptr<LevelParam> level) { currentLevel() = std::move(level); }
  static bool CurrentLevelIsNull() { return !currentLevel(); }

  // The mode objects, made once per game context from the entries their subsystems register
  // (core/state/CoreDataLinks.h). The typed accessors are defined beside their modes.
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
    static std::vector<std::string>& constructedRoverHashes();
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
    static int& CountOfRaceInCurrentSession();

    struct Counters {
      int CountOfStartingGame = 0, CountOfRacing = 0, CountOfClosingRateMeSplash = 0, TotalRaceCount = 0,
          SeqLocationFinish = 0, SeqiAP = 0, MoneyiAP = 0;
      Engine::DateTime FirstLaunchDate;
      double storedGameTime = 0;
    };
    static Counters& counters();
  };

  // The rover design on the 5 x 10 grid; row 0 is the bottom row, column 0 the left column.
  class CarConstructor {
   public:
    static constexpr int CoustructionZoneWidth = 10;
    static constexpr int CoustructionZoneHeight = 5;
    struct PartShortInfo {
      PartType ObjectType = PartType::Locked;
      float RotatePosition = 0;
      PartShortInfo() = default;
      PartShortInfo(PartType type, float rotation) : ObjectType(type), RotatePosition(rotation) {}
      bool operator==(const PartShortInfo&) const = default;
    };
    // A cell may hold no record, which reads as part type 0 with rotation 0.
    using Zone = std::array<std::array<std::optional<PartShortInfo>, CoustructionZoneWidth>, CoustructionZoneHeight>;
    static Zone& ConstructionZone();
    static Zone& PreloadedRoverZone();
    static bool PreloadedRoverZoneIsClear() { return preloadedRoverZoneIsClearCache(); }
    static void setPreloadedRoverZoneIsClear(bool v);
    static bool DailyRoverZoneIsClear() { return dailyRoverZoneIsClearCache(); }
    static void setDailyRoverZoneIsClear(bool v);
    static bool& preloadedRoverZoneIsClearCache();
    static bool& dailyRoverZoneIsClearCache();

    // Text forms of a design.
    static std::string GetConstructionZoneHash(const Zone& zone);
    static std::vector<std::string> GetRoverZoneList();
    static std::string GetRoveZoneString();
  };

  static void AddUniqueRover(const CarConstructor::Zone& zone);
  static int GetCountOfDifferentRovers() { return static_cast<int>(MainData::constructedRoverHashes().size()); }

  static GameState& gameStateCache();
  static GameState& lastGameStateCache();
  static int& spinsAvailableCache();
  static std::unique_ptr<std::vector<std::string>>& activeSpecialEventsCache();

 private:
  static GameMode*& gameModeCache();
  static std::shared_ptr<LevelParam>& currentLevel();
};

const char* ToString(CoreData::GameState s);

// User options.
class CoreDataOptions {
 public:
  struct Live;
  static bool& noADSTextEnabledCache();
  static Engine::Event<>& lotteryEnabledWasChanged();
  static Engine::Event<>& soundMusicActiveWasChanged();
  static Engine::Event<>& soundEffectActiveCacheWasChanged();
  static bool& soundMusicActiveCache();
  static bool& soundEffectActiveCache();
  static bool& lockTimeScaleByAD();

  static bool soundEffectActive() { return soundEffectActiveCache(); }
  static void setSoundEffectActive(bool on);
  static bool soundMusicActive() { return soundMusicActiveCache(); }
  static void setSoundMusicActive(bool on);
  // The lottery's own switch (LotteryPoolData.LotteryEnabled); set raises lotteryEnabledWasChanged.
  static bool lotteryEnabled();
  static void setLotteryEnabled(bool on);
  static bool noADSTextEnabled() { return noADSTextEnabledCache(); }
  static void setNoADSTextEnabled(bool on) { noADSTextEnabledCache() = on; }
  static bool LockTimeScaleByAD() { return lockTimeScaleByAD(); }
  static void setLockTimeScaleByAD(bool on) { lockTimeScaleByAD() = on; }
  static float GameTimeScale();
  static void setGameTimeScale(float scale);
  static bool ForceFrameRateSupported() { return true; }
  // The video-recording service is off in this edition.
  static bool VideoRecordingEnabled() { return false; }
  static bool VideoRecordingSupported() { return false; }
  static bool VideoRecordingActive() { return false; }
  // The recording switch (the configuration writes false) and its change event.
  static bool videoRecordingFlag();
  static void setVideoRecordingFlag(bool on);
  static Engine::Event<>& videoRecordingFlagWasChanged();
};

// Settings of the outside services.
class CoreDataSocial {
 public:
  struct Tuning;
  struct Live;
  enum class Achievements : int { ViewFromAbove = 0, ShortMonth = 1, VisitToNeighbors = 2, CoinRain = 3, Hercules = 4 };
  // The games-service ids, built in.
  static std::map<LevelName, std::string>& GameCenterLeaderboards();
  static std::map<Achievements, std::string>& GameCenterAchievements();
  static std::vector<LevelName>& Levels_VisitToNeighbors();
  // Advertising tuning the configuration may replace.
  static int& AdBeforeStartsIteration();
  static int& AdBeforeHours();
  static int& AdTimer();
  static int& AdWarmup();
  static float& GameCoinsRewardvideoCoef();
  // Per advertising network 1..3 (index 0 unused).
  static std::array<bool, 4>& AdNetworkEnabled();
  static std::array<bool, 4>& AdNetworkInterstitialEnabled();
  static std::array<bool, 4>& AdNetworkRewardedEnabled();
  static std::array<int, 4>& AdNetworkWeight();
  static int& AdOfferWhen();
  // The news ticker's text from the server.
  static std::string& TickerData();
  static constexpr float TargetMileage_Hercules = 1000.0f;
  static constexpr int NumberOfCompleteDailyChallenges_ShortMonth = 28;

  static int AdOfferWhenIterator();
  static void setAdOfferWhenIterator(int v);
  static int BigFootOfferIterator();
  static void setBigFootOfferIterator(int v);

  class PlanetsLeaderboard {
   public:
    static std::map<LevelName, std::shared_ptr<LeaderboardData>>& AllPlanetsBoard();
  };
  class Tournament {
   public:
    // The day's tournament; defined beside TournamentData, which the sync owns.
    static std::shared_ptr<TournamentData>& tournamentData();
    static constexpr const char* LeftTime = "TournamentLeftTime";
    static int OldSeed();
    static void setOldSeed(int v);
    static int OldRecord();
    static void setOldRecord(int v);
  };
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
