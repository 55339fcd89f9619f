#pragma once
// The race controller of the "Game" scene: it turns the game state into the race. For every
// state it first calls the current mode's hook of the same name, then does its own part (the
// build screen and the race screen, the start, the level-end sequence, the return to the menu).
// It also owns the critical-altitude watch, the back and menu keys, the reaction to the
// application going to the background and the buttons of both screens.
#include <functional>

#include "core/state/CoreData.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH {

class PartManager;
class RoverDataModel;
class BuildAreaUIView;
class SplashBase;
namespace UI {
class BaseButton;
}

class GameController : public Engine::Component {
 public:
  // The player confirmed clearing the grid, or the garage is about to load a stored design.
  static Engine::Event<>& ClearConstructorZone();
  // A race starts; the rover builder builds the rover.
  static Engine::Event<>& GameIsRunning();
  // The rover container's transform, set when the race scene starts; the checkpoints measure
  // distances from it.
  static Engine::Transform* carContainerTransform();

  // The race scene's controller; it registers itself while enabled.
  static GameController* Instance();

  // --- scene references ---
  Engine::Ref<Engine::GameObject> LevelManager;
  Engine::Ref<Engine::GameObject> LevelManagerUIElement;  // the build screen
  Engine::Ref<Engine::Camera> MainCamera;
  Engine::Ref<Engine::GameObject> UICarControls;  // the race screen's driving controls
  Engine::Ref<Engine::GameObject> CarContainer;
  Engine::Ref<Engine::GameObject> messageBoxObj;
  Engine::Ref<Engine::GameObject> btnDvelopMenu;
  Engine::Ref<Engine::GameObject> versionText;
  Engine::Ref<UI::BaseButton> BtnPlay, BtnMainMenu, BtnClear, BtnGarage, BtnPause, btnShop, btnWatchDailyReplays;
  Engine::Ref<Engine::GameObject> btnSpecialEventTimer, btnGameEventTimer;
  Engine::Ref<Engine::TextMesh> ShopAvalibleFlag;
  Engine::Ref<Engine::SpriteRenderer> criticalAltitudeBooble;
  Engine::Ref<SplashBase> rateMeSplash;
  Engine::Ref<DH::BuildAreaUIView> buildAreaUIView;
  // The part templates (read by the rover model and the grid procedures).
  Engine::Ref<PartManager> partManager;
  Engine::Ref<RoverDataModel> roverDataModel;
  Engine::Ref<Engine::Camera> cameraPlanet, cameraBG;

  // --- run-time fields ---
  float oldRecordMileage = 0;
  float altitudeTimer = 0;
  float maxAltitudeTime = 2;

  // The build screen's countdown buttons of a running seasonal event and game event: shown with
  // their event, hidden while none runs.
  void updateSpecialEventTimer();
  void updateGameEventTimer();
  // Starts the level-end sequence (a running one is stopped first).
  void showSplashLevelEnd();
  // The build screen's play button: the mode decides whether the race starts.
  void playBtnClick(Engine::Object* sender = nullptr);
  void mainMenuBtnClick(Engine::Object* sender = nullptr);
  void clearAllBtnClick(Engine::Object* sender = nullptr);
  void garageBtnClick(Engine::Object* sender = nullptr);
  void pauseBtnClick(Engine::Object* sender = nullptr);
  void shopCategoriesBtnClick(Engine::Object* sender = nullptr);
  void btnVatchDailyReplaysClick(Engine::Object* sender = nullptr);
  void clearConstructorZone();
  // The pause request of the menu key and of going to the background.
  void setGameOnPause();
  // One step of the critical-altitude watch (each time the telemetry's altitude changes).
  void criticalAltitudeWatch(float dt);

  // Whether the level-up dialog has something to show, and opening it with a close action.
  static bool LevelUpCanOpen();
  static void OpenLevelUp(std::function<void()> onClose);


 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationQuit() override;

 private:
  Engine::Routine askForBuilderWhenLevelIsReady();
  Engine::Routine dispatchAtEndOfFrame();
  void dispatch(CoreData::GameState state);
  void startGame();
  Engine::Routine levelEndSequence();
  void tryShowLevelEnd();
  void showLevelEnd();
  void closeUICarControls();
  void applicationActive(int state);
  void calculateMaxShopPurchase();

  Engine::SubscriptionSet subscriptions_;
  Engine::RoutineId levelEnd_;
  Engine::TweenPtr criticalAltitudeTweener;
  Engine::TweenPtr uiCarControlsTweener;
  bool criticalShown_ = false;
};


}  // namespace DH
