/*
 * Keeps the running turn of a waiting dialog's ring and kills it on disable, destroy or
 * replacement.
 */
#include "ui/dialogs/SplashTurningRing.h"

namespace DH::UI {

void SplashTurningRing::setRotateAnimation(Engine::TweenPtr t) {
  // Setting the same turn again must leave it running.
  if (rotateAnimationCache_ && rotateAnimationCache_ != t) rotateAnimationCache_->Kill();
  rotateAnimationCache_ = std::move(t);
}

void SplashTurningRing::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashTurningRing::OnDisable() { setRotateAnimation(nullptr); }

void SplashTurningRing::OnDestroy() {
  setRotateAnimation(nullptr);
  SplashBase::OnDestroy();
}

}  // namespace DH::UI
