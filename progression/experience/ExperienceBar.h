#pragma once
// The widget of the player's rank: the level number, the XP within the level over its step
// ("40/150", "Max level" at the top) and a bar whose length follows that share.
#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/text/CounterText.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH {

class ExperienceBar : public Engine::Component {
 public:
  // The horizontal scale of an empty and of a full bar.
  static constexpr float MIN_SIZE_BAR = 2.0f;
  static constexpr float MAX_SIZE_BAR = 40.0f;

  Engine::Ref<ShadowTextMesh> LevelText;
  Engine::Ref<CounterText> experienceText;
  Engine::Ref<Engine::SpriteRenderer> experienceBar;

  // The counter's text for a value: "v/step", or "Max level" without a step.
  static std::string FormatValue(int value);
  // The bar's horizontal scale for a counter value.
  static float BarScale(int value);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  void OnCounter(int value);
};

}  // namespace DH
