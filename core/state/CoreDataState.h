#pragma once
// The state behind the class-wide names of CoreData, CoreDataOptions and CoreDataSocial, one
// struct per owner and kind, kept in the game context (platform/context.h). Only
// CoreData.cpp and what must drop one of them on purpose (a test's "new process") include this.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "platform/events.h"

namespace DH {

// Values the downloaded configuration may replace, with their built-in defaults.
struct CoreData::Tuning {
  int RATE_ME_COUNT = 8;
  int REFUEL_COEF = 30;
  int CRYSTAL_COINS_COEF = 40;
  int GAME_COINS_FOR_VIDEO_ROUNDER = 50;
  int GAME_COINS_FOR_VIDEO = 100;
  int GAME_COINS_FOR_VIDEO_ADD = 25;
  int GAME_COINS_FOR_VIDEO_CAP = 300;
  int GAME_CRYSTALS_FOR_VIDEO_MIN = 1;
  int COINS_TO_CRYSTAL_COEF = 125;
  float COINS_XP_COEF = 0.05f;
};

// The running game: state, mode, run, the profile's records and counters, the rover design.
struct CoreData::Live {
  GameState gameState = GameState::none;
  GameState lastGameState = GameState::none;
  GameMode* gameMode = nullptr;
  std::shared_ptr<LevelParam> currentLevel;
  std::vector<std::string> CompletedSpecialEvents;
  std::map<int, LevelData> AllLevel;
  Engine::Event<> OnSpinsAvailableChanged;
  Engine::Event<> GameStateChanged;
  // MainData
  std::vector<std::string> constructedRoverHashes;
  int CountOfRaceInCurrentSession = 0;
  MainData::Counters counters;
  // CarConstructor
  CarConstructor::Zone ConstructionZone{};
  CarConstructor::Zone PreloadedRoverZone{};
  bool preloadedRoverZoneIsClear = true;
  bool dailyRoverZoneIsClear = true;
};

// Read again from the stored settings and the clock when dropped.
struct CoreData::Cache {
  int spinsAvailable = SPINS_AVAILABLE_IS_NOT_INIT;
  std::unique_ptr<std::vector<std::string>> activeSpecialEvents;
};

struct CoreDataOptions::Live {
  bool noADSTextEnabled = false;
  Engine::Event<> lotteryEnabledWasChanged;
  Engine::Event<> soundMusicActiveWasChanged;
  Engine::Event<> soundEffectActiveCacheWasChanged;
  bool soundMusicActive = false;
  bool soundEffectActive = false;
  bool lockTimeScaleByAD = false;
  bool videoRecordingFlag = false;
  Engine::Event<> videoRecordingFlagWasChanged;
};

// The games-service ids and the advertising values; the ids are built in, the advertising
// values are the configuration's.
struct CoreDataSocial::Tuning {
  Tuning();
  std::map<LevelName, std::string> GameCenterLeaderboards;
  std::map<Achievements, std::string> GameCenterAchievements;
  std::vector<LevelName> Levels_VisitToNeighbors{LevelName::Mercury, LevelName::Venus,
                                                        LevelName::Earth, LevelName::Mars};
  int AdBeforeStartsIteration = 10;
  int AdBeforeHours = 48;
  int AdTimer = 150;
  int AdWarmup = 180;
  float GameCoinsRewardvideoCoef = 0.5f;
  std::array<bool, 4> AdNetworkEnabled{false, true, true, false};
  std::array<bool, 4> AdNetworkInterstitialEnabled{false, true, true, false};
  std::array<bool, 4> AdNetworkRewardedEnabled{false, true, true, false};
  std::array<int, 4> AdNetworkWeight{0, 1, 1, 0};
  int AdOfferWhen = 1;
};

// What the server sent in this run (the day's tournament is the sync's own, beside its record).
struct CoreDataSocial::Live {
  std::string TickerData;
  std::map<LevelName, std::shared_ptr<LeaderboardData>> AllPlanetsBoard;
};

}  // namespace DH
