/*
 * Covers the screen, loads a scene behind the cover and uncovers it again; it also runs the menu's
 * queued set-up steps. A switcher publishes its elements to the context's `Live` in `Awake`, and
 * the static methods work on those references, so they need no instance. `SwitchToScene` raises
 * the cover and then starts `LoadRoutine`; `StartFadeInAnimation` or `TurnOffCrossFadeElement` has
 * to follow to lower it and clear `CrossFadeActive`. `SequenceInitializer` stands apart: it
 * collects actions per context, and `Start` runs them by priority until one throws.
 */
#include "core/boot/SceneSwitcher.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "ui/util/CameraConfig.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/tween.h"
#include "ui/presets/Presets.h"

namespace DH {

const char* SceneSwitcher::SceneName(Scene s) {
  switch (s) {
    case Scene::MainLoader: return "MainLoader";
    case Scene::Game: return "Game";
    case Scene::MenuNew: return "MenuNew";
  }
  return "";
}

void SceneSwitcher::Awake() {
  // The latest switcher to wake replaces the elements of the one before, so the static methods act
  // on the newest scene's cover.
  cover_() = fadeSceneSlicedSprite;
  vignette_() = fadeVinetteSceneSlicedSprite;
  picture_() = spaceship;
  bar_() = progressBar;
  collider_() = fadeBoxCollider;
  last_() = Engine::Ref(this);
  if (auto* cam = mainCameraPosition.get()) transform().SetPosition(cam->transform().position());
}

void SceneSwitcher::Update() {
  // The switcher follows the camera each frame, so that a moving camera does not slide out from
  // behind the cover.
  if (auto* cam = mainCameraPosition.get()) transform().SetPosition(cam->transform().position());
}

void SceneSwitcher::OnEnable() {
  const float W = CameraConfig::ScreenWidth(), H = CameraConfig::ScreenHeight();
  const float z = CameraConfig::CameraZoomFactor(), p = CameraConfig::PixelsPerMeter();
  if (auto* b = progressBar.get()) b->SetDimensions({0, b->dimensions().y});
  // Zooming in shrinks the visible area, hence the division; the 10 is a margin past the edges. A
  // 1920 by 1080 screen at zoom 1.5 gives 1290 by 730.
  const Engine::Vector2 full{std::ceil(W / z) + 10, std::ceil(H / z) + 10};
  if (auto* c = fadeSceneSlicedSprite.get()) c->SetDimensions(full);
  if (auto* v = fadeVinetteSceneSlicedSprite.get()) v->SetDimensions(full);
  // The collider is sized in world units, so the pixels are divided by the pixels per meter as
  // well: 1920 / (1.5 * 100) = 12.8 wide.
  if (auto* box = fadeBoxCollider.get()) box->transform().SetLocalScale(Engine::Vector3{W / (z * p), H / (z * p), 0.05f});
}

// Switches the objects on without touching their colours, so a fade that follows starts from
// whatever colour the sprite was left with.
void SceneSwitcher::ShowElements() {
  if (auto* s = picture_().get()) s->gameObject().SetActive(true);
  if (auto* s = bar_().get()) s->gameObject().SetActive(true);
  if (auto* s = cover_().get()) s->gameObject().SetActive(true);
  if (auto* s = vignette_().get()) s->gameObject().SetActive(true);
  if (auto* c = collider_().get()) c->SetActive(true);
}

void SceneSwitcher::HideElements() {
  if (auto* s = picture_().get()) s->gameObject().SetActive(false);
  if (auto* s = bar_().get()) s->gameObject().SetActive(false);
  if (auto* s = cover_().get()) s->gameObject().SetActive(false);
  if (auto* s = vignette_().get()) s->gameObject().SetActive(false);
  if (auto* c = collider_().get()) c->SetActive(false);
}

void SceneSwitcher::Fade(Engine::SpriteRenderer* sprite, Engine::Color to, float seconds, std::function<void()> done) {
  // Without a sprite `done` is not called, so a caller that depends on it must check the sprite
  // first, as `StartFadeInAnimation` does.
  if (!sprite) return;
  // The tween's functions hold this reference instead of the pointer, because the sprite can be
  // destroyed with its scene while the fade runs.
  Engine::Ref<Engine::SpriteRenderer> ref(sprite);
  // Has to come before the new tween takes the same sprite as its target, or it would kill that
  // one too.
  Engine::Tweens::Kill(sprite);  // a new fade replaces the running one without completing it
  auto tween = Engine::Tweens::To([ref] { return ref ? ref->color() : Engine::Color{}; },
                                  [ref](Engine::Color c) {
                                    if (ref) ref->SetColor(c);
                                  },
                                  to, seconds);
  // By real time: a dialog that stops the game's time (a level-up opening as the scene comes in)
  // must not hold the change, or its cover, half way.
  tween->SetEase(Engine::Ease::OutCubic)->SetTarget(sprite)->SetLink(sprite)->SetUpdate(true);
  if (done) tween->OnComplete(std::move(done));
}

void SceneSwitcher::SwitchToScene(Scene scene, Engine::Component* instance) {
  const std::string name = SceneName(scene);
  CrossFadeActive() = true;
  ShowElements();
  // The way out takes half the time of the way in: 0.35 / 2 = 0.175 seconds.
  const float half = timeOfAnumation / 2;
  Fade(vignette_().get(), ColorPresets::TRANSPARENT, half, nullptr);
  Fade(picture_().get(), ColorPresets::NORMAL, half, nullptr);
  // The host may be gone by the time the cover is up; then no load is started.
  Engine::Ref<Engine::Component> host(instance);
  // The load waits for the end of the cover's own fade, so the scenes change behind a finished
  // cover.
  Fade(cover_().get(), ColorPresets::NORMAL, half, [host, name] {
    if (auto* h = host.get()) h->StartCoroutine(LoadRoutine(name));
  });
}

// Takes the name by value, since the coroutine outlives the call that started it.
Engine::Routine SceneSwitcher::LoadRoutine(std::string name) {
  if (auto* b = bar_().get()) b->gameObject().SetActive(true);
  auto op = Engine::SceneManager::LoadSceneAsync(name);
  if (!op) co_return;
  const float W = CameraConfig::ScreenWidth(), z = CameraConfig::CameraZoomFactor();
  while (!op->isDone()) {
    // The bar's width is the visible width times the progress: 1280 at 0.25 gives 320. The height
    // stays as it is.
    if (auto* b = bar_().get()) b->SetDimensions({(W / z) * op->progress(), b->dimensions().y});
    co_await Engine::NextFrame{};
  }
  // The loop ends without drawing the finished state, so the full width is set here.
  if (auto* b = bar_().get()) b->SetDimensions({std::ceil(W / z), b->dimensions().y});
}

void SceneSwitcher::StartFadeInAnimation() {
  CrossFadeActive() = true;
  ShowElements();
  Fade(vignette_().get(), ColorPresets::TRANSPARENT_0_5, timeOfAnumation, nullptr);
  Fade(picture_().get(), ColorPresets::TRANSPARENT, timeOfAnumation, nullptr);
  // Runs at the end of the cover's fade, which stands for all three since they last equally long.
  // Until then the collider stays active and the flag stays set.
  auto done = [] {
    HideElements();
    CrossFadeActive() = false;
  };
  if (cover_()) {
    Fade(cover_().get(), ColorPresets::TRANSPARENT, timeOfAnumation, done);
    return;
  }
  // Without a cover the fade lasts as long all the same: sound effects stay silent and touches
  // swallowed until the other elements have faded, not from the first frame.
  Engine::Tweens::Sequence()->AppendInterval(timeOfAnumation)->SetUpdate(true)->OnComplete(done);
}

bool SceneSwitcher::Covering() {
  Engine::GameObject* c = collider_().get();
  // Asks for activity in the hierarchy, so a collider under an inactive parent does not count;
  // without a collider the answer is false.
  return c && c->activeInHierarchy();
}

// Takes the cover away at once, without a fade. The colours are reset so that the next fade to an
// opaque cover starts from transparent.
void SceneSwitcher::TurnOffCrossFadeElement() {
  HideElements();
  CrossFadeActive() = false;
  if (auto* s = vignette_().get()) s->SetColor(ColorPresets::TRANSPARENT);
  if (auto* s = picture_().get()) s->SetColor(ColorPresets::TRANSPARENT);
  if (auto* s = cover_().get()) s->SetColor(ColorPresets::TRANSPARENT);
}

// Raises the cover quickly, in 0.35 / 4 = 0.0875 seconds, without loading anything;
// `CrossFadeActive` keeps the value it had.
void SceneSwitcher::TurnOnCrossFadeElement() {
  ShowElements();
  if (auto* s = vignette_().get()) s->SetColor(ColorPresets::TRANSPARENT);
  Fade(picture_().get(), ColorPresets::NORMAL, timeOfAnumation / 4, nullptr);
  Fade(cover_().get(), ColorPresets::NORMAL, timeOfAnumation / 4, nullptr);
}

}  // namespace DH

