#include "progression/experience/ExperienceManager.h"

#include <algorithm>
#include <limits>

#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "platform/log.h"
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

ExperienceManager::Live& L() { return Ctx<ExperienceManager::Live>(); }

// A stored count that cannot be one (a text, or below `least`) is read as the default, with an
// error line, so one damaged key never takes the others with it.
int ReadStored(const char* key, int fallback, int least, const char* where) {
  const int v = ProfileText::ReadInt(key, fallback, where);
  if (v >= least) return v;
  Engine::Log::Error(std::string(where) + " : stored " + key + " " + std::to_string(v) + " is below " +
                     std::to_string(least) + "; " + std::to_string(fallback) + " is used");
  return fallback;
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

void ExperienceManager::loadLevel() {
  if (L().level != NOT_INITIALIZED) return;
  L().level = ReadStored(P::Level, MIN_LEVEL, MIN_LEVEL, "ExperienceManager.Level");
}

int ExperienceManager::Experience() {
  if (L().experience == NOT_INITIALIZED)
    setExperience(ReadStored(P::Experience, 0, 0, "ExperienceManager.Experience"));
  return L().experience;
}

int ExperienceManager::Level() {
  loadLevel();
  // The XP's first read carries a stored value beyond the step (or a level beyond the table)
  // into the level it reaches, so the level is never read before that.
  if (L().experience == NOT_INITIALIZED) Experience();
  return L().level;
}

void ExperienceManager::setExperience(int value) {
  if (value < 0 || value == L().experience) return;
  L().experience = value;
  normalize();
  Engine::Prefs::SetInt(P::Experience, L().experience);
  OnExperienceChanged().Raise();
}

void ExperienceManager::normalize() {
  loadLevel();
  const std::vector<int>& table = levelsDestinations_();
  const int count = static_cast<int>(table.size());
  const int before = L().level;
  int xp = std::max(0, L().experience);
  int i = before;
  while (i < count) {
    if (xp < table[static_cast<std::size_t>(i)]) break;
    xp -= table[static_cast<std::size_t>(i)];
    ++i;
  }
  if (i >= count) {
    // The top level keeps no XP within it; the surplus is dropped.
    i = count;
    xp = 0;
  }
  L().level = i;
  L().experience = xp;
  if (i != before) OnLevelChanged().Raise();
  Engine::Prefs::SetInt(P::Level, i);
  Engine::Prefs::RequestSave();
}

int ExperienceManager::ExperienceTotal() {
  return ReadStored(P::ExperienceTotal, 0, 0, "ExperienceManager.ExperienceTotal");
}

void ExperienceManager::setExperienceTotal(int value) {
  if (value > ExperienceTotal()) Engine::Prefs::SetInt(P::ExperienceTotal, value);
}

void ExperienceManager::AddExperience(const ExperienceItem& item, const std::string&) {
  setExperience(Plus(Experience(), item.Value));
  setExperienceTotal(Plus(ExperienceTotal(), item.Value));
}

void ExperienceManager::AddExperienceForOldUsers(const ExperienceItem& item, const std::string& reason) {
  AddExperience(item, reason);
  Engine::Prefs::SetInt(P::SplashLevelUpPrevLevel, std::max(Level() - 1, MIN_LEVEL));
}

void ExperienceManager::SetExperience(const ExperienceItem& item) {
  setExperience(item.Value);
  setExperienceTotal(item.Value);
}

void ExperienceManager::ResetExpAndLvl() {
  L().experience = NOT_INITIALIZED;
  L().level = NOT_INITIALIZED;
}

void ExperienceManager::setLevelsDestinations(const std::vector<int>& table) {
  levelsDestinations_() = table;
  Experience();  // loaded first, so the new table carries the stored XP
  normalize();
  // Stored with the level it now belongs to: the next start must not carry it a second time.
  Engine::Prefs::SetInt(P::Experience, L().experience);
}

void ExperienceManager::setRewardForLevel(const std::vector<CurrencyItem>& rewards) {
  rewardForLevel_().clear();
  for (const CurrencyItem& r : rewards) rewardForLevel_().emplace_back(r.Money, r.CurrencyType);
}

int ExperienceManager::GetLevelsDestination(int level) {
  const auto& table = levelsDestinations_();
  if (level < 0 || level >= static_cast<int>(table.size())) return -1;
  return table[static_cast<std::size_t>(level)];
}

CurrencyItem ExperienceManager::GetRewardForLevel(int level) {
  const auto& list = rewardForLevel_();
  if (level >= 0 && level < static_cast<int>(list.size())) {
    const CurrencyItem& r = list[static_cast<std::size_t>(level)];
    return CurrencyItem(r.Money, r.CurrencyType);
  }
  return CurrencyItem(DEFAULT_REWARD_FOR_LEVEL, DEFAULT_TYPE_REWARD_FOR_LEVEL);
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

auto ExperienceManager::levelsDestinations_() -> std::vector<int>& { return DH::Ctx<Tuning>().levelsDestinations_; }
auto ExperienceManager::rewardForLevel_() -> std::vector<CurrencyItem>& { return DH::Ctx<Tuning>().rewardForLevel_; }
auto ExperienceManager::OnExperienceChanged() -> Engine::Event<>& { return DH::Ctx<Live>().OnExperienceChanged; }
auto ExperienceManager::OnLevelChanged() -> Engine::Event<>& { return DH::Ctx<Live>().OnLevelChanged; }

}  // namespace DH
