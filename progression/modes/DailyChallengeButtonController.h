#pragma once
// Keeps the menu's daily challenge button up to date: while today's daily challenge is spent it
// shows the timer sprite and the time to local midnight, else the open sprite and its title.
// What a tap opens is the button's own business (the menu wires it).
#include "platform/object.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH2 {

class DailyChallengeButtonController : public Engine::Component {
 public:
  static constexpr int DAILY_CHALLENGE_SPRITE_DONE = 38;
  static constexpr int DAILY_CHALLENGE_SPRITE_TIMER = 39;
  static constexpr float UPDATE_TIME = 1;

  Engine::Ref<Engine::Transform> dailyChallengeButtonTransform;
  Engine::Ref<DH::UI::SimpleBtn> dailyChallengeButton;
  Engine::Ref<Engine::TextMesh> dailyChallengeText;  // the button's own label when not set
  float labelMaxScale = 0.75f;  // how large the button's own label may grow

  // The widget of the scene, found there when not yet known.
  static DailyChallengeButtonController* Instance();
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float accumulator_ = 0;
};

}  // namespace DH2
