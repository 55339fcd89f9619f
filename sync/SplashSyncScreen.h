#pragma once
// The dialog shown while the profile upload is unanswered: a ring that keeps turning. It leaves
// the game time scale alone (a race goes on under it), and a tap on it closes nothing.
#include "platform/tween.h"
#include "ui/dialogs/SplashTurningRing.h"

namespace DH::UI {

class SplashSyncScreen : public SplashTurningRing {
 public:
  // Seconds of one half turn.
  static constexpr float rotateTime = 3;
  // Half turns before the ring goes on with a linear ease.
  static constexpr int kFirstTurns = 100;

 protected:
  void OnEnable() override;

 private:
  void turn(Engine::Ease ease, int loops);
};

}  // namespace DH::UI
