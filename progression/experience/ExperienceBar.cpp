/*
 * Shows the player's level, XP text and XP bar. A change of XP or level in ExperienceManager leads
 * to Refresh, which passes the XP to the counter; the counter's value changes come back through
 * OnCounter and scale the bar, so bar and text move together. Without a counter, Refresh scales
 * the bar itself.
 */
#include "progression/experience/ExperienceBar.h"

#include "progression/experience/ExperienceManager.h"

namespace DH {

std::string ExperienceBar::FormatValue(int value) {
  const int step = ExperienceManager::GetLevelsDestination();
  if (step < 0) return "Max level";
  return std::to_string(value) + "/" + std::to_string(step);
}

float ExperienceBar::BarScale(int value) {
  const int step = ExperienceManager::GetLevelsDestination();
  if (step < 1) return 0;
  // The product is a float before the division, so no share is lost to integer division: value 75
  // of step 150 gives 2 + 38 * 0.5 = 21.
  return MIN_SIZE_BAR + (MAX_SIZE_BAR - MIN_SIZE_BAR) * static_cast<float>(value) / static_cast<float>(step);
}

void ExperienceBar::OnEnable() {
  if (CounterText* counter = experienceText.get()) {
    counter->Formatter = [](int v) { return FormatValue(v); };
    WhileEnabled(counter->OnValueChanged.Subscribe([this](int v) { OnCounter(v); }));
  }
  WhileEnabled(ExperienceManager::OnExperienceChanged().Subscribe([this] { Refresh(); }));
  WhileEnabled(ExperienceManager::OnLevelChanged().Subscribe([this] { Refresh(); }));
  Refresh();
}

void ExperienceBar::OnDisable() {}

void ExperienceBar::Refresh() {
  if (ShadowTextMesh* level = LevelText.get()) level->setText(std::to_string(ExperienceManager::Level()));
  const int xp = ExperienceManager::Experience();
  CounterText* counter = experienceText.get();
  if (!counter) {
    OnCounter(xp);
    return;
  }
  // A level-up can lower the XP within the level: 140 of 150 plus 20 leaves 10. Such a drop is set
  // at once, and only a rise is animated.
  if (xp <= counter->OldValue())
    counter->SetWithoutAnimation(xp);
  else
    counter->SetWithAnimation(xp);
}

void ExperienceBar::OnCounter(int value) {
  if (Engine::SpriteRenderer* bar = experienceBar.get()) {
    Engine::Transform& t = bar->transform();
    t.SetLocalScale(Engine::Vector3{BarScale(value), 1, 1});
  }
}

}  // namespace DH
