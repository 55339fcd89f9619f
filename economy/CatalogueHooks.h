#pragma once
// What the catalogue asks of the subsystems above it: the part inventory (whether the player has
// an entry for a kind, how many copies, and its level), the experience an equipment purchase earns,
// and the trophies. Each subsystem registers its answer once at start, so that the catalogue reads
// them without knowing them; an answer nobody registered reads as an absent thing (no inventory
// entry, no copies, level 0, no experience, no trophy). A second registration of one answer is
// refused with an error line naming both.
#include <functional>
#include <memory>
#include <string>

#include "core/state/GameKeys.h"

namespace DH {

class TrophyData;

class CatalogueHooks {
 public:
  struct PartInventory {
    std::function<bool(PartType)> HasEntry;  // the kind has an inventory entry
    std::function<int(PartType)> CountOf;    // owned copies
    std::function<int(PartType)> LevelOf;    // the kind's level, as the race reads it
    std::function<void(PartType)> Add{};     // one more copy, as a gift gives it
    // The kind's new-part flag: 1 new, 0 seen, -1 when the player's flags do not hold the kind;
    // and marking it seen (the shop's tiles).
    std::function<int(PartType)> NewFlag{};
    std::function<void(PartType)> SeeNew{};
  };
  struct Trophies {
    std::function<void(int trophyID)> Provide;                       // completes every task
    std::function<std::shared_ptr<TrophyData>(int taskID)> ByTask;  // the trophy listing a task
  };
  using Experience = std::function<void(int experience, const std::string& reason)>;

  static bool RegisterPartInventory(const std::string& owner, PartInventory inventory);
  static bool RegisterExperience(const std::string& owner, Experience add);
  static bool RegisterTrophies(const std::string& owner, Trophies trophies);
  // What a taken parts pack gives (the entry's purchase type): the part inventory grants it.
  using PackGrant = std::function<void(int purchaseType)>;
  static bool RegisterPackGrant(const std::string& owner, PackGrant grant);
  // False while nobody registered the grant (nothing is given then).
  static bool GrantPack(int purchaseType);

  // The catalogue's reads: each answers as for an absent thing while nobody registered it.
  static bool HasInventoryEntry(PartType type);
  static int CountOfPart(PartType type);
  static int PartLevel(PartType type);
  // One copy more of a kind (nothing while nobody registered the inventory).
  static void AddPart(PartType type);
  // The kind's new-part flag (-1: the flags do not hold it) and marking it seen.
  static int NewPartFlag(PartType type);
  static void SeePart(PartType type);
  static void AddExperience(int experience, const std::string& reason);
  static void ProvideTrophy(int trophyID);
  static std::shared_ptr<TrophyData> TrophyByTask(int taskID);
};

}  // namespace DH
