#pragma once
// A dialog that asks the player to wait while a ring turns: shown and hidden by the registry, a
// tap on it closes nothing, and the turn stops when it is hidden. What the ring does while shown
// is the dialog's own.
#include "platform/object.h"
#include "platform/tween.h"
#include "ui/dialogs/SplashBase.h"

namespace DH::UI {

class SplashTurningRing : public SplashBase {
 public:
  // The ring that turns.
  Engine::Ref<Engine::Transform> syncRingIcon;

  // The running turn; setting another stops the one it replaces.
  Engine::TweenPtr rotateAnimation() const { return rotateAnimationCache_; }
  void setRotateAnimation(Engine::TweenPtr t);

  void menuUIItemClick() override {}

 protected:
  // Made hidden: the registry shows it.
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Engine::TweenPtr rotateAnimationCache_;
};

}  // namespace DH::UI
