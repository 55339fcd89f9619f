#pragma once
// The record of one seasonal event's collectible items: which the player has found (so a found
// item does not show again) and how many the event offers. The daily variant starts empty on each
// new day and counts nothing while the device clock stands before the last day something was
// found. Found ids are stored under "SpecialEvent_" plus the record's name.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/DateRange.h"
#include "platform/datetime.h"
#include "platform/math.h"

namespace DH {

class SpecialLoot {
 public:
  SpecialLoot(std::string lootName, int specialLootNeeded)
      : LootName(std::move(lootName)), specialLootNeeded(specialLootNeeded) {}
  virtual ~SpecialLoot() = default;

  std::string LootName;
  // Raised whenever an item is recorded as found (also an item found before).
  std::function<void()> LootFoundedAction;
  // An optional first part of the ids getLootID makes.
  std::function<std::string(Engine::Vector3)> prefexOfId;

  virtual int SpecialLootNeeded() { return specialLootNeeded; }
  // The found ids counted, at most SpecialLootNeeded.
  int SpecialLootsFounded();
  virtual void SetLootFounded(const std::string& lootID);
  bool WasFounded(const std::string& lootID);
  // A fresh load (the daily variant applies its day rule).
  void UpdateSpecialLoot() { loadFoundedSpecialLoots(); }
  // The id of an item at a position: each coordinate rounded up, joined by "/".
  virtual std::string getLootID(Engine::Vector3 position);

 protected:
  virtual void loadFoundedSpecialLoots();
  virtual void saveFoundedSpecialLoots();
  void EnsureLoaded() {
    if (!specialLootsID) loadFoundedSpecialLoots();
  }

  std::optional<std::map<std::string, bool>> specialLootsID;  // none until first loaded
  int specialLootNeeded = 0;
};

class DailySpecialLoot : public SpecialLoot {
 public:
  // `now` is the device's local clock unless a clock is given.
  DailySpecialLoot(std::string lootName, int specialLootNeeded, std::function<Engine::DateTime()> clock = {});

  // A number of items for a period (none are added by the game).
  std::vector<std::pair<DateRange, int>> AvailableLootAtPeriod;
  bool timeTravelDetected = false;

  int SpecialLootNeeded() override;

 protected:
  void loadFoundedSpecialLoots() override;
  void saveFoundedSpecialLoots() override;

 private:
  std::function<Engine::DateTime()> now;
};

}  // namespace DH
