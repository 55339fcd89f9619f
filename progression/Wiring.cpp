#include "progression/Wiring.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/trophies/TrophyData.h"
#include "progression/ProgressionBoot.h"
#include "progression/ProgressionConfiguration.h"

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
}

}  // namespace DH
