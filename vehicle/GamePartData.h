#pragma once
// The player's part inventory: counts, upgrade levels and which kinds are still new. Least form:
// what the profile loader and saver use; the vehicle owner completes it.
#include <map>

#include "economy/CoreDataShop.h"
#include "platform/events.h"

namespace DH {

class GamePartData {
 public:
  using PartType = CoreDataShop::PartType;
  static inline std::map<PartType, int> PartsLevels;
  static inline std::map<PartType, int> UserParts;
  static inline std::map<PartType, bool> NewParts;
  static constexpr int AUTO_UPGRADE_COST = -1;
  static inline Engine::Event<PartType> UserPartsChanged;
  static inline Engine::Event<> UserPartsWasLoaded;

  static int GetCountOfPart(PartType type);
  // Adds one part when the catalogue allows another copy; stores the new count.
  static bool AddNewPart(PartType type);
  static void ResetForTests();
};

}  // namespace DH
