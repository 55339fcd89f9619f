/*
 * Turns the progress held in a profile into XP. CalculateUserXP decides from the start count and
 * the ExperienceCalculated key whether a conversion is due, and CalculateXPByData adds up the
 * content into one capped sum. The result goes through ExperienceManager's path for old users,
 * which also sets the level that the level-up dialog counts from.
 */
#include "progression/experience/ExperiencyByContentConvertor.h"

#include <cmath>
#include <limits>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "core/state/LevelData.h"
#include "core/state/LevelInfo.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
// Sums that stay within the int's range.
void Add(long long& sum, long long v) {
  sum += v;
  // Capping after each addition keeps the final cast to int from overflowing upward.
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
}
}  // namespace

void ExperiencyByContentConvertor::CalculateUserXP() {
  // Writing 0 also creates the key, so the later starts of a new installation stop at the HasKey
  // test below.
  if (CoreData::MainData::CountOfStartingGame() < 2) {
    Engine::Prefs::SetInt(PrefsPresets::ExperienceCalculated, 0);
    return;
  }
  // The key's presence marks the conversion as done, whatever its value; a stored 0 counts too.
  if (Engine::Prefs::HasKey(PrefsPresets::ExperienceCalculated)) return;
  const int sum = CalculateXPByData();
  ExperienceManager::AddExperienceForOldUsers(ExperienceItem(sum), "old_user_convert_xp");
  Engine::Prefs::SetInt(PrefsPresets::ExperienceCalculated, sum);
  Engine::Prefs::RequestSave();
}

int ExperiencyByContentConvertor::CalculateXPByData() {
  long long sum = 0;
  // Planets: the XP of each best distance.
  for (const auto& [id, record] : CoreData::AllLevel()) {
    auto info = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(id));
    // A record whose planet has no level info adds nothing.
    if (info == CoreDataShop::AllLevelsInfo().end() || !info->second) continue;
    Add(sum, info->second->getExpByMeters(record.RecordMileage));
  }
  // Challenges: what a first finish of each completed level gives.
  const auto& levels = CoreData::GameModes::Moon().ChallengeData().LevelsStatus();
  // Index i is level i + 1, and the fraction is dropped per level: a coefficient of 2.5 would give
  // 7 for level 3, not 7.5.
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == ChallengeData::ChallengeStatus::COMPLETED)
      Add(sum, static_cast<long long>(ChallengeData::CHALLANGE_XP_COEF() * static_cast<float>(i + 1)));
  // Trophy tasks.
  for (const auto& [id, task] : CoreDataShop::AllTrophyTask())
    if (task && task->State == BaseTrophyTask::TrophyTaskState::COMPLETE) Add(sum, task->Experience().Value);
  // Parts and upgrades, at what buying them gives today.
  for (const auto& [type, copies] : GamePartData::UserParts()) {
    const CoreDataShop::PartData* part = CoreDataShop::FindPart(type);
    if (!part) continue;
    // The argument is the number of copies counted before this one, so three copies add the values
    // for 0, 1 and 2.
    for (int k = 0; k < copies; ++k) Add(sum, part->GetExperienceByAddPart(k));
  }
  for (const auto& [type, level] : GamePartData::PartsLevels()) {
    const CoreDataShop::PartData* part = CoreDataShop::FindPart(type);
    if (!part) continue;
    // Upgrade level 3 adds the steps 0, 1 and 2; level 0 adds nothing.
    for (int k = 0; k < level; ++k) Add(sum, part->GetExperienceByUpgradePart(k));
  }
  // Equipment.
  for (int id : CoreDataShop::ListPurchasedEquipmentId()) {
    auto it = CoreDataShop::AllEquipComplect().find(id);
    if (it == CoreDataShop::AllEquipComplect().end() || !it->second) continue;
    Add(sum, it->second->GetExperienceByEquipment());
  }
  return static_cast<int>(sum);
}

}  // namespace DH
