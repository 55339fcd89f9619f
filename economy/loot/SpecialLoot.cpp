/*
 * Keeps the set of found item ids of one event, loading it on first use and saving it after each
 * new id. Counting, asking and recording all go through EnsureLoaded; the load and save steps are
 * virtual, and the daily variant adds its date rule there. That daily load also settles
 * timeTravelDetected, which its SpecialLootNeeded reads.
 */
#include "economy/loot/SpecialLoot.h"

#include <algorithm>
#include <cmath>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"

namespace DH {

int SpecialLoot::SpecialLootsFounded() {
  // The load comes first, since the daily limit depends on it. Seven stored ids against a limit of
  // five count as five.
  EnsureLoaded();
  return std::min(static_cast<int>(specialLootsID->size()), SpecialLootNeeded());
}

void SpecialLoot::SetLootFounded(const std::string& lootID) {
  EnsureLoaded();
  if (!specialLootsID->count(lootID)) {
    (*specialLootsID)[lootID] = true;
    saveFoundedSpecialLoots();
  }
  if (LootFoundedAction) LootFoundedAction();
}

bool SpecialLoot::WasFounded(const std::string& lootID) {
  EnsureLoaded();
  return specialLootsID->count(lootID) > 0;
}

std::string SpecialLoot::getLootID(Engine::Vector3 position) {
  // Rounding up gives (12.3, -0.5, 0) the coordinates 13/0/0; items whose coordinates round alike
  // share an id.
  auto up = [](float v) { return std::to_string(static_cast<long long>(std::ceil(v))); };
  std::string id = prefexOfId ? prefexOfId(position) : std::string();
  return id + up(position.x) + "/" + up(position.y) + "/" + up(position.z);
}

void SpecialLoot::loadFoundedSpecialLoots() { specialLootsID = CoreDataLoader::GetLootsByEventName(LootName); }

void SpecialLoot::saveFoundedSpecialLoots() {
  CoreDataSaver::SetLootsByEventName(LootName, specialLootsID ? *specialLootsID : std::map<std::string, bool>{});
}

DailySpecialLoot::DailySpecialLoot(std::string lootName, int specialLootNeeded, std::function<Engine::DateTime()> clock)
    : SpecialLoot(std::move(lootName), specialLootNeeded),
      now(clock ? std::move(clock) : std::function<Engine::DateTime()>([] { return Engine::DateTime::Now(); })) {}

int DailySpecialLoot::SpecialLootNeeded() {
  if (timeTravelDetected) return 0;
  const Engine::DateTime t = now();
  for (const auto& [range, count] : AvailableLootAtPeriod)
    if (range.ConstainsDate(t)) return count;
  return specialLootNeeded;
}

void DailySpecialLoot::loadFoundedSpecialLoots() {
  // Reset on each load, so a corrected clock counts again after UpdateSpecialLoot.
  timeTravelDetected = false;
  const Engine::DateTime last = CoreDataLoader::GetLastJoinDateByEventName(LootName).Date();
  const Engine::DateTime today = now().Date();
  if (today.Ticks() == last.Ticks()) {
    SpecialLoot::loadFoundedSpecialLoots();
  } else {
    // A new day starts with nothing found; a clock set back finds nothing until it is right.
    timeTravelDetected = today.Ticks() < last.Ticks();
    specialLootsID = std::map<std::string, bool>{};
  }
}

void DailySpecialLoot::saveFoundedSpecialLoots() {
  // Without today's date beside them, the next load would take the ids for another day's and start
  // empty.
  CoreDataSaver::SetLastJoinDateByEventName(LootName);
  SpecialLoot::saveFoundedSpecialLoots();
}

}  // namespace DH
