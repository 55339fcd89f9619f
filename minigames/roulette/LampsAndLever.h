#pragma once
// The roulette's lamp rings (a running light with a fading trail, its run-out, a common blink, a
// sparkle) and the lever the player pulls to spend a spin.
#include <functional>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routines.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "platform/tween_ease.h"

namespace DH::MiniGame {

class LampsContainer {
 public:
  Engine::Ref<Engine::Transform> container;
  float duration = 1;
  std::vector<int> spriteIds;  // unlit first, brightest last
  bool looping = false;
  int current = 0;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> lamps;

  LampsContainer& Init(Engine::Component* host);
  // Stops the routine started last and starts `routine` on the host (none: only stops).
  LampsContainer& setAnimation(std::optional<Engine::Routine> routine);
  LampsContainer& SetAllByIndexOfSprite(int i);
  LampsContainer& SetAllBySpriteId(int id);
  LampsContainer& StartLoopAnimation();
  LampsContainer& StartBlinkAnimation();
  LampsContainer& StartRandomAnimation();
  LampsContainer& FinishLoopAnimation();
  LampsContainer& KillAnimation();
  LampsContainer& ResetLooping() {
    current = 0;
    return *this;
  }
  LampsContainer& SetLooping(bool b) {
    looping = b;
    return *this;
  }
  LampsContainer& SetDuration(float d) {
    duration = d;
    return *this;
  }
  bool running() const { return running_; }

  // The routines; public so a test can step them.
  Engine::Routine loopAnimation();
  Engine::Routine finishAnimation();
  Engine::Routine blinkAnimation();
  Engine::Routine randomAnimation();

 private:
  void show(int lamp, int spriteIndex);
  int L() const { return static_cast<int>(lamps.size()); }
  int S() const { return static_cast<int>(spriteIds.size()); }
  Engine::Component* host_ = nullptr;
  Engine::RoutineId animationCache{};
  bool started_ = false;
  bool running_ = false;
};

class Lever {
 public:
  Engine::Ref<Engine::UICollider> leverUIItems;
  Engine::Ref<Engine::Transform> lever;
  float readyDuration = 2;
  Engine::AnimationCurve readyCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float readyOffsetY = 0.25f;
  float pullDuration = 2;
  Engine::AnimationCurve pullUp = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  std::function<void()> OnPull;
  std::function<void()> OnUp;
  Engine::TweenPtr leverAnimationCache;
  bool enable = false;

  void SetEnable(bool value);
  void pull();
  void setLeverAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(leverAnimationCache, std::move(t)); }

 private:
  Engine::Subscription release_;
};

}  // namespace DH::MiniGame
