/*
 * Drives the local scale, alpha or x of interface elements with tweens, in two styles. Show, Hide
 * and Pulse work on a transform the caller owns: they kill the tween passed in, start a new one
 * and hand it back to be passed in next time. The static routines instead start a tween, keep no
 * handle to it and wait for its duration, so a caller that awaits them runs its steps one after
 * another.
 */
#include "ui/presets/AnimationPresets.h"

namespace DH {

Engine::TweenPtr AnimationPresets::Show(Engine::Transform& transform, Engine::TweenPtr tween,
                                        std::function<void()> onComplete) {
  if (tween) tween->Kill();
  transform.gameObject().SetActive(true);
  // Starts from 0 whatever scale a killed tween left. With the default curve and 0.3 s, the
  // element passes 1.08 at 0.21 s and settles at 1.
  transform.SetLocalScale(Engine::Vector3{0, 0, 0});
  Engine::TweenPtr t = Engine::DOScale(transform, 1.f, showAnimDuration)->SetEase(showAnimationCurve);
  if (onComplete) t->OnComplete(std::move(onComplete));
  return t;
}

Engine::TweenPtr AnimationPresets::Hide(Engine::Transform& transform, Engine::TweenPtr tween,
                                        std::function<void()> onComplete) {
  if (tween) tween->Kill();
  // A weak handle, since the element may be destroyed before the tween ends; onComplete is still
  // called then.
  Engine::Ref<Engine::GameObject> go(&transform.gameObject());
  return Engine::DOScale(transform, 0.f, hideAnimDuration)
      ->SetEase(hideAnimationCurve)
      ->OnComplete([go, onComplete = std::move(onComplete)] {
        if (auto* g = go.get()) g->SetActive(false);
        if (onComplete) onComplete();
      });
}

Engine::TweenPtr AnimationPresets::Pulse(Engine::Transform& transform, Engine::TweenPtr tween,
                                         std::function<void()> onComplete) {
  if (tween) tween->Kill();
  // The loop starts from the current scale, so a pulse killed halfway must not become the new
  // base. By default the scale peaks at 1.1 after 0.5 s and is back at 1 after 1 s, which joins
  // the loops without a jump.
  transform.SetLocalScale(Engine::Vector3{1, 1, 1});
  Engine::TweenPtr t = Engine::DOScale(transform, 1.f + pulseAnimAmplitude, pulseAnimDuration)
                           ->SetEase(pulseAnimationCurve)
                           ->SetLoops(-1);
  if (onComplete) t->OnComplete(std::move(onComplete));
  return t;
}

Engine::Routine AnimationPresets::ShowWithZoom(Engine::Transform* transform, float duration) {
  if (transform) {
    transform->gameObject().SetActive(true);
    // The end value is the scale at the call, read before FromValue puts the element at 0, so the
    // element must have its full size by then.
    auto t = Engine::DOScale(*transform, transform->localScale(), duration);
    t->SetEase(Engine::Ease::Linear);
    t->FromValue(Engine::Vector3{0, 0, 0});
  }
  // Waits even without an element, so the sequence keeps its timing.
  co_await Engine::WaitForSeconds{duration};
}

namespace {
template <class R>
void FadeIn(R* r, float duration) {
  r->gameObject().SetActive(true);
  // The present alpha is the end value: a sprite at 0.5 fades from 0 to 0.5, not to 1.
  float alpha = r->alpha();
  auto t = Engine::Tweens::To([r] { return r->alpha(); }, [r](float a) { r->SetAlpha(a); }, alpha, duration);
  t->SetLink(r);
  t->SetTarget(r);
  t->SetEase(Engine::Ease::Linear);
  t->FromValue(0.f);
}
}  // namespace

Engine::Routine AnimationPresets::ShowWithFade(Engine::SpriteRenderer* sprite, float duration) {
  if (sprite) FadeIn(sprite, duration);
  co_await Engine::WaitForSeconds{duration};
}

Engine::Routine AnimationPresets::ShowWithFade(Engine::TextMesh* text, float duration) {
  if (text) FadeIn(text, duration);
  co_await Engine::WaitForSeconds{duration};
}

Engine::Routine AnimationPresets::ShowMoveX(Engine::Transform* transform, float fromX, float duration) {
  if (transform) {
    transform->gameObject().SetActive(true);
    auto t = Engine::DOLocalMoveX(*transform, transform->localPosition().x, duration, false);
    t->SetEase(Engine::Ease::Linear);
    t->FromValue(fromX);
  }
  co_await Engine::WaitForSeconds{duration};
}

Engine::Routine AnimationPresets::HideWithZoom(Engine::Transform* transform, float duration) {
  Engine::Ref<Engine::GameObject> go(transform ? &transform->gameObject() : nullptr);
  Engine::Vector3 scale = transform ? transform->localScale() : Engine::Vector3{1, 1, 1};
  if (transform) Engine::DOScale(*transform, 0.f, duration)->SetEase(Engine::Ease::Linear);
  co_await Engine::WaitForSeconds{duration};
  if (auto* g = go.get()) {
    g->SetActive(false);
    // Restored once the element is hidden, because ShowWithZoom takes the scale it finds as its
    // target and would otherwise zoom to 0.
    g->transform().SetLocalScale(scale);
  }
}

}  // namespace DH
