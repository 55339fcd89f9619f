#pragma once
// What the core state asks of the subsystems above it, put in place by them at start: the mode
// objects (the race's and the progression's, by mode id), the mode's activation, the coins of the
// current run, the advertising's double-count event, the seasonal events of the catalogue and the
// lottery's switch. CoreData, CoreData::GameModes and CoreDataOptions call them without knowing
// their owners; a link nobody put in place reads as an absent thing (no mode object, no coins, no
// event, no lottery).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "ui/util/Hook.h"

namespace DH {

// A seasonal event as the seasonal-event pass (CoreData::FindSpecialEvent) walks it, with the
// event item's hooks.
struct SeasonalEventLink {
  std::string EventName;
  std::int64_t StartTime = 0;  // ticks, compared with network time; the event runs to EndTime inclusive
  std::int64_t EndTime = 0;
  std::function<void()> EventHasAlreadyPassed;
  std::function<void()> EventIsNotEvenStarted;
  std::function<void(bool wasActive)> EventJustEnded;
  std::function<void(bool wasActive)> EventIsActive;
};

class CoreDataLinks {
 public:
  using MakeGameMode = std::function<std::shared_ptr<GameMode>()>;
  // How the mode object of an id is made (once per game context); an id taken twice is refused,
  // with an error line naming both owners.
  static bool RegisterGameMode(CoreData::GameModeId id, const std::string& owner, MakeGameMode make);
  static const MakeGameMode* FindGameMode(CoreData::GameModeId id);
  // Who registered the mode of the id, or "" when nobody did.
  static std::string GameModeOwner(CoreData::GameModeId id);

  // The mode's activation hook, called by CoreData::setGameMode.
  static Hook<void(GameMode&)>& ActivateGameMode();
  // The coins of the current run (CoreData::GetVideoViewBonus).
  static Hook<int()>& CurrentRunCoins();
  // Whether an active game event doubles what advertising pays (CoreData::GetVideoViewBonus).
  static Hook<bool()>& AdvertisingRewardDoubled();
  // The seasonal events of the catalogue, in catalogue order (CoreData::FindSpecialEvent).
  static Hook<std::vector<SeasonalEventLink>()>& SeasonalEvents();
  // The lottery's own switch (CoreDataOptions::lotteryEnabled).
  static Hook<bool&()>& LotterySwitch();
};

}  // namespace DH
