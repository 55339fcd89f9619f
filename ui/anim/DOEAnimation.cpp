/*
 * Runs one editor-set tween on behalf of a manager, and passes orders on to the other animations
 * of the same object. init() builds the tween on Awake or OnEnable and puts it at its first
 * position. Restarts and backward plays go through tryRun(), where the run controller can refuse
 * them, and the controller calls back into complateTween() to bring the tween to its end. The
 * source has to be set before a run starts, so the group operations set it on an animation first
 * and then start it. Delayed plays wait in a routine, whose id is kept so that a new delay or
 * OnDisable can stop it.
 */
#include "ui/anim/DOEAnimation.h"

#include <exception>

#include "platform/log.h"

namespace DOE {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The id is taken by value because the routine outlives its caller's string while it waits. The
// numbers of `kind` follow the order of FinalPlay: 0 is All, 1 is Next and the rest is ById. The
// final play calls the base class directly and does not pass through tryRun().
Engine::Routine DelayedPlay(DOEAnimation* anim, float seconds, int kind, std::string id) {
  anim->TweenAnimation::DOPause();
  Engine::WaitForSeconds wait = DOEAnimation::DOEWaitForSeconds(seconds);
  co_await std::move(wait);
  // Cleared before the play, so that anything the play sets off no longer sees this routine as
  // pending and does not try to stop it.
  anim->delayedPlayRoutine = {};
  if (kind == 0)
    anim->TweenAnimation::DOPlay();
  else if (kind == 1)
    anim->TweenAnimation::DOPlayNext();
  else
    anim->TweenAnimation::DOPlayById(id);
}
}  // namespace

std::string DOEAnimation::ExecutableText() const {
  std::string s = "name:" + gameObject().name() + "; type:DOEAnimation; id:" + id +
                  "; activeSelf:" + TrueFalse(gameObject().activeSelf()) +
                  "; activeInHierarchy:" + TrueFalse(gameObject().activeInHierarchy());
  // The direction can be read only from a live tween, so an animation without one says so instead.
  if (tween)
    s += std::string("; isBackwards:") + TrueFalse(tween->IsBackwards());
  else
    s += "; Tween is null;";
  return s;
}

DOEControllerOfAnimationProcess<DOEAnimation>& DOEAnimation::controller() {
  // Made once and owned by this animation, so the captured `this` stays valid as long as the
  // controller does. Duration is a callback and not a copied number: a later change of `duration`
  // is seen the next time the controller asks.
  if (!controllerCahce) {
    controllerCahce = std::make_unique<DOEControllerOfAnimationProcess<DOEAnimation>>(this);
    controllerCahce->Duration = [this] { return duration; };
    controllerCahce->ComplateTween = [this] { complateTween(); };
    controllerCahce->IndependentUpdate = [this] { return isIndependentUpdate; };
  }
  return *controllerCahce;
}

// ---- lifecycle --------------------------------------------------------------------------------
void DOEAnimation::Awake() { init(); }
void DOEAnimation::OnEnable() { init(); }

// Called from both Awake and OnEnable; the flag makes the second call do nothing. An animation
// that is not active or not valid gets no tween here, but the test is made again at the next
// enable.
void DOEAnimation::init() {
  if (hasAlreadyInitialized || !isActive || !isValid) return;
  CreateTween();
  if (!tween) {
    Engine::Log::Warning("DOEAnimatio.init : Initialization failed. tween == null");
    return;
  }
  // Set only once a tween exists, so a failed creation is tried again at the next OnEnable.
  hasAlreadyInitialized = true;
  switch (ActionAfterCreation) {
    case TypesOfActions::Nothing:
      break;
    // For an isFrom tween the two ends change places: Rewind calls Complete() and Complete calls
    // Rewind(true).
    case TypesOfActions::Rewind:
      if (isFrom)
        tween->Complete();
      else
        tween->Rewind(true);
      break;
    case TypesOfActions::Complete:
      if (isFrom)
        tween->Rewind(true);
      else
        tween->Complete();
      break;
  }
}

void DOEAnimation::OnDisable() {
  // Tests the pointer itself, since controller() would create a controller just to answer that
  // nothing is playing.
  if (controllerCahce && controllerCahce->IsPlaying()) {
    controllerCahce->ForceStop();
    controllerCahce->FinishPlayDOE();
  }
  if (delayedPlayRoutine) StopCoroutine(delayedPlayRoutine);
  delayedPlayRoutine = {};
}

