#include "progression/Wiring.h"

#include "progression/events/SpecialEventItem.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

void WireProgression() {
  // The event, trophy and level-up dialogs are progression's: the scene's registry enters them
  // through these.
  using R = const SplashController&;
  SplashController::RegisterDialog(SplashNames::SplashSpecialEventInfo, "progression",
                                   [](R r) -> SplashBase* { return r.splashSpecialEventInfo.get(); });
  SplashController::RegisterDialog(SplashNames::SplashGameEventInfo, "progression",
                                   [](R r) -> SplashBase* { return r.splashGameEventInfo.get(); });
  SplashController::RegisterDialog(SplashNames::SplashTrophies, "progression",
                                   [](R r) -> SplashBase* { return r.splashTrophies.get(); });
  SplashController::RegisterDialog(SplashNames::TophyTskNotification, "progression",
                                   [](R r) -> SplashBase* { return r.trophyTskNotification.get(); });
  SplashController::RegisterDialog(SplashNames::SplashTrophiesComplete, "progression",
                                   [](R r) -> SplashBase* { return r.splashTrophiesComplete.get(); });
  SplashController::RegisterDialog(SplashNames::SplashLevelUp, "progression",
                                   [](R r) -> SplashBase* { return r.splashLevelUp.get(); });
}

}  // namespace DH
