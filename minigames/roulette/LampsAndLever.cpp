/*
 * Runs rings of lamp sprites as coroutines and moves the roulette's handle with tweens. A ring
 * hands its routines to setAnimation, which stops the previous one first, and the routines read
 * looping, duration and current again at their steps, so a caller can retune a light that is
 * already running. The handle bobs while it is enabled. A click leads to pull, which disables the
 * lever, calls OnUp at once, and calls OnPull when the handle reaches the bottom.
 */
#include "minigames/roulette/LampsAndLever.h"

#include <algorithm>

#include "minigames/MiniRandom.h"

namespace DH::MiniGame {

LampsContainer& LampsContainer::Init(Engine::Component* host) {
  host_ = host;
  lamps.clear();
  if (Engine::Transform* c = container.get())
    for (Engine::Transform* child : c->children())
      if (auto* s = child->gameObject().GetComponent<Engine::SpriteRenderer>()) lamps.emplace_back(s);
  return *this;
}

void LampsContainer::show(int lamp, int spriteIndex) {
  if (L() == 0 || S() == 0) return;
  // C++ keeps the sign of a remainder, so the length is added before the second modulo. In a ring
  // of 8, lamp -1 becomes 7, and a trail can reach back across lamp 0.
  lamp = ((lamp % L()) + L()) % L();
  spriteIndex = std::clamp(spriteIndex, 0, S() - 1);
  if (Engine::SpriteRenderer* s = lamps[lamp].get()) s->SetSpriteId(spriteIds[spriteIndex]);
}

// A routine starts only on a host that is active in the hierarchy. Otherwise the old one is still
// stopped, but nothing replaces it and running() stays false.
LampsContainer& LampsContainer::setAnimation(std::optional<Engine::Routine> routine) {
  if (host_ && started_) host_->StopCoroutine(animationCache);
  running_ = false;
  if (routine && host_ && host_->gameObject().activeInHierarchy()) {
    animationCache = host_->StartCoroutine(std::move(*routine));
    started_ = true;
    running_ = true;
  }
  return *this;
}

LampsContainer& LampsContainer::SetAllByIndexOfSprite(int i) {
  if (S() == 0) return *this;
  return SetAllBySpriteId(spriteIds[std::clamp(i, 0, S() - 1)]);
}

LampsContainer& LampsContainer::SetAllBySpriteId(int id) {
  for (auto& l : lamps)
    if (Engine::SpriteRenderer* s = l.get()) s->SetSpriteId(id);
  return *this;
}

LampsContainer& LampsContainer::StartLoopAnimation() {
  looping = true;
  return setAnimation(loopAnimation());
}
LampsContainer& LampsContainer::StartBlinkAnimation() {
  looping = true;
  return setAnimation(blinkAnimation());
}
LampsContainer& LampsContainer::StartRandomAnimation() {
  looping = true;
  return setAnimation(randomAnimation());
}

LampsContainer& LampsContainer::FinishLoopAnimation() {
  looping = true;
  if (!started_ && current == 0) return SetAllByIndexOfSprite(0);
  return setAnimation(finishAnimation());
}

LampsContainer& LampsContainer::KillAnimation() {
  looping = false;
  return setAnimation(std::nullopt);
}

// The head takes the brightest sprite and each lamp behind it one sprite lower, down to the unlit
// sprite 0 that wipes the end of the trail. A lap lasts about duration seconds.
Engine::Routine LampsContainer::loopAnimation() {
  const int first = S() - 1;
  bool growing = current == 0;
  SetAllByIndexOfSprite(0);
  while (looping && L() > 0 && S() > 0) {
    int end = first;
    // From a fresh start the trail grows out of lamp 0 instead of wrapping onto the ring's end.
    // With 3 sprites, current 0 lights lamp 0, current 1 lights lamps 1 and 0, and from current 2
    // on the trail is whole.
    if (growing) {
      growing = first >= current;
      end = std::min(current, first);
    }
    for (int k = 0; k <= end; ++k) show(current - k, first - k);
    current = (current + 1) % L();
    co_await Engine::WaitForSeconds{duration / L()};
  }
}

Engine::Routine LampsContainer::finishAnimation() {
  const int first = S() - 1;
  if (L() == 0 || S() == 0) co_return;
  for (;;) {
    // The head may pass the last lamp, and begin then skips the positions beyond it. With 8 lamps
    // and 3 sprites, current 8 gives begin 1, so lamps 7 and 6 get sprites 1 and 0. The loop
    // breaks at current 11, which stays beyond the ring until ResetLooping.
    const int begin = std::max(0, current - L() + 1);
    if (begin > S()) break;
    for (int k = begin; k <= S() - 1; ++k) show(current - k, first - k);
    ++current;
    co_await Engine::WaitForSeconds{duration / L()};
  }
  running_ = false;
}

Engine::Routine LampsContainer::blinkAnimation() {
  int index = 0;
  while (looping && S() > 0) {
    SetAllByIndexOfSprite(index);
    index = (index + 1) % S();
    co_await Engine::WaitForSeconds{duration};
  }
}

Engine::Routine LampsContainer::randomAnimation() {
  while (looping && S() > 1 && L() > 0) {
    SetAllByIndexOfSprite(0);
    // Every lamp of the ring may sparkle, the last one as well.
    for (int i = 0; i < 4; ++i) show(Random().Range(0, L()), 1);
    co_await Engine::WaitForSeconds{duration};
  }
}

// ---- the lever ---------------------------------------------------------------------------------------
void Lever::SetEnable(bool value) {
  if (value == enable) return;
  enable = value;
  Engine::Transform* handle = lever.get();
  if (value) {
    if (Engine::UICollider* item = leverUIItems.get())
      release_ = item->onClick.Subscribe([this](const Engine::TouchInfo&) { pull(); });
    // The bob starts from the handle's rest: a bob that ended at its bottom when the lever was
    // disabled (the page left) would otherwise have no way to go.
    if (handle) handle->SetLocalPosition({0, 0, 0});
    if (handle)
      setLeverAnimation(Engine::DOLocalMove(*handle, {0, -readyOffsetY, 0}, readyDuration)
                            ->SetEase(readyCurve)
                            ->SetLoops(-1, Engine::LoopType::Restart)
                            ->OnStepComplete([this] {
                              if (enable) return;
                              // Disabled during this bob: it ends with the cycle, at its bottom.
                              if (Engine::Transform* h = lever.get()) h->SetLocalPosition({0, -readyOffsetY, 0});
                              if (leverAnimationCache) leverAnimationCache->Kill();
                            })
                            ->SetLink(&handle->gameObject()));
  } else {
    // The bob goes on to the end of its current cycle (a tween's loops are fixed once it runs,
    // so its cycle's end stops it).
    release_ = {};
  }
}

// The new sequence replaces the bob straight away. With pullDuration 2 the handle takes 1 second
// down, OnPull runs, and it takes 1 second back up. Without a handle OnPull follows OnUp directly.
void Lever::pull() {
  SetEnable(false);
  if (OnUp) OnUp();
  Engine::Transform* handle = lever.get();
  if (!handle) {
    if (OnPull) OnPull();
    return;
  }
  auto seq = Engine::Sequence::Make();
  seq->Append(Engine::DOLocalMove(*handle, {0, -3, 0}, pullDuration / 2));
  seq->AppendCallback([this] {
    if (OnPull) OnPull();
  });
  seq->Append(Engine::DOLocalMove(*handle, {0, 0, 0}, pullDuration / 2)->SetEase(pullUp));
  seq->SetLink(&handle->gameObject());
  setLeverAnimation(seq);
}

}  // namespace DH::MiniGame
