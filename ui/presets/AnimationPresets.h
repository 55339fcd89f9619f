#pragma once
// The persistent service with the standard show, hide and pulse animations of interface
// elements, and four timed routines (zoom in, fade in, slide in, zoom out) that dialogs run step
// by step. The tweens it makes belong to the callers, who hold them and kill them before a new
// one takes their place.
#include <functional>
#include <string>

#include "platform/persistent_service.h"
#include "platform/routines.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH {

class AnimationPresets : public PersistentService<AnimationPresets> {
 public:
  static constexpr const char* ScreenPlayAnimation = "ScreenPlayAnimation";

  // Eases: the pulse goes up and back within one loop, the show overshoots a little.
  Engine::AnimationCurve pulseAnimationCurve{Engine::Keyframe(0, 0), Engine::Keyframe(0.5f, 1), Engine::Keyframe(1, 0)};
  float pulseAnimAmplitude = 0.1f;
  float pulseAnimDuration = 1;
  Engine::AnimationCurve hideAnimationCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float hideAnimDuration = 0.3f;
  Engine::AnimationCurve showAnimationCurve{Engine::Keyframe(0, 0), Engine::Keyframe(0.7f, 1.08f),
                                            Engine::Keyframe(1, 1)};
  float showAnimDuration = 0.3f;

  // The one live instance (empty until the boot made it).
  static AnimationPresets* instanceCache() { return Instance().get(); }

  // Activates the element at scale 0 and scales it to exactly 1.
  Engine::TweenPtr Show(Engine::Transform& transform, Engine::TweenPtr tween, std::function<void()> onComplete);
  // Scales the element to 0, then deactivates it.
  Engine::TweenPtr Hide(Engine::Transform& transform, Engine::TweenPtr tween, std::function<void()> onComplete);
  // From scale 1 to 1 + amplitude, looping without end until the caller kills it.
  Engine::TweenPtr Pulse(Engine::Transform& transform, Engine::TweenPtr tween, std::function<void()> onComplete);

  // Timed routines, run on one of the caller's components; their waits count game time.
  static Engine::Routine ShowWithZoom(Engine::Transform* transform, float duration);
  static Engine::Routine ShowWithFade(Engine::SpriteRenderer* sprite, float duration);
  static Engine::Routine ShowWithFade(Engine::TextMesh* text, float duration);
  static Engine::Routine ShowMoveX(Engine::Transform* transform, float fromX, float duration);
  static Engine::Routine HideWithZoom(Engine::Transform* transform, float duration);
};

}  // namespace DH
