#pragma once
// Loads the content tables from the resources and each area of the stored profile, once.
#include "platform/events.h"

namespace DH {

class CoreDataLoader {
 public:
  static inline Engine::Event<> AllAssetWasLoadedAction;
  static inline int coinsStartingBalance = 100;
  static constexpr int MAX_TOURNAMENT_LIVES = 3;

  static void LoadContentFromAsset();
  static void LoadAllData();
  // Forget what was loaded, so that the next LoadAllData reads everything again.
  static void ClearAllLoadedPointer();

 private:
  static inline bool contentLoaded_ = false;
  static inline bool countersLoaded_ = false;
};

}  // namespace DH
