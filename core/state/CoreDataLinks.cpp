/*
 * Keeps the mode makers in one table keyed by mode id, and each cross-layer call in its own named
 * hook. Every table and hook is a static inside a function, built on its first use and shared by
 * the whole process. Registering a mode stores only the function that makes it; nothing here calls
 * that function or a hook.
 */
#include "core/state/CoreDataLinks.h"

#include "platform/registry.h"

namespace DH {

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<CoreData::GameModeId, CoreDataLinks::MakeGameMode>& ModeTable() {
  // Built on the first call, so a registration made during static initialisation finds a ready
  // table whatever order the source files are initialised in.
  static Engine::Registry<CoreData::GameModeId, CoreDataLinks::MakeGameMode> table("game mode");
  return table;
}
}  // namespace

bool CoreDataLinks::RegisterGameMode(CoreData::GameModeId id, const std::string& owner, MakeGameMode make) {
  return ModeTable().Add(id, owner, std::move(make));
}

const CoreDataLinks::MakeGameMode* CoreDataLinks::FindGameMode(CoreData::GameModeId id) { return ModeTable().Find(id); }

std::string CoreDataLinks::GameModeOwner(CoreData::GameModeId id) { return ModeTable().OwnerOf(id); }

Hook<void(GameMode&)>& CoreDataLinks::ActivateGameMode() {
  static Hook<void(GameMode&)> hook("CoreData.gameMode activation");
  return hook;
}

Hook<int()>& CoreDataLinks::CurrentRunCoins() {
  static Hook<int()> hook("CoreData.GetVideoViewBonus run coins");
  return hook;
}

Hook<bool()>& CoreDataLinks::AdvertisingRewardDoubled() {
  static Hook<bool()> hook("CoreData.GetVideoViewBonus double count");
  return hook;
}

Hook<std::vector<SeasonalEventLink>()>& CoreDataLinks::SeasonalEvents() {
  static Hook<std::vector<SeasonalEventLink>()> hook("CoreData.FindSpecialEvent seasonal events");
  return hook;
}

// The hooked function returns a reference, so one hook serves both reading and writing the switch;
// the bool it refers to must outlive the call.
Hook<bool&()>& CoreDataLinks::LotterySwitch() {
  static Hook<bool&()> hook("CoreDataOptions.lotteryEnabled");
  return hook;
}

}  // namespace DH
