#include "sync/SplashSyncScreen.h"

namespace DH::UI {

// Not the base dialog's step: showing the screen does not stop the game.
void SplashSyncScreen::OnEnable() {
  Engine::Transform* ring = syncRingIcon.get();
  if (!ring) return;
  ring->SetLocalRotation(0);
  turn(Engine::Ease::OutQuad, kFirstTurns);
}

void SplashSyncScreen::turn(Engine::Ease ease, int loops) {
  Engine::Transform* ring = syncRingIcon.get();
  if (!ring) return;
  Engine::Ref<SplashSyncScreen> self(this);
  auto t = Engine::DOLocalRotate(*ring, 180.f, rotateTime, Engine::RotateMode::FastBeyond360);
  t->SetEase(ease)->SetLoops(loops, Engine::LoopType::Restart)->SetLink(&gameObject())->OnComplete([self] {
    // After the first turns the ring goes on evenly, one chained turn after another.
    if (SplashSyncScreen* s = self.get()) s->turn(Engine::Ease::Linear, kFirstTurns);
  });
  setRotateAnimation(t);
}

}  // namespace DH::UI
