#include "progression/experience/ExperienceManager.h"

#include "core/context/GameContext.h"
#include "platform/prefs.h"

namespace DH {

namespace {
struct ExperienceLive {
  int xp = ExperienceManager::NOT_INITIALIZED;
  int level = ExperienceManager::NOT_INITIALIZED;
  Engine::Event<> levelChanged;
  Engine::Event<> experienceChanged;
};
ExperienceLive& Live() { return Ctx<ExperienceLive>(); }

// Carries whole steps of the table into levels; at the top level the XP within it is 0.
void Normalise() {
  ExperienceLive& s = Live();
  const int before = ExperienceManager::Level();
  const auto& table = ExperienceManager::LevelsDestinations();
  const int count = static_cast<int>(table.size());
  int i = before, xp = s.xp;
  while (i < count && xp >= table[static_cast<size_t>(i)]) {
    xp -= table[static_cast<size_t>(i)];
    ++i;
  }
  if (i >= count) {
    i = count;
    xp = 0;
  }
  s.level = i;
  s.xp = xp;
  if (i != before) s.levelChanged.Raise();
  Engine::Prefs::SetInt("Level", i);
  Engine::Prefs::Save();
}
}  // namespace

int ExperienceManager::Experience() {
  if (Live().xp == NOT_INITIALIZED) {
    const int stored = Engine::Prefs::GetInt("Experience", 0);
    Live().xp = 0;
    if (stored != 0) setExperience(stored);
  }
  return Live().xp;
}

void ExperienceManager::setExperience(int value) {
  if (value < 0) return;
  if (Live().xp != NOT_INITIALIZED && value == Live().xp) return;
  Live().xp = value;
  Normalise();
  Engine::Prefs::SetInt("Experience", Live().xp);
  Live().experienceChanged.Raise();
}

int ExperienceManager::Level() {
  if (Live().level == NOT_INITIALIZED) Live().level = Engine::Prefs::GetInt("Level", 1);
  return Live().level;
}

int ExperienceManager::ExperienceTotal() { return Engine::Prefs::GetInt("ExperienceTotal", 0); }

void ExperienceManager::setExperienceTotal(int value) {
  if (value > ExperienceTotal()) Engine::Prefs::SetInt("ExperienceTotal", value);
}

void ExperienceManager::AddExperience(const ExperienceItem& item, const std::string&) {
  if (item.Value <= 0) return;
  setExperience(Experience() + item.Value);
  setExperienceTotal(ExperienceTotal() + item.Value);
}

Engine::Event<>& ExperienceManager::OnLevelChanged() { return Live().levelChanged; }
Engine::Event<>& ExperienceManager::OnExperienceChanged() { return Live().experienceChanged; }

void ExperienceManager::ResetExpAndLvl() {
  Live().xp = NOT_INITIALIZED;
  Live().level = NOT_INITIALIZED;
}

}  // namespace DH