// ---- internals ----------------------------------------------------------------------------------
bool DOEAnimation::tryRun() {
  // A missing tween is built on demand, so a play can come before init() or after the tween was
  // dropped. Creation may still leave it empty, which is why callers test `tween` as well as the
  // result.
  if (!tween) CreateTween();
  return controller().TryRun();
}

// The controller's way to end a run. With autoKill the tween is killed where it stands; otherwise
// it goes to the end it was heading for, which for a backwards tween is its start.
void DOEAnimation::complateTween() {
  if (!tween) return;
  if (autoKill) {
    tween->Kill();
  } else if (tween->IsBackwards()) {
    tween->Rewind(true);
  } else {
    tween->Complete();
  }
}

std::vector<DOEAnimation*> DOEAnimation::Siblings() const { return gameObject().GetComponents<DOEAnimation>(); }

// ---- single operations --------------------------------------------------------------------------
void DOEAnimation::DOEPlay() {
  if (controller().IsPlaying() && !tryRun()) return;
  if (tween) tween->Play();
}

void DOEAnimation::DOEPlayBackwards() {
  if (tryRun() && tween) tween->PlayBackwards();
}

void DOEAnimation::DOERestart() {
  if (tryRun() && tween) tween->Restart(true);
}

void DOEAnimation::DOERestartOrFlip() {
  // One flipped sibling is enough to leave out the restart, even if this animation itself was
  // idle.
  if (DOEFlipAllDOETweens()) return;
  if (tryRun() && tween) tween->Restart(true);
}

// Goes back to where the current direction began: a backwards tween set out from its end, so it is
// completed.
void DOEAnimation::DOERewind() {
  if (!tween) return;
  if (tween->IsBackwards())
    tween->Complete();
  else
    tween->Rewind(true);
}

void DOEAnimation::DOEComplete() {
  // Animations bound to onStart and onPlay are completed first, and theirs in turn by recursion.
  // Bound targets of other types are passed over. This happens even when this animation holds no
  // tween.
  auto completeBound = [](const Engine::EditorEvent& ev) {
    for (int i = 0; i < ev.GetPersistentEventCount(); ++i) {
      if (auto* a = dynamic_cast<DOEAnimation*>(ev.GetPersistentTarget(i))) a->DOEComplete();
    }
  };
  if (hasOnStart) completeBound(onStart);
  if (hasOnPlay) completeBound(onPlay);
  if (!tween) return;
  if (tween->IsBackwards())
    tween->Rewind(true);
  else
    tween->Complete();
}

void DOEAnimation::DOEPause() {
  if (tween) tween->Pause();
}

void DOEAnimation::DOETogglePause() {
  if (tween) tween->TogglePause();
}

// The tween and the controller turn together; without a tween neither is touched, so their
// directions do not drift apart here.
void DOEAnimation::DOEFlip() {
  if (!tween) return;
  tween->Flip();
  controller().Reverse();
}

bool DOEAnimation::DOEFlipAllDOETweens() {
  bool any = false;
  for (DOEAnimation* anim : Siblings()) {
    // The try stands inside the loop, so an animation that fails is logged and the remaining
    // siblings are still flipped. A null entry is thrown on purpose to reach the same error line.
    try {
      if (!anim) throw std::runtime_error("missing animation");
      if (!anim->controller().IsPlaying()) continue;
      anim->DOEFlip();
      any = true;
    } catch (const std::exception& e) {
      std::string what = !anim ? "anim : null" : (!anim->controllerCahce ? "controller : null" : "");
      Engine::Log::Error("DOEAnimation.DOEFlipAllDOETweens : (92baba) Error. " + what + "\n" + e.what());
    }
  }
  return any;
}

void DOEAnimation::DOECommit() {
  if (tween) {
    // The member is emptied before the kill, so code that runs during Kill() finds no tween held
    // here. A fresh tween is then built from the present field values.
    Engine::TweenPtr t = std::move(tween);
    tween.reset();
    t->Kill();
  }
  CreateTween();
}

void DOEAnimation::DOECommitAndPlay() {
  DOECommit();
  DOEPlay();
}

void DOEAnimation::DOEStarLoop(int i) {
  if (!tween) return;
  // The callback tests `tween` again because it runs later, when the tween may have been killed
  // and dropped. The first pass is started by the Play() below.
  if (controller().TryRunLoop(duration, i, [this] {
        if (tween) tween->Restart(true);
      }))
    tween->Play();
}

