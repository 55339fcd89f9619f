#pragma once
// The boot of the game in "MainLoader": the boot controller, the content and profile loader, the
// service creator and the boot screen. The parts of the boot that belong to the subsystems above
// the core (their services, their steps, the notifications) come from core/boot/BootSteps.h.
#include "platform/context.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

namespace SDK {
class BaseSDK;
}
class SplashBase;
class GameSystemInitializer;

// Turns the engine logger on.
struct DHDebug {
  static void StartLogWriter();
};
// Cache cleaning exists for another platform only; here it does nothing.
struct DHiOSCacheCleaner {
  static void StartCleaningCache() {}
};
// A log-writer hook whose operations are empty; the engine logger is the only sink.
struct LogManager {
  enum class LogSource : int { Engine = 0, DH = 1 };
};

class GameLoaderController : public Engine::Component {
 public:
  struct Live {
    bool LoadingConfigWasCompleteState = false;
    bool AllComponentsWasLoadedState = false;
  };
  struct Tuning {
    float COOLDOWN_LOADER_TIME = 10;
  };
  // The signal that the boot may leave "MainLoader"; raised exactly once per boot controller.
  Engine::Event<> AllComponentsWasLoaded;
  Engine::Ref<SDK::BaseSDK> crashReporting;
  // The games-service facade; started only when the games service is switched to a local
  // player (tests and local sync runs), never in a normal run.
  Engine::Ref<SDK::BaseSDK> gameCenter;
  Engine::Ref<GameSystemInitializer> gameSystemInitializer;
  // The consent dialog, shown while the player's consent is asked (ConsentGate).
  Engine::Ref<SplashBase> splashPrivacy;
  bool componentWasLoaded = false;
  // Kept for the whole game: a later boot controller starts with both set.
  static bool& LoadingConfigWasCompleteState() { return Ctx<Live>().LoadingConfigWasCompleteState; }
  static bool& AllComponentsWasLoadedState() { return Ctx<Live>().AllComponentsWasLoadedState; }
  // Seconds after the systems are ready when the boot goes on without the configuration.
  static float& COOLDOWN_LOADER_TIME() { return Ctx<Tuning>().COOLDOWN_LOADER_TIME; }

  void OkPrivacyBtnClick();
  int signalCount() const { return signalCount_; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine turnOnComponents();
  void loadingConfigWasCompleteAction(bool applied);
  void RaiseSignal();
  int signalCount_ = 0;
};

class GameSystemInitializer : public Engine::Component {
 public:
  Engine::Template NTPpref;
  Engine::Template animationPresets;
  Engine::Template globalTimeCounter;
  Engine::Template audioManager;
  Engine::Template syncManager;
  Engine::Template couponsManager;
  Engine::Template trophyActivityManager;
  Engine::Template halloweenActivityManager;
  Engine::Template splashManager;

 protected:
  void OnEnable() override;
};

class GameLoader : public Engine::Component {
 public:
  bool alreadyLoaded = false;
  bool startLoadConfigFromThisScript = false;

 protected:
  void OnEnable() override;

 private:
  void initNotificationAction();
  void onApplicationActive(int state);
  void onLoadingStarted();
  void onLoadingCompleted(bool applied);
};

class Loader : public Engine::Component {
 public:
  Engine::Ref<GameLoaderController> gameLoaderController;
  Engine::Ref<Engine::SpriteRenderer> fadeSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> crossFadeSlicedSprite;
  Engine::Ref<Engine::SpriteRenderer> progressBar;
  float maxSizeBar = 625;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void startLoadMenu();
  Engine::Routine loadFirstScene();
  std::shared_ptr<Engine::AsyncOperation> load_;
};

}  // namespace DH
