/*
 * Runs sets of tweens as one and reports on the set as a whole. DOEFade makes its own animations,
 * DOEHierarchyManager gathers existing ones and DOEGeneratorManager copies templates onto buttons.
 * Each names itself as an animation's source just before starting it, so that starts and stops
 * come back to its DOEStarted and DOEStoped, where a counter shows whether the set is busy. The
 * fade and the hierarchy pass only the first start and the last stop up to their own manager.
 * DOETransferMaterial stands apart, with one looping tween tied to its being enabled.
 */
#include "ui/anim/DOEGroupAnimators.h"

#include "platform/log.h"

// ---- fade of a whole object -----------------------------------------------------------------------
void DOEFade::OnEnable() {
  if (needInitializ) Generate();
}

// Clears the flag first, so later enables skip this; otherwise each one would add another
// animation to every target. The animations are added in two passes over sprites and texts, then
// configured together.
void DOEFade::Generate() {
  needInitializ = false;
  auto make = [this](Engine::Component* target) {
    auto* a = target->gameObject().AddComponent<DOE::DOEAnimation>();
    a->target = Engine::Ref<Engine::Component>(target);
    tweens.emplace_back(a);
  };
  for (Engine::SpriteRenderer* s : gameObject().GetComponentsInChildren<Engine::SpriteRenderer>(false)) {
    allSprite.emplace_back(s);
    make(s);
  }
  for (Engine::TextMesh* t : gameObject().GetComponentsInChildren<Engine::TextMesh>(false)) {
    allText.emplace_back(t);
    make(t);
  }
  for (auto& ref : tweens) {
    DOE::DOEAnimation* a = ref.get();
    if (!a) continue;
    a->animationType = Engine::AnimationType::Fade;
    a->id = id;
    a->duration = duration;
    a->endValueFloat = endValue;
    a->isFrom = isFrom;
    a->autoPlay = false;
    // With auto kill off a finished tween stays alive, so it can be restarted, flipped or rewound
    // later.
    a->autoKill = false;
    // The tween is built from the fields above, so they have to be set before this call.
    a->CreateTween();
    // Puts the target in its end state with no visible fade: with endValue 0 and isFrom false it
    // begins at alpha 0.
    a->DOEComplete();
  }
}

// Applies op to each generated animation that still exists. With handOver the fade becomes the
// source first, so that the run op starts is counted here; callers that start no run pass false
// and leave the source alone.
template <class Op>
void DOEFade::Each(bool handOver, Op op) {
  for (auto& ref : tweens) {
    if (DOE::DOEAnimation* a = ref.get()) {
      if (handOver) a->SetSource(this);
      op(a);
    }
  }
}

void DOEFade::SetDuration(float value) {
  duration = value;
  Each(false, [value](DOE::DOEAnimation* a) {
    a->duration = value;
    a->DOEComplete();
  });
}

void DOEFade::DOERestart() { Each(true, [](DOE::DOEAnimation* a) { a->DOERestart(); }); }
void DOEFade::DOERestartOrFlip() { Each(true, [](DOE::DOEAnimation* a) { a->DOERestartOrFlip(); }); }
void DOEFade::DOEPlayBackwards() { Each(true, [](DOE::DOEAnimation* a) { a->DOEPlayBackwards(); }); }
void DOEFade::DOERewind() { Each(false, [](DOE::DOEAnimation* a) { a->DOERewind(); }); }
void DOEFade::DOEComplete() { Each(false, [](DOE::DOEAnimation* a) { a->DOEComplete(); }); }

// Writes alpha straight to the renderers without going through the tweens, so a fade still running
// can overwrite it.
void DOEFade::DOESet(float alpha) {
  for (auto& s : allSprite)
    if (Engine::SpriteRenderer* r = s.get()) r->SetAlpha(alpha);
  for (auto& t : allText)
    if (Engine::TextMesh* m = t.get()) m->SetAlpha(alpha);
}

void DOEFade::DOEStarted(DOE::IDOEExecutable*) {
  // Only the start that lifts the counter from 0 is passed on: with three sprites and two texts it
  // climbs to 5, but the manager hears of one start.
  if (countOfPlayingDOECache == 0 && source) {
    manager = DOE::ManagerRef(source.get());
    if (DOE::DOEAbstractManager* m = manager.get()) m->DOEStarted(this);
  }
  ++countOfPlayingDOECache;
}

void DOEFade::DOEStoped(DOE::IDOEExecutable*) {
  // A stop with nothing running is dropped, since a negative counter would spoil the test for the
  // first start of the next run.
  if (countOfPlayingDOECache <= 0) {
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache == 0)
    if (DOE::DOEAbstractManager* m = manager.get()) m->DOEStoped(this);
}

// ---- a group of animations ------------------------------------------------------------------------
void DOEHierarchyManager::Awake() {
  // The group is gathered once, here; animations added below the object later do not join it.
  for (DOE::DOEAnimation* a : gameObject().GetComponentsInChildren<DOE::DOEAnimation>(false))
    if (id.empty() || a->id == id) children.emplace_back(a);
}

void DOEHierarchyManager::DOEPlay() {
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) {
      // The source has to be in place before the trigger, because the run takes it over and clears
      // it as it starts.
      a->SetSource(this);
      a->DOEPlay();
    }
}

void DOEHierarchyManager::DOERestart() {
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) {
      a->SetSource(this);
      a->DOERestart();
    }
}

void DOEHierarchyManager::DOEPause() {
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) a->DOEPause();
}

void DOEHierarchyManager::DOETogglePause() {
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) a->DOETogglePause();
}

void DOEHierarchyManager::DOERewind() {
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) a->DOERewind();
}