void DOEAnimation::DOESetLoop(int i) { controller().CountOfLoop = i; }
void DOEAnimation::DOEFinishLoop() { controller().FinishLoop(); }

void DOEAnimation::SleepAndPlay(float seconds, FinalPlay kind, std::string playId) {
  // At most one delayed play is pending for an animation: a new request replaces the old one, even
  // if the object turns out to be inactive and nothing new is started.
  if (delayedPlayRoutine) StopCoroutine(delayedPlayRoutine);
  delayedPlayRoutine = {};
  if (!gameObject().activeInHierarchy()) return;  // routines run only on active objects
  Engine::RoutineId id = StartCoroutine(DelayedPlay(this, seconds, static_cast<int>(kind), std::move(playId)));
  delayedPlayRoutine = id;
}

void DOEAnimation::DOESleepAndPlay(float seconds) { SleepAndPlay(seconds, FinalPlay::All, ""); }
void DOEAnimation::DOESleepAndPlayNext(float seconds) { SleepAndPlay(seconds, FinalPlay::Next, ""); }

void DOEAnimation::DOESleepAndPlayById(std::string param) {
  std::string playId = param;
  float seconds = 0;
  auto semi = param.find(';');
  // "open;1.5;x" gives id "open" and 1.5 seconds, as text after a second semicolon is cut off.
  // "open" alone is all id with 0 seconds. "open;" has no number, so stof throws, the error is
  // logged and the play goes ahead with 0 seconds.
  if (semi != std::string::npos) {
    playId = param.substr(0, semi);
    std::string rest = param.substr(semi + 1);
    auto next = rest.find(';');
    if (next != std::string::npos) rest = rest.substr(0, next);
    try {
      seconds = std::stof(rest);
    } catch (const std::exception&) {
      Engine::Log::Error("DOEAnimation.DOESleepAndPlayById : bad number of seconds in \"" + param + "\"");
      seconds = 0;
    }
  }
  SleepAndPlay(seconds, FinalPlay::ById, playId);
}

void DOEAnimation::DOESleepAndPlayById(const std::string& playId, float seconds) {
  SleepAndPlay(seconds, FinalPlay::ById, playId);
}

// ---- operations on the animations of this object -----------------------------------------------
void DOEAnimation::DOEPlayAll() {
  // The source is read once before the loop, since this animation is among its own siblings and
  // has its source set in the loop too.
  DOEAbstractManager* src = Source();
  for (DOEAnimation* a : Siblings()) {
    a->SetSource(src);
    a->DOEPlay();
  }
}

void DOEAnimation::DOERestartAll() {
  DOEAbstractManager* src = Source();
  for (DOEAnimation* a : Siblings()) {
    a->SetSource(src);
    a->DOERestart();
  }
}

void DOEAnimation::DOERewindAll() {
  for (DOEAnimation* a : Siblings()) a->DOERewind();
}

template <class Op>
void DOEAnimation::HandOverFirst(const std::string& wanted, Op op) {
  // The source moves from this animation to the first one with the wanted id. It is cleared first,
  // so that if this animation is itself the match it gets the source back. With no match the
  // source stays cleared.
  DOEAbstractManager* src = Source();
  SetSource(nullptr);
  for (DOEAnimation* a : Siblings()) {
    if (a->id != wanted) continue;
    a->SetSource(src);
    op(a);
    return;
  }
}

template <class Op>
void DOEAnimation::HandOverEach(const std::string& wanted, Op op) {
  // As in HandOverFirst, but every match receives the same source, so several runs can report to
  // one manager.
  DOEAbstractManager* src = Source();
  SetSource(nullptr);
  for (DOEAnimation* a : Siblings()) {
    if (a->id != wanted) continue;
    a->SetSource(src);
    op(a);
  }
}

