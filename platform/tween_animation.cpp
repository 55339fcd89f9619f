/*
 * Builds one tween from the component's fields and ties its life to the component's. Awake, or
 * Start if nothing has been made by then, calls CreateTween, which configures the tween and keeps
 * it in the shared field that the kill callback and OnDestroy empty again. CreateTween tags the
 * tween with this component's game object, and that tag is how the DO... operations find it
 * through Tweens instead of through the field. DOPlayNext differs: it reads the held tweens of the
 * object's animation components directly.
 */
#include "platform/tween_animation.h"

#include <memory>

namespace Engine {
namespace {

// A given target is the only candidate: if it does not implement IColorTarget the result is null,
// with no search of the object's other components.
IColorTarget* ColorTargetOf(Component* target, GameObject& own) {
  if (target) return dynamic_cast<IColorTarget*>(target);
  for (auto& c : own.components()) {
    if (c->IsDestroying()) continue;
    if (auto* ct = dynamic_cast<IColorTarget*>(c.get())) return ct;
  }
  return nullptr;
}

// The lambda holds its own copy of the event, so it does not refer back to the component's field.
TweenCallback Raiser(const EditorEvent& ev) {
  return [ev] { ev.Invoke(); };
}

}  // namespace

TweenPtr TweenAnimation::CreateTween() {
  if (tween) {
    // The field is emptied before Kill, so the old tween's kill callback finds nothing to clear,
    // while the local keeps the tween alive until Kill returns.
    TweenPtr old = std::move(tween);
    tween.reset();
    old->Kill();
  }
  Component* tc = target.get();
  Transform& tr = tc ? tc->transform() : transform();
  TweenPtr t;
  switch (animationType) {
    case AnimationType::Move:
      t = DOMove(tr, endValueV3, duration, optionalBool0);
      break;
    case AnimationType::LocalMove:
      t = DOLocalMove(tr, endValueV3, duration, optionalBool0);
      break;
    case AnimationType::Rotate:
      t = DORotate(tr, endValueV3, duration, optionalRotationMode);
      break;
    case AnimationType::LocalRotate:
      t = DOLocalRotate(tr, endValueV3, duration, optionalRotationMode);
      break;
    case AnimationType::Scale:
      t = optionalBool0 ? DOScale(tr, endValueFloat, duration) : DOScale(tr, endValueV3, duration);
      break;
    case AnimationType::Color:
      if (auto* ct = ColorTargetOf(tc, gameObject())) t = DOColor(*ct, endValueColor, duration);
      break;
    case AnimationType::Fade:
      if (auto* ct = ColorTargetOf(tc, gameObject())) t = DOFade(*ct, endValueFloat, duration);
      break;
    case AnimationType::PunchPosition:
      t = DOPunchPosition(tr, endValueV3, duration, optionalInt0, optionalFloat0);
      break;
    case AnimationType::PunchRotation:
      t = DOPunchRotation(tr, endValueV3.z, duration, optionalInt0, optionalFloat0);
      break;
    case AnimationType::PunchScale:
      t = DOPunchScale(tr, endValueV3, duration, optionalInt0, optionalFloat0);
      break;
    case AnimationType::ShakePosition:
      // The shakes take the duration before the vector, the reverse of the moves and punches.
      t = DOShakePosition(tr, duration, endValueV3, optionalInt0, optionalFloat0);
      break;
    case AnimationType::ShakeRotation:
      t = DOShakeRotation(tr, duration, endValueV3, optionalInt0, optionalFloat0);
      break;
    case AnimationType::ShakeScale:
      t = DOShakeScale(tr, duration, endValueV3, optionalInt0, optionalFloat0);
      break;
    default:
      break;
  }
  // Leaving here keeps tweenCreated_ as it was, so after a failed attempt in Awake, Start tries
  // again.
  if (!t) return nullptr;
  tweenCreated_ = true;

  if (isFrom)
    t->From(isRelative);
  else
    t->SetRelative(isRelative);
  // This is the component's own object even when the animated component sits on another one,
  // because the DO... operations look tweens up by it.
  t->SetTarget(&gameObject());
  t->SetDelay(delay);
  t->SetLoops(loops, loopType);
  t->SetAutoKill(autoKill);
  t->SetId(id);
  t->SetUpdate(isIndependentUpdate);
  // EaseValue treats INTERNAL_Custom as linear, so the curve itself has to be handed over.
  if (easeType == Ease::INTERNAL_Custom)
    t->SetEase(easeCurve);
  else
    t->SetEase(easeType);
  if (hasOnStart) t->OnStart(Raiser(onStart));
  if (hasOnPlay) t->OnPlay(Raiser(onPlay));
  if (hasOnUpdate) t->OnUpdate(Raiser(onUpdate));
  if (hasOnStepComplete) t->OnStepComplete(Raiser(onStepComplete));
  if (hasOnComplete) t->OnComplete(Raiser(onComplete));
  // The component lets go of its tween once it is killed (the kill of its own destruction
  // included, which happens while the component still exists).
  std::weak_ptr<Tween> weak = t;
  Ref<TweenAnimation> self(this);
  // Capturing t itself would let the tween's own callback keep it alive, hence the weak pointer.
  t->OnKill([self, weak] {
    // The identity test protects a replacement: if CreateTween has since stored tween B, a kill of
    // tween A leaves B in the field.
    if (TweenAnimation* me = self.get(); me && me->tween && me->tween == weak.lock()) me->tween.reset();
  });
  if (!autoPlay) t->Pause();
  tween = t;
  return t;
}

void TweenAnimation::Awake() {
  if (!isActive || !isValid) return;
  CreateTween();
}

void TweenAnimation::Start() {
  // Tests the flag and not the field, since a tween that was made and already killed leaves the
  // field empty and must not be made twice.
  if (tweenCreated_ || !isActive || !isValid) return;
  CreateTween();
}

void TweenAnimation::OnDestroy() {
  if (tween) {
    TweenPtr t = std::move(tween);
    tween.reset();
    t->Kill();
  }
}

void TweenAnimation::DOPlay() { Tweens::Play(&gameObject()); }
void TweenAnimation::DOPlayBackwards() { Tweens::PlayBackwards(&gameObject()); }
void TweenAnimation::DOPlayForward() { Tweens::PlayForward(&gameObject()); }
void TweenAnimation::DOPause() { Tweens::Pause(&gameObject()); }
void TweenAnimation::DOTogglePause() { Tweens::TogglePause(&gameObject()); }
void TweenAnimation::DORewind() { Tweens::Rewind(&gameObject()); }
void TweenAnimation::DORestart() { Tweens::Restart(&gameObject()); }
void TweenAnimation::DOComplete() { Tweens::Complete(&gameObject()); }
void TweenAnimation::DOKill() { Tweens::Kill(&gameObject()); }

void TweenAnimation::DOPlayById(const std::string& tweenId) { Tweens::Play(&gameObject(), tweenId); }

void TweenAnimation::DOPlayNext() {
  for (TweenAnimation* a : gameObject().GetComponents<TweenAnimation>()) {
    // Tweens already running are passed over, so repeated calls start the waiting ones one at a
    // time, in component order.
    if (a->tween && a->tween->IsActive() && !a->tween->IsPlaying() && !a->tween->IsComplete()) {
      a->tween->Play();
      return;
    }
  }
}

}  // namespace Engine
