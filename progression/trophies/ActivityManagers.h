#pragma once
// The progression services made at boot: trophy activity, the seasonal event's activity and the
// queue of level-up and trophy dialogs.
#include "core/boot/PersistentService.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

class TrophyActivityManager : public PersistentService<TrophyActivityManager> {};
class HalloweenActivityManager : public PersistentService<HalloweenActivityManager> {};

class SplashManager : public PersistentService<SplashManager> {
 public:
  // The queue opens nothing while false.
  static inline bool IsSplashShowingAllowed = true;
};

class ExperiencyByContentConvertor {
 public:
  static void CalculateUserXP();
};

}  // namespace DH
