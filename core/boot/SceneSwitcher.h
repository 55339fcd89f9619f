#pragma once
// The faded scene change and the menu's one-time set-up queue.
#include <functional>
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/util/SetUpQueue.h"

namespace DH {

class SceneSwitcher : public Engine::Component {
 public:
  // The switcher's elements of the current scene, and whether a fade is under way.
  struct Live {
    bool CrossFadeActive = true;
    Engine::Ref<Engine::SpriteRenderer> cover, vignette, picture, bar;
    Engine::Ref<Engine::GameObject> collider;
    Engine::Ref<SceneSwitcher> last;
  };
  enum class Scene : int { MainLoader = 0, Game = 1, MenuNew = 2 };
  static const char* SceneName(Scene s);

  Engine::Ref<Engine::SpriteRenderer> fadeSceneSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> fadeVinetteSceneSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> spaceship;
  Engine::Ref<Engine::SpriteRenderer> progressBar;
  // A full-screen object whose collider swallows touches while it is active.
  Engine::Ref<Engine::GameObject> fadeBoxCollider;
  Engine::Ref<Engine::GameObject> mainCameraPosition;

  static bool& CrossFadeActive() { return Ctx<Live>().CrossFadeActive; }
  static constexpr float timeOfAnumation = 0.35f;

  // Fades out and loads the scene; the load runs on `instance`, which must live until then.
  static void SwitchToScene(Scene scene, Engine::Component* instance);
  static void StartFadeInAnimation();
  static void TurnOffCrossFadeElement();
  static void TurnOnCrossFadeElement();
  // The scene's cover is up (a change of scene is under way): touches land on it.
  static bool Covering();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  static void ShowElements();
  static void HideElements();
  static void Fade(Engine::SpriteRenderer* sprite, Engine::Color to, float seconds, std::function<void()> done);
  static Engine::Routine LoadRoutine(std::string name);

  static Engine::Ref<Engine::SpriteRenderer>& cover_() { return Ctx<Live>().cover; }
  static Engine::Ref<Engine::SpriteRenderer>& vignette_() { return Ctx<Live>().vignette; }
  static Engine::Ref<Engine::SpriteRenderer>& picture_() { return Ctx<Live>().picture; }
  static Engine::Ref<Engine::SpriteRenderer>& bar_() { return Ctx<Live>().bar; }
  static Engine::Ref<Engine::GameObject>& collider_() { return Ctx<Live>().collider; }
  static Engine::Ref<SceneSwitcher>& last_() { return Ctx<Live>().last; }
};

}  // namespace DH

// The menu's one-time queue of set-up steps: registered while the menu's objects are made, run once
// on the queue's first frame by priority.
namespace DH2 {

class SequenceInitializer : public Engine::Component {
 public:
  struct Live;  // the queue
  using Priority = SetUpPriority;  // first 1, second 2, last 3
  struct Initialization {
    Priority InitPriority;
    std::function<void()> InitAction;
    std::string LogMessage;
  };
  static void AddInitialization(Priority priority, std::string logMessage, std::function<void()> action);
  static size_t PendingCount() { return sequence().size(); }

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static std::vector<Initialization>& sequence();
};

const char* ToString(SequenceInitializer::Priority p);

}  // namespace DH2

namespace DH {
using DH2::SequenceInitializer;
}  // namespace DH
