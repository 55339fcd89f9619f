#pragma once
// What the race asks of the layers above it: the progression (experience, the level-up dialog,
// trophy notices, the challenges' figures, the seasonal events, the game events) and the sync
// (the profile check, the planet boards, the day's tournament). They register these at start, in
// their wiring functions, so that the race calls them without knowing them; a hook nobody
// registered gives what the race did when the thing above was absent (nothing to open, nothing
// to send, no experience, figures of 0).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/util/Hook.h"

namespace DH {

class SpecialEventItem;
class SplashBase;

struct RaceHooks {
  // The challenges' figures of the statistics dialog.
  struct ChallengeFigures {
    int completed = 0;
    int fails = 0;
    // The hardest challenge's number; asked only when one was completed.
    int hardest = 0;
  };

  // --- the progression ---
  // Experience for the run (ExperienceManager::AddExperience), with the reason's text.
  static Hook<void(int amount, const std::string& reason)>& AddExperience();
  // The scene's level-up dialog (none in a scene without it), and whether it has a level to show.
  static Hook<SplashBase*()>& LevelUpSplash();
  static Hook<bool()>& LevelUpCanOpenSplash();
  // Whether a trophy notification waits, and opening it with what follows its close.
  static Hook<bool()>& TrophyNotificationCanOpen();
  static Hook<void(const std::function<void()>& onClose)>& OpenTrophyNotification();
  // Whether the seasonal event of a run lies outside its dates at `nowTicks`.
  static Hook<bool(const SpecialEventItem& event, std::int64_t nowTicks)>& SpecialEventOutOfDates();
  // The challenge mode's figures.
  static Hook<ChallengeFigures()>& ChallengeStatistics();
  // The coins a mode's bought attempts cost when the mode keeps no attempts of its own.
  static Hook<int()>& DefaultAttemptsCoins();
  // Whether today's game event takes a quarter off the part upgrades.
  static Hook<bool()>& UpgradeDiscount25();

  // --- the sync ---
  // The profile check that waited for the tutorial's second step may run now.
  static Hook<void()>& StartForceSync();
  // A planet run's board entry.
  static Hook<void(const std::string& name, const std::string& id, int planetID, int mileage, bool useTime, double time,
                   const std::string& rover)>&
  SendPlanetBoardData();
  // The day's tournament's gravity, when a tournament is held.
  static Hook<std::optional<float>()>& TournamentGravity();
  // The seed of the day's tournament record, when the record carries one.
  static Hook<std::optional<std::int32_t>()>& TournamentSeed();
  // A tournament run's result (the run's distance in whole metres and the grid's server text).
  static Hook<void(const std::string& name, const std::string& id, int mileage, const std::string& rover)>&
  SendTournamentData();
};

}  // namespace DH
