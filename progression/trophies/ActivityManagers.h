#pragma once
// The progression services made at boot: trophy activity, the seasonal event's activity and the
// queue of level-up and trophy dialogs.
#include <functional>

#include "core/context/GameContext.h"
#include "core/boot/PersistentService.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

class TrophyActivityManager : public PersistentService<TrophyActivityManager> {
 public:
  // Whether a completed trophy task waits for its notification; none waits until the trophy
  // tasks exist.
  static bool CanOpenNotification() { return false; }
  // Shows the oldest waiting notification with the close action; with none waiting the close
  // action runs at once.
  static void OpenNotification(const std::function<void()>& onClose) {
    if (onClose) onClose();
  }
};
class HalloweenActivityManager : public PersistentService<HalloweenActivityManager> {};

class SplashManager : public PersistentService<SplashManager> {
 public:
  struct Live;  // what changes while the game runs
  // The queue opens nothing while false.
  static bool& IsSplashShowingAllowed();
};

struct SplashManager::Live {
  bool IsSplashShowingAllowed = true;
};

inline auto SplashManager::IsSplashShowingAllowed() -> bool& { return DH::Ctx<Live>().IsSplashShowingAllowed; }

class ExperiencyByContentConvertor {
 public:
  static void CalculateUserXP();
};

}  // namespace DH
