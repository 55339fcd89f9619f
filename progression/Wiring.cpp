#include "progression/Wiring.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/ProgressionBoot.h"
#include "progression/ProgressionConfiguration.h"
#include "progression/RaceEntries.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/TrophyData.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

void WireProgression() {
  // The catalogue credits an equipment purchase's experience and reaches the trophies through these.
  CatalogueHooks::RegisterExperience("progression", [](int experience, const std::string& reason) {
    ExperienceManager::AddExperience(ExperienceItem(experience), reason);
  });
  CatalogueHooks::Trophies trophies;
  trophies.Provide = [](int trophyID) {
    auto it = CoreDataShop::AllTrophies().find(trophyID);
    if (it != CoreDataShop::AllTrophies().end() && it->second) it->second->MakeAllTaskComplate();
  };
  trophies.ByTask = [](int taskID) -> std::shared_ptr<TrophyData> {
    const auto task = static_cast<CoreDataShop::TrophyTask>(taskID);
    for (const auto& [id, trophy] : CoreDataShop::AllTrophies())
      if (trophy && std::find(trophy->TaskList.begin(), trophy->TaskList.end(), task) != trophy->TaskList.end())
        return trophy;
    return nullptr;
  };
  CatalogueHooks::RegisterTrophies("progression", std::move(trophies));
  RegisterProgressionConfiguration();
  RegisterProgressionBoot();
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
  RegisterProgressionRaceEntries();
}

}  // namespace DH
