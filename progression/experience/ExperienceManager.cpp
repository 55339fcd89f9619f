#include "progression/experience/ExperienceManager.h"

#include <algorithm>
#include <limits>

#include "core/profile/PrefsPresets.h"
#include "platform/prefs.h"

namespace DH {

namespace P = PrefsPresets;

namespace {
// A sum that stays within the int's range.
int Plus(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}
}  // namespace

const char* ExperienceManager::ReasonName(REASON_OF_CHANGE reason) {
  switch (reason) {
    case REASON_OF_CHANGE::daily_challenge: return "daily_challenge";
    case REASON_OF_CHANGE::challenge: return "challenge";
    case REASON_OF_CHANGE::planet: return "planet";
    case REASON_OF_CHANGE::item_id: return "item_id";
    case REASON_OF_CHANGE::upgrade: return "upgrade";
    case REASON_OF_CHANGE::trophy: return "trophy";
    case REASON_OF_CHANGE::tournament: return "tournament";
    case REASON_OF_CHANGE::add_part: return "add_part";
    case REASON_OF_CHANGE::dev: return "dev";
  }
  return "";
}

int ExperienceManager::Experience() {
  Live& live = Ctx<Live>();
  if (live.experience == NOT_INITIALIZED) live.experience = std::max(0, Engine::Prefs::GetInt(P::Experience, 0));
  return live.experience;
}

void ExperienceManager::setExperience(int value) {
  if (value < 0 || value == Experience()) return;
  Ctx<Live>().experience = value;
  Engine::Prefs::SetInt(P::Experience, value);
}

int ExperienceManager::Level() { return std::max(MIN_LEVEL, Engine::Prefs::GetInt("Level", MIN_LEVEL)); }

int ExperienceManager::ExperienceTotal() { return Engine::Prefs::GetInt(P::ExperienceTotal, 0); }

void ExperienceManager::setExperienceTotal(int value) {
  if (value > ExperienceTotal()) Engine::Prefs::SetInt(P::ExperienceTotal, value);
}

void ExperienceManager::AddExperience(const ExperienceItem& item, const std::string&) {
  setExperience(Plus(Experience(), item.Value));
  setExperienceTotal(Plus(ExperienceTotal(), item.Value));
}

}  // namespace DH