// Looks among the managers on this same object, itself included, so several groups with different
// ids can sit side by side. The first match wins; with no match the ById calls do nothing.
DOEHierarchyManager* DOEHierarchyManager::ById(const std::string& wanted) {
  for (DOEHierarchyManager* m : gameObject().GetComponents<DOEHierarchyManager>())
    if (m->id == wanted) return m;
  return nullptr;
}

void DOEHierarchyManager::DOEPlayById(const std::string& wanted) {
  if (auto* m = ById(wanted)) m->DOEPlay();
}
void DOEHierarchyManager::DOERestartById(const std::string& wanted) {
  if (auto* m = ById(wanted)) m->DOERestart();
}
void DOEHierarchyManager::DOEPauseById(const std::string& wanted) {
  if (auto* m = ById(wanted)) m->DOEPause();
}
void DOEHierarchyManager::DOETogglePauseById(const std::string& wanted) {
  if (auto* m = ById(wanted)) m->DOETogglePause();
}
void DOEHierarchyManager::DOERewindById(const std::string& wanted) {
  if (auto* m = ById(wanted)) m->DOERewind();
}

std::string DOEHierarchyManager::TweensToString() const {
  std::string out;
  for (auto& c : children)
    if (DOE::DOEAnimation* a = c.get()) out += a->ExecutableText() + "\n";
  return out;
}

void DOEHierarchyManager::DOEStarted(DOE::IDOEExecutable*) {
  if (countOfPlayingDOECache == 0) {
    DOE::DOEAbstractManager* held = manager.get();
    DOE::DOEAbstractManager* src = sourceCache.get();
    // A manager other than the new starter is told that it has lost this group before the
    // reference to it is replaced.
    if (held && held != src) held->ManagerOfDOEExecutableChanged(this);
    manager = DOE::ManagerRef(src);
    // Cleared once taken over, so that a later run started without a source is not credited to
    // this starter.
    sourceCache = DOE::ManagerRef();
    if (DOE::DOEAbstractManager* m = manager.get()) m->DOEStarted(this);
  }
  ++countOfPlayingDOECache;
}

void DOEHierarchyManager::DOEStoped(DOE::IDOEExecutable* executable) {
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error("DOEHierarchyManager.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[#" + DOE::ExecutableTextOf(executable) + "]");
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache > 0) return;
  // The counter is already 0 here, so IsPlaying is false inside the callback, which runs before
  // the manager hears of the stop. The test is needed because calling an empty std::function
  // throws.
  if (OnComplete) OnComplete();
  if (DOE::DOEAbstractManager* m = manager.get()) m->DOEStoped(this);
}

// ---- scrolling texture ----------------------------------------------------------------------------
void DOETransferMaterial::OnEnable() {
  render = Engine::Ref(GetComponent<Engine::Renderable>());
  Engine::Renderable* r = render.get();
  if (!r) return;
  Engine::TweenPtr t = Engine::DOOffset(*r->material(), offset, duration)->SetLoops(loops, loopType)->SetLink(this);
  DOE::DOEAnimation::SetTween(tweenCache, t);
  // The custom ease takes its shape from easeCurve. Other values are cast only within 0 to 32;
  // anything outside, such as 33 or -1, leaves the tween's default ease.
  if (easeType == static_cast<int>(Engine::Ease::INTERNAL_Custom)) t->SetEase(easeCurve);
  else if (easeType >= 0 && easeType < 33) t->SetEase(static_cast<Engine::Ease>(easeType));
}

void DOETransferMaterial::OnDisable() { DOE::DOEAnimation::SetTween(tweenCache, nullptr); }

// ---- animations copied onto buttons ---------------------------------------------------------------
void DOEGeneratorManager::SetUp() {
  // One slot per button, empty at first, keeps the indexes of both lists in step even when a
  // button is gone. Without a template holder all slots stay empty and ForceRun does nothing.
  animButtons.assign(buttons.size(), Engine::Ref<DOE::DOEAnimation>());
  Engine::Component* holder = animations.get();
  if (!holder) return;
  const std::vector<DOE::DOEAnimation*> templates = holder->gameObject().GetComponents<DOE::DOEAnimation>();
  for (size_t i = 0; i < buttons.size(); ++i) {
    Engine::GameObject* button = buttons[i].get();
    if (!button) continue;
    for (DOE::DOEAnimation* t : templates) {
      auto* copy = button->AddComponent<DOE::DOEAnimation>();
      DOE::DOEAnimation::CopyFields(t, copy);
      // Each template overwrites the slot, so with three templates it ends up holding the third
      // copy; the other two remain on the button as components.
      animButtons[i] = Engine::Ref(copy);
      copy->CreateTween();
      // A tween that runs from a value would otherwise leave the button at that starting value;
      // completing it shows the normal state until a run is asked for.
      if (copy->isFrom && copy->tween) copy->tween->Complete();
    }
  }
}

// Ignores isRuning, unlike TryRun, and makes this manager the source so that the runs are counted
// here.
void DOEGeneratorManager::ForceRun(const std::string& wanted) {
  for (auto& slot : animButtons)
    if (DOE::DOEAnimation* a = slot.get()) {
      a->SetSource(this);
      a->DOERestartById(wanted);
    }
}

void DOEGeneratorManager::TryRun(const std::string& wanted) {
  if (!isRuning) ForceRun(wanted);
}

void DOEGeneratorManager::DOEStarted(DOE::IDOEExecutable*) { ++countOfPlayingDOECache; }

void DOEGeneratorManager::DOEStoped(DOE::IDOEExecutable* executable) {
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error("DOEGeneratorManager.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[ " + DOE::ExecutableTextOf(executable) + " ]");
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache == 0 && isRuning) {
    // Cleared before the event, so that a handler calling TryRun gets through.
    isRuning = false;
    OnComplate.Invoke();
  }
}
