#pragma once
// The dialog shown while the profile upload is unanswered: a ring that keeps turning. It leaves
// the game time scale alone (a race goes on under it), and a tap on it closes nothing.
#include "platform/object.h"
#include "platform/tween.h"
#include "ui/dialogs/SplashBase.h"

namespace DH::UI {

class SplashSyncScreen : public SplashBase {
 public:
  // The ring that turns.
  Engine::Ref<Engine::Transform> syncRingIcon;
  // Seconds of one half turn.
  static constexpr float rotateTime = 3;
  // Half turns before the ring goes on with a linear ease.
  static constexpr int kFirstTurns = 100;

  // The running turn; setting another stops the one it replaces.
  Engine::TweenPtr rotateAnimation() const { return rotateAnimationCache_; }
  void setRotateAnimation(Engine::TweenPtr t);

  void menuUIItemClick() override {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void turn(Engine::Ease ease, int loops);
  Engine::TweenPtr rotateAnimationCache_;
};

}  // namespace DH::UI
