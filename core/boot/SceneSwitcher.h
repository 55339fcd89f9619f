#pragma once
// The faded scene change, the menu's one-time set-up queue, and the level background dresser.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sprites.h"

namespace DH {

class SceneSwitcher : public Engine::Component {
 public:
  enum class Scene : int { MainLoader = 0, Game = 1, MenuNew = 2 };
  static const char* SceneName(Scene s);

  Engine::Ref<Engine::SpriteRenderer> fadeSceneSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> fadeVinetteSceneSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> spaceship;
  Engine::Ref<Engine::SpriteRenderer> progressBar;
  // A full-screen object whose collider swallows touches while it is active.
  Engine::Ref<Engine::GameObject> fadeBoxCollider;
  Engine::Ref<Engine::GameObject> mainCameraPosition;

  static inline bool CrossFadeActive = true;
  static constexpr float timeOfAnumation = 0.35f;

  // Fades out and loads the scene; the load runs on `instance`, which must live until then.
  static void SwitchToScene(Scene scene, Engine::Component* instance);
  static void StartFadeInAnimation();
  static void TurnOffCrossFadeElement();
  static void TurnOnCrossFadeElement();
  static void ResetForTests();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  static void ShowElements();
  static void HideElements();
  static void Fade(Engine::SpriteRenderer* sprite, Engine::Color to, float seconds, std::function<void()> done);
  static Engine::Routine LoadRoutine(std::string name);

  static inline Engine::Ref<Engine::SpriteRenderer> cover_, vignette_, picture_, bar_;
  static inline Engine::Ref<Engine::GameObject> collider_;
  static inline Engine::Ref<SceneSwitcher> last_;
};

class SequenceInitializer : public Engine::Component {
 public:
  enum class Priority : int { first = 1, second = 2, last = 3 };
  struct Initialization {
    Priority InitPriority;
    std::function<void()> InitAction;
    std::string LogMessage;
  };
  static void AddInitialization(Priority priority, std::string logMessage, std::function<void()> action);
  static size_t PendingCount() { return sequence.size(); }
  static void ResetForTests() { sequence.clear(); }

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static inline std::vector<Initialization> sequence;
};

const char* ToString(SequenceInitializer::Priority p);

}  // namespace DH

namespace DH {

class BackgroundParallax;

// Dresses the level background from the level's configuration once the level map is set up.
class BackgroundLoader : public Engine::Component {
 public:
  Engine::Ref<BackgroundParallax> bgParallax;
  Engine::Ref<Engine::SpriteRenderer> skySlicedSprite, skyObjectSprite;
  Engine::Ref<Engine::SpriteRenderer> md1SlicedSprite, md1Sprite, md2SlicedSprite, md2Sprite, md3SlicedSprite, md3Sprite;

 protected:
  void OnEnable() override;

 private:
  void OnLevelMapWasInit();
};

}  // namespace DH