namespace DH2 {

// ---------------------------------------------------------------------------------------------
const char* ToString(SequenceInitializer::Priority p) {
  switch (p) {
    case SequenceInitializer::Priority::first: return "first";
    case SequenceInitializer::Priority::second: return "second";
    case SequenceInitializer::Priority::last: return "last";
  }
  return "?";
}

struct SequenceInitializer::Live {
  std::vector<Initialization> sequence;
};

std::vector<SequenceInitializer::Initialization>& SequenceInitializer::sequence() { return DH::Ctx<Live>().sequence; }

void SequenceInitializer::AddInitialization(Priority priority, std::string logMessage, std::function<void()> action) {
  sequence().push_back({priority, std::move(action), std::move(logMessage)});
}

void SequenceInitializer::Start() {
  Engine::Log::Info("SequenceInitializer.Start (3924d) : Initialization");
  // The queue is taken out before anything runs, so an action that adds another step puts it into
  // the emptied queue and does not disturb this loop.
  std::vector<Initialization> taken = std::move(sequence());
  sequence().clear();
  // The sort must be stable to keep the order of registration within a priority: last A, first B,
  // last C run as B, A, C.
  std::stable_sort(taken.begin(), taken.end(), [](const Initialization& a, const Initialization& b) {
    return static_cast<int>(a.InitPriority) < static_cast<int>(b.InitPriority);
  });
  for (size_t i = 0; i < taken.size(); ++i) {
    try {
      if (taken[i].InitAction) taken[i].InitAction();
    } catch (const std::exception& e) {
      // A failing step ends the run: the later steps are dropped, having already left the queue.
      // The message lists the whole sorted sequence and marks the step that threw.
      std::string msg = "SequenceInitializer.Start (7a3288) : Error on " + taken[i].LogMessage + "\n";
      msg += "Sequence.Count : " + std::to_string(taken.size()) + "\n";
      for (size_t k = 0; k < taken.size(); ++k) {
        msg += std::to_string(k) + " " + ToString(taken[k].InitPriority) + " " + taken[k].LogMessage;
        if (k == i) msg += " <- current";
        msg += "\n";
      }
      msg += "Exception log\n------------------------------\n";
      msg += e.what();
      msg += "------------------------------\n";
      Engine::Log::Error(msg);
      return;
    }
  }
}

// Steps that never ran go with the menu, so their functions are not called later on objects that
// are gone.
void SequenceInitializer::OnDisable() { sequence().clear(); }
void SequenceInitializer::OnDestroy() { sequence().clear(); }

}  // namespace DH2
