#include "progression/trophies/ActivityManagers.h"

#include "core/state/CoreData.h"
#include "platform/prefs.h"

namespace DH {

void ExperiencyByContentConvertor::CalculateUserXP() {
  if (CoreData::MainData::CountOfStartingGame() < 2) {
    Engine::Prefs::SetInt("ExperienceCalculated", 0);
    return;
  }
  if (!Engine::Prefs::HasKey("ExperienceCalculated")) Engine::Prefs::SetInt("ExperienceCalculated", 0);
}

}  // namespace DH