void DOEAnimation::DOEPlayById(std::string wanted) {
  HandOverFirst(wanted, [](DOEAnimation* a) { a->DOEPlay(); });
}
void DOEAnimation::DOEPlayBackwardsById(std::string wanted) {
  HandOverFirst(wanted, [](DOEAnimation* a) { a->DOEPlayBackwards(); });
}
void DOEAnimation::DOERewindById(std::string wanted) {
  HandOverFirst(wanted, [](DOEAnimation* a) { a->DOERewind(); });
}
void DOEAnimation::DOERestartById(std::string wanted) {
  HandOverFirst(wanted, [](DOEAnimation* a) { a->DOERestart(); });
}
void DOEAnimation::DOECommitAndPlayById(std::string wanted) {
  HandOverFirst(wanted, [](DOEAnimation* a) { a->DOECommitAndPlay(); });
}
void DOEAnimation::DOEPlayAllById(std::string wanted) {
  HandOverEach(wanted, [](DOEAnimation* a) { a->DOEPlay(); });
}
void DOEAnimation::DOERestartAllById(std::string wanted) {
  HandOverEach(wanted, [](DOEAnimation* a) { a->DOERestart(); });
}
void DOEAnimation::DOERewindAllById(std::string wanted) {
  HandOverEach(wanted, [](DOEAnimation* a) { a->DOERewind(); });
}

// Commit, complete and pause by id act on the first match and leave all sources as they are.
void DOEAnimation::DOECommitById(std::string wanted) {
  if (auto* a = GetDOEAnimationById(wanted)) a->DOECommit();
}
void DOEAnimation::DOECompleteById(std::string wanted) {
  if (auto* a = GetDOEAnimationById(wanted)) a->DOEComplete();
}
void DOEAnimation::DOEPauseById(std::string wanted) {
  if (auto* a = GetDOEAnimationById(wanted)) a->DOEPause();
}

bool DOEAnimation::DOEFlipDOETweensAllById(std::string wanted) {
  bool any = false;
  for (DOEAnimation* a : Siblings()) {
    if (a->id != wanted || !a->controller().IsPlaying()) continue;
    a->DOEFlip();
    any = true;
  }
  return any;
}

void DOEAnimation::DOERestartOrFlipById(std::string wanted) {
  // Flips every playing match; when none was playing, restarts just the first match and hands it
  // the source.
  if (!DOEFlipDOETweensAllById(wanted)) DOERestartById(wanted);
}

DOEAnimation* DOEAnimation::GetDOEAnimationById(const std::string& wanted) const {
  for (DOEAnimation* a : Siblings())
    if (a->id == wanted) return a;
  return nullptr;
}

// Copies settings, not running state: the tween, source, controller, pending delay and initialised
// flag of the target stay its own. ActionAfterCreation is not copied either.
void DOEAnimation::CopyFields(const DOEAnimation* s, DOEAnimation* t) {
  if (!s || !t) return;
  t->delay = s->delay;
  t->duration = s->duration;
  t->easeType = s->easeType;
  t->easeCurve = s->easeCurve;
  t->loopType = s->loopType;
  t->loops = s->loops;
  t->id = s->id;
  t->isRelative = s->isRelative;
  t->isFrom = s->isFrom;
  t->autoKill = s->autoKill;
  t->isActive = s->isActive;
  t->isValid = s->isValid;
  t->animationType = s->animationType;
  t->autoPlay = s->autoPlay;
  t->endValueFloat = s->endValueFloat;
  t->endValueV3 = s->endValueV3;
  t->endValueColor = s->endValueColor;
  t->endValueRect = s->endValueRect;
  t->optionalBool0 = s->optionalBool0;
  t->optionalInt0 = s->optionalInt0;
  t->endValueString = s->endValueString;
  t->optionalFloat0 = s->optionalFloat0;
  t->optionalString = s->optionalString;
  t->optionalRotationMode = s->optionalRotationMode;
  t->optionalScrambleMode = s->optionalScrambleMode;
  t->isIndependentUpdate = s->isIndependentUpdate;
  t->hasOnStart = s->hasOnStart;
  t->hasOnPlay = s->hasOnPlay;
  t->hasOnUpdate = s->hasOnUpdate;
  t->hasOnStepComplete = s->hasOnStepComplete;
  t->hasOnComplete = s->hasOnComplete;
  // Editor events are handles: the copy shares the same lists.
  t->onStart = s->onStart;
  t->onPlay = s->onPlay;
  t->onUpdate = s->onUpdate;
  t->onStepComplete = s->onStepComplete;
  t->onComplete = s->onComplete;
}

// An empty `value` is allowed and simply leaves nothing held after the kill.
void DOEAnimation::SetTween(Engine::TweenPtr& held, Engine::TweenPtr value) {
  if (held) held->Kill(false);
  held = std::move(value);
}

}  // namespace DOE
