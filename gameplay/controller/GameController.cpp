/*
 * Drives the race scene through the game state. Buttons, keys, the altitude watch and the app
 * going to the background mostly just set a state; the subscription made in OnEnable then waits
 * for the end of the frame and dispatches the state to the current game mode, the dialogs, the
 * recording and the screen settings. Start holds back the build screen until the level is ready. A
 * failed run goes through levelEndSequence, which waits, adds experience and shows the level-up,
 * trophy and level-end dialogs one after another. Tweens and dialog callbacks hold a Ref, since
 * they can outlast the objects they touch.
 */
#include "gameplay/controller/GameController.h"

#include "economy/shop/ShopPages.h"

#include <algorithm>

#include "core/boot/SceneSwitcher.h"
#include "platform/context.h"
#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/currency/CurrencyManager.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/level/LevelInitial.h"
#include "gameplay/level/LevelManager.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "gameplay/RaceHooks.h"
#include "services/AudioManager.h"
#include "services/EveryplaySDK.h"
#include "services/KesMediationSDK.h"
#include "services/Sdk.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "gameplay/ui/TutorialMenuSplash.h"
#include "economy/CoreDataShop.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "vehicle/RaceLink.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH {

namespace {
using GS = CoreData::GameState;

// Kept in the context rather than in the controller, so that the static carContainerTransform
// works without an instance. Start fills it in.
struct ControllerLive {
  Engine::Ref<Engine::GameObject> carContainer;
};
ControllerLive& Live() { return Ctx<ControllerLive>(); }

// Whether a tutorial overlay is up: the race is not paused meanwhile.
bool TutorialSplashWasActive() { return TutorialMenuSplash::TutorialSplashWasActive(); }

void SetScreenSleep(int timeout) { Engine::Device::SetSleepTimeout(timeout); }

void SetMultitouch(bool on) { Engine::Input::SetMultiTouchEnabled(on); }

bool TopIs(SplashNames name) {
  SplashController* registry = SplashController::Instance();
  SplashBase* top = registry ? registry->GetTopSplash() : nullptr;
  return top && top->splashName == name;
}
}  // namespace

// Both are the rover's to hear, below the race.
Engine::Event<>& GameController::ClearConstructorZone() { return RaceSignals::Get().ClearConstructorZone; }
Engine::Event<>& GameController::GameIsRunning() { return RaceSignals::Get().GameIsRunning; }
// Null until Start has stored the container and again once that object is gone, so callers must
// check it, as CheckPoint::CheckPointDistance does.
Engine::Transform* GameController::carContainerTransform() {
  Engine::GameObject* go = Live().carContainer.get();
  return go ? &go->transform() : nullptr;
}

// Finds the controller that OnEnable registered; OnDisable withdraws it.
GameController* GameController::Instance() { return Engine::Runtime::Get().Service<GameController>(); }


bool GameController::LevelUpCanOpen() {
  // The level-up dialog shows the levels above the one it showed last; a scene without the
  // dialog has nothing to open.
  if (!RaceHooks::LevelUpSplash()()) return false;
  // The first pair of brackets fetches the hook, the second runs it.
  return RaceHooks::LevelUpCanOpenSplash()();
}

// Without a dialog onClose runs at once, so a chain of dialogs that waits for it still goes on. It
// is stored before the dialog opens, so that even an immediate close finds it.
void GameController::OpenLevelUp(std::function<void()> onClose) {
  SplashBase* dialog = RaceHooks::LevelUpSplash()();
  if (!dialog) {
    if (onClose) onClose();
    return;
  }
  dialog->OnClose = std::move(onClose);
  dialog->OpenSplash();
}

// --- lifecycle -------------------------------------------------------------------------------------
void GameController::Awake() {
  if (auto* rate = rateMeSplash.get()) rate->OpenSplash();
  if (auto* box = messageBoxObj.get()) box->SetActive(true);
  Engine::Tweens::Init();
  // The same device offset is added to the shop, menu and pause buttons and taken from the play
  // button, which therefore shifts the opposite way.
  const Engine::Vector3 offset = CameraConfig::GetDeviceOffset();
  for (auto* b : {btnShop.get(), BtnMainMenu.get(), BtnPause.get()})
    if (b) b->transform().SetLocalPosition(b->transform().localPosition() + offset);
  if (auto* b = BtnPlay.get()) b->transform().SetLocalPosition(b->transform().localPosition() - offset);
}

void GameController::OnEnable() {
  Engine::Runtime::Get().RegisterService(this);
  ZQ::Sdk::hideBanner();
  // Ties a button to a member function and skips buttons the scene lacks. The subscription goes
  // into subscriptions_, so OnDisable ends it with the others and no click reaches a disabled
  // controller.
  auto click = [this](const Engine::Ref<UI::BaseButton>& button, void (GameController::*handler)(Engine::Object*)) {
    if (auto* b = button.get()) subscriptions_ += b->OnButtonClick.Subscribe([this, handler](Engine::Object* s) { (this->*handler)(s); });
  };
  click(BtnPlay, &GameController::playBtnClick);
  click(BtnMainMenu, &GameController::mainMenuBtnClick);
  click(BtnClear, &GameController::clearAllBtnClick);
  click(BtnGarage, &GameController::garageBtnClick);
  click(BtnPause, &GameController::pauseBtnClick);
  click(btnShop, &GameController::shopCategoriesBtnClick);
  click(btnWatchDailyReplays, &GameController::btnVatchDailyReplaysClick);
  // The check is needed because this starts a coroutine, which an inactive object cannot run.
  subscriptions_ += CoreData::GameStateChanged().Subscribe([this] {
    if (gameObject().activeInHierarchy()) StartCoroutine(dispatchAtEndOfFrame());
  });
  // The watch runs when the altitude changes, not from Update, and each such notice adds one
  // frame's time to its timer.
  subscriptions_ += CarBlackBox::altitudeWasChanged().Subscribe([this] { criticalAltitudeWatch(Engine::Time::deltaTime()); });
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::CRYSTALS})
    subscriptions_ += CurrencyManager::GetCurrency(t).onBalanceChange.Subscribe([this] {
      // While the race runs, balance changes leave the shop mark as it is, which spares a shop
      // count for every coin picked up.
      if (CoreData::gameState() != GS::gameRuning) calculateMaxShopPurchase();
    });
  // Bound to the run that is current at this moment. The lambda reads oldRecordMileage when it
  // fires, so it sees the value that Start stores later.
  subscriptions_ += CoreData::CurrentLevel().mileageWasChanged.Subscribe([this] {
    if (GameMode* mode = CoreData::gameMode()) mode->OnMileageChanged(oldRecordMileage);
  });
  subscriptions_ += GlobalTimeCounter::OnApplicationActive().Subscribe([this](int state) { applicationActive(state); });
  // The checkpoint hint tapped away: the tutorial's second step is done, and the profile check
  // that waited for it may run now.
  subscriptions_ += TutorialMenuSplash::TutorialSplashClosedByClick().Subscribe([](SplashController::SplashNames name) {
    if (name == SplashController::SplashNames::SplashTutorial_2) RaceHooks::StartForceSync()();
  });
  if (auto* v = versionText.get()) v->SetActive(false);
  if (auto* d = btnDvelopMenu.get()) d->SetActive(false);
}

void GameController::OnDisable() {
  Engine::Runtime::Get().UnregisterService(this);
  subscriptions_.clear();
  // The warning's tween loops without end, so it has to be stopped here; it would not finish by
  // itself.
  if (criticalAltitudeTweener) criticalAltitudeTweener->Kill();
  if (uiCarControlsTweener) uiCarControlsTweener->Kill();
}

void GameController::Start() {
  if (YesNoMessageBox* box = YesNoMessageBox::Instantiate({0, 1, -21}, nullptr)) {
    box->transform().SetPosition({0, 1, -21});
    // This is where a yes to the question from clearAllBtnClick arrives. The box is made once here
    // and only shown there.
    subscriptions_ += box->onYesButtonClick.Subscribe([this] { clearConstructorZone(); });
  }
  Live().carContainer = CarContainer;
  // The build screen comes once the level's track is there, so no race starts over nothing; a
  // level that could not be loaded sends the game back to the menu instead.
  StartCoroutine(askForBuilderWhenLevelIsReady());
  if (auto* c = UICarControls.get()) c->SetActive(false);
  if (auto* b = LevelManagerUIElement.get()) b->SetActive(true);
  // Brings the level manager to the camera's height and keeps its x and z. Without a camera its
  // own height stays.
  if (auto* lm = LevelManager.get()) {
    const Engine::Vector3 p = lm->transform().position();
    const float y = MainCamera ? MainCamera->transform().position().y : p.y;
    lm->transform().SetPosition({p.x, y, p.z});
  }
  updateSpecialEventTimer();
  updateGameEventTimer();
  calculateMaxShopPurchase();
  // Keeps the record as it stood before the race, since the run's own record can change under way.
  // The game mode gets this old value with every mileage change.
  oldRecordMileage = CoreData::CurrentLevel().recordMileage();
}

// Looks once a frame. A failed load ends the wait without setting a state, so the build screen
// does not open.
Engine::Routine GameController::askForBuilderWhenLevelIsReady() {
  while (!LevelInitial::WasInit()) {
    if (LevelManager::LoadFailed()) co_return;
    co_await Engine::NextFrame{};
  }
  CoreData::setGameState(GS::roverBuilderMenu);
}

void GameController::OnApplicationQuit() {
  CoreDataSaver::SaveGameStopwatch();
  GlobalTimeCounter::DeleteStopwatch("GameStopwatch");
}

// --- state dispatch --------------------------------------------------------------------------------
Engine::Routine GameController::dispatchAtEndOfFrame() {
  // If the state changes twice within a frame, each change starts its own wait and both dispatch
  // the second state; the first gets no handling. A state that must be handled has to last until
  // the end of the frame.
  co_await Engine::WaitForEndOfFrame{};
  // The state current now, not the one that caused the raise.
  dispatch(CoreData::gameState());
}

void GameController::dispatch(GS state) {
  GameMode* mode = CoreData::gameMode();
  // None stands in when no mode is chosen, so the cases below can call the mode without a check.
  if (!mode) mode = &CoreData::GameModes::None();
  switch (state) {
    case GS::roverBuilderMenu:
      mode->RoverBuilderMenu();
      SetMultitouch(false);
      // playBtnClick raises the total race count, so a later visit to the build menu does not
      // start a race by itself again.
      if (CoreData::MainData::TotalRaceCount() == 0) playBtnClick(nullptr);  // the first race starts by itself
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::carBuild:
      mode->CarBuild();
      SetMultitouch(false);
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::startGame:
      // The mode's StartGame is called inside, unlike in the other cases, because the listeners
      // and the running state have to follow it in order.
      startGame();
      SetScreenSleep(Engine::Device::kNeverSleep);
      break;
    case GS::gameRuning:
      mode->GameRuning();
      // The level end may still be shrinking the controls or may have left them hidden at scale
      // zero. The tween must go first, or it would shrink them again and its completion would
      // switch them off.
      if (uiCarControlsTweener) uiCarControlsTweener->Kill();
      uiCarControlsTweener.reset();
      if (auto* c = UICarControls.get()) {
        c->SetActive(true);
        c->transform().SetLocalScale(ScalePresets::NORMAL);
      }
      // An active buffer means a recording was begun earlier, for example before a pause, so it is
      // continued instead of started anew.
      if (EveryplaySDK::VideoBufferIsActive())
        EveryplaySDK::ResumeRecording();
      else
        EveryplaySDK::StartRecording();
      break;
    case GS::pause:
      mode->Pause();
      // While the mediation's own screen is up the game pauses without the pause dialog, which
      // would otherwise open along with the ad.
      if (!KesMediationSDK::GUIActive())
        if (SplashController* registry = SplashController::Instance())
          registry->RegisterOpenedSplash(SplashNames::SplashPause);
      EveryplaySDK::PauseRecording();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::pilotDown:
      mode->PilotDown();
      showSplashLevelEnd();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::fuelEmpty:
      mode->FuelEmpty();
      showSplashLevelEnd();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::timeIsOwer:
      mode->TimeIsOwer();
      showSplashLevelEnd();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::criticalAltitude:
      mode->CriticalAltitude();
      showSplashLevelEnd();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::restart:
      mode->Restart();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::finish:
      mode->Finish();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    case GS::returnToGame:
      mode->ReturnToGame();
      // returnToGame is only a passing state: after the mode has reacted, the race runs on, and
      // the new state brings its own dispatch with the controls and the recording.
      CoreData::setGameState(GS::gameRuning);
      SetScreenSleep(Engine::Device::kNeverSleep);
      break;
    case GS::mainMenu:
      mode->ToMainMenu();
      EveryplaySDK::StopRecording();
      SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::MenuNew, this);
      CoreDataSaver::SaveConstructionZone();
      SetScreenSleep(Engine::Device::kSystemSetting);
      break;
    default:
      break;  // none, restartFromCheckpoint, startLoadingMenu and flag combinations
  }
}

// The mode prepares the race before the GameIsRunning listeners hear of it, and the state changes
// after both. The mode's GameRuning follows later, from the dispatch at the end of a frame.
void GameController::startGame() {
  ZQ::Sdk::showBanner();
  if (GameMode* mode = CoreData::gameMode()) mode->StartGame();
  GameIsRunning().Raise();
  if (auto* c = UICarControls.get()) c->SetActive(true);
  if (auto* b = LevelManagerUIElement.get()) b->SetActive(false);
  CoreData::setGameState(GS::gameRuning);
  SetMultitouch(true);
  CarBlackBox::ClearAllStats();
  // A buffer left from an earlier run is closed first, so the new recording begins with this race.
  if (EveryplaySDK::VideoBufferIsActive()) EveryplaySDK::StopRecording();
  EveryplaySDK::StartRecording();
  // The race photo waits for the camera shot service; the run keeps no picture until then.
}

// --- buttons ---------------------------------------------------------------------------------------
void GameController::playBtnClick(Engine::Object*) {
  CoreData::setGameState(GS::carBuild);
  if (GameMode* mode = CoreData::gameMode()) mode->TryRunGame();
  CoreData::MainData::setTotalRaceCount(CoreData::MainData::TotalRaceCount() + 1);
  ++CoreData::MainData::CountOfRaceInCurrentSession();
  CoreData::AddUniqueRover(CoreData::CarConstructor::ConstructionZone());
  CoreDataSaver::SaveConstructedRovers();
  // A count of -1 means that races are not counted: it stays -1, while 4 becomes 5.
  if (CoreData::MainData::CountOfRacing() != -1)
    CoreData::MainData::setCountOfRacing(CoreData::MainData::CountOfRacing() + 1);
}

void GameController::mainMenuBtnClick(Engine::Object*) { CoreData::setGameState(GS::mainMenu); }

// Only asks; the parts are cleared by clearConstructorZone once yes is pressed. The interstitial
// is requested whatever the answer, and the banner comes back when the ad closes or fails.
void GameController::clearAllBtnClick(Engine::Object*) {
  if (YesNoMessageBox* box = YesNoMessageBox::instance())
    box->ShowMessageBox(TextPresets::Get(TextPresets::RESET_MESSAGE), static_cast<int>(YesNoMessageBox::ButtonType::YesNo),
                        std::nullopt, "", TextMeshConfigurator::TextSize::None, -1);
  ZQ::Sdk::showInter([](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  });
}

// The listeners clear the zone first, so that the centre of mass is worked out from what is left.
void GameController::clearConstructorZone() {
  ClearConstructorZone().Raise();
  if (BuildAreaUIView* screen = buildAreaUIView.get()) screen->UpdateCenterOfMass();
}

void GameController::garageBtnClick(Engine::Object*) {
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashNames::SplashGarage);
}

void GameController::pauseBtnClick(Engine::Object*) {
  if (KesMediationSDK::GUIActive() || TutorialSplashWasActive() || CoreData::gameState() == GS::finish) return;
  CoreData::setGameState(GS::pause);
}

void GameController::shopCategoriesBtnClick(Engine::Object*) {
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashNames::SplashCategoryShop);
}

void GameController::btnVatchDailyReplaysClick(Engine::Object*) {
  // The video service's daily replays are not part of this edition: there is no link to open.
}

// --- critical altitude ---------------------------------------------------------------------------
void GameController::criticalAltitudeWatch(float dt) {
  const float altitude = CarBlackBox::altitude();
  const bool outside =
      altitude >= CarBlackBox::TopCriticalAltitude() || altitude <= CarBlackBox::BottomCriticalAltitude();
  Engine::SpriteRenderer* warning = criticalAltitudeBooble.get();
  if (outside) {
    // The flag lets the warning start once per stay outside; otherwise each altitude change would
    // begin the blinking anew.
    if (!criticalShown_) {
      criticalShown_ = true;
      if (warning) {
        warning->gameObject().SetActive(true);
        if (criticalAltitudeTweener) criticalAltitudeTweener->Kill();
        Engine::Ref<Engine::SpriteRenderer> ref(warning);
        // Fades the warning out and back in, half a second each way, until the tween is killed.
        // Both lambdas check the sprite, which may be destroyed while the tween still runs.
        criticalAltitudeTweener = Engine::Tweens::To(
                                      [ref] { return ref ? ref->color() : ColorPresets::TRANSPARENT; },
                                      [ref](Engine::Color c) {
                                        if (ref) ref->SetColor(c);
                                      },
                                      ColorPresets::TRANSPARENT, 0.5f)
                                      ->SetLoops(-1, Engine::LoopType::Yoyo)
                                      ->SetEase(Engine::Ease::Linear);
      }
    }
    if (altitudeTimer >= maxAltitudeTime) {
      CoreData::setGameState(GS::criticalAltitude);
      altitudeTimer = 0;
    } else {
      altitudeTimer += dt;
    }
  } else if (criticalShown_) {
    // Back inside the limits. The colour is restored because the tween can stop half faded, and
    // the timer starts from zero, so separate short stays outside do not add up.
    criticalShown_ = false;
    if (warning) {
      warning->gameObject().SetActive(false);
      warning->SetColor(ColorPresets::NORMAL);
    }
    if (criticalAltitudeTweener) criticalAltitudeTweener->Kill();
    criticalAltitudeTweener.reset();
    altitudeTimer = 0;
  }
}

// --- the level end ---------------------------------------------------------------------------------
void GameController::showSplashLevelEnd() {
  if (levelEnd_) StopCoroutine(levelEnd_);
  levelEnd_ = StartCoroutine(levelEndSequence());
}

Engine::Routine GameController::levelEndSequence() {
  if (TopIs(SplashNames::SplashLevelEnded)) co_return;
  co_await Engine::WaitForSeconds{3.f};
  // The run may have been saved during the wait, for instance by rolling over the finish line with
  // empty energy, and then neither experience nor a failure dialog is due here.
  if (!CoreData::IsGameStateOneOfThese({GS::pilotDown, GS::fuelEmpty, GS::criticalAltitude})) co_return;
  // Added before the dialogs are checked, so that a level gained in this run can already count for
  // the level-up dialog.
  if (GameMode* mode = CoreData::gameMode()) mode->AddExperienceByLevel();
  tryShowLevelEnd();
  co_await Engine::WaitForSeconds{3.f};
  AudioManager::StopControlFxAudio();
}

// Works like the chain after the finish: every closed dialog calls back here, and the level end
// opens when neither of the others can. The callback does nothing once the controller is gone.
void GameController::tryShowLevelEnd() {
  Engine::Ref<GameController> self(this);
  auto again = [self] {
    if (GameController* c = self.get()) c->tryShowLevelEnd();
  };
  if (LevelUpCanOpen()) {
    OpenLevelUp(again);
    return;
  }
  if (RaceHooks::TrophyNotificationCanOpen()()) {
    RaceHooks::OpenTrophyNotification()(again);
    return;
  }
  showLevelEnd();
}

void GameController::showLevelEnd() {
  // Checked again because other dialogs may have been open since levelEndSequence looked.
  if (TopIs(SplashNames::SplashLevelEnded)) return;
  LevelParam& run = CoreData::CurrentLevel();
  // The state tells how the run failed and which death count grows. If the state has changed while
  // the earlier dialogs were open, nothing is counted and no level end opens.
  switch (CoreData::gameState()) {
    case GS::criticalAltitude:
      run.setFlightTime(0);  // ignored in this state, as the flight record is
      CarBlackBox::ClearAllStats();
      break;
    case GS::fuelEmpty:
      run.setTotalDeathsByGazoline(run.totalDeathsByGazoline() + 1);
      break;
    case GS::pilotDown:
      run.setTotalDeathsByPilotDown(run.totalDeathsByPilotDown() + 1);
      break;
    default:
      return;
  }
  // Opened after the counts are written, so that the dialog finds them up to date.
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashNames::SplashLevelEnded);
  if (Engine::GameObject* controls = UICarControls.get()) {
    if (uiCarControlsTweener) uiCarControlsTweener->Kill();
    Engine::Ref<Engine::GameObject> ref(controls);
    Engine::Ref<GameController> self(this);
    // Shrinks the controls to nothing in 0.4 seconds and only then switches them off. The dispatch
    // of gameRuning cancels this and restores the scale.
    uiCarControlsTweener = Engine::Tweens::To(
                               [ref] { return ref ? ref->transform().localScale() : Engine::Vector3{}; },
                               [ref](Engine::Vector3 s) {
                                 if (ref) ref->transform().SetLocalScale(s);
                               },
                               Engine::Vector3{0, 0, 0}, 0.4f)
                               ->SetEase(Engine::Ease::Linear)
                               ->OnComplete([self] {
                                 if (GameController* c = self.get()) c->closeUICarControls();
                               });
  }
}

void GameController::closeUICarControls() {
  if (auto* c = UICarControls.get()) c->SetActive(false);
}

// --- keys, background, shop mark -------------------------------------------------------------------
void GameController::Update() {
  using Engine::Input;
  using Engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::Back)) {
    SplashController* registry = SplashController::Instance();
    // Back closes the top dialog first. Only when none was closed does it act on the state: pause,
    // resume or leave the build menu.
    if (!(registry && registry->HideTopSplash())) {
      switch (CoreData::gameState()) {
        // The race goes on under a tutorial hint; it cannot be paused while one is up.
        case GS::gameRuning:
          if (!TutorialSplashWasActive()) CoreData::setGameState(GS::pause);
          break;
        case GS::pause: CoreData::setGameState(GS::gameRuning); break;
        case GS::roverBuilderMenu: CoreData::setGameState(GS::mainMenu); break;
        default: break;
      }
    }
  }
  if (Input::GetKeyDown(KeyCode::Menu)) setGameOnPause();
}

// Called by the menu key and when the app goes to the background. Other states than those listed,
// such as the build menu or the finish, have no run to pause and are left alone.
void GameController::setGameOnPause() {
  if (KesMediationSDK::GUIActive() || TutorialSplashWasActive()) return;
  if (!CoreData::IsGameStateOneOfThese({GS::fuelEmpty, GS::gameRuning, GS::pilotDown, GS::startGame})) return;
  // A pause or level-end dialog on top means the run already stands still, and a new pause state
  // would disturb it.
  if (TopIs(SplashNames::SplashLevelEnded) || TopIs(SplashNames::SplashPause)) return;
  GS target = GS::pause;
  if (CoreData::gameMode() == &CoreData::GameModes::SpecialEvent() && !CoreData::CurrentLevelIsNull()) {
    if (const auto& event = CoreData::CurrentLevel().SpecialEvent) {
      const std::int64_t now = Engine::Clocks::LocalNowTicks();
      // A special event that has run out cannot be continued after the pause, so the game goes to
      // the main menu instead.
      if (RaceHooks::SpecialEventOutOfDates()(*event, now)) target = GS::mainMenu;
    }
  }
  CoreData::setGameState(target);
}

// The countdown of the first running seasonal event that has a timer button, else none.
void GameController::updateSpecialEventTimer() {
  Engine::GameObject* button = btnSpecialEventTimer.get();
  if (!button) return;
  const std::vector<std::string>& active = CoreData::ActiveSpecialEvents();
  for (const std::shared_ptr<SpecialEventItem>& item : CoreDataShop::SpecialEvents()) {
    // An event without a click handler has no use for the button and is passed over, even if it is
    // active.
    if (!item || !item->OnSpecialEventTimerButtonClick) continue;
    if (std::find(active.begin(), active.end(), item->EventName) == active.end()) continue;
    button->SetActive(true);
    if (auto* timer = button->GetComponent<UI::BtnSpecialEventTimer>()) timer->SetContent(item);
    // The button shows a single event, so the first match in the shop's order wins.
    return;
  }
  button->SetActive(false);
}

// The countdown of the game event in force, else none.
void GameController::updateGameEventTimer() {
  Engine::GameObject* button = btnGameEventTimer.get();
  if (!button) return;
  if (!GameEventsData::SomeGameEventIsActive()) {
    button->SetActive(false);
    return;
  }
  button->SetActive(true);
  if (auto* timer = button->GetComponent<UI::BtnGameEventTimer>()) timer->SetContent(GameEventsData::ActiveGameEvent());
}

void GameController::applicationActive(int state) {
  // The game event may have begun or ended while the app was away, so its button is brought up to
  // date on return.
  if (state == 1) updateGameEventTimer();
  if (state == 0) {
    setGameOnPause();
    Engine::Prefs::Save();
  }
}

void GameController::calculateMaxShopPurchase() {
  // At the end of the frame, once the balance change that asked for it has settled.
  StartCoroutine([](Engine::Ref<GameController> self) -> Engine::Routine {
    // The Ref is a parameter and not a capture, because a coroutine copies its parameters into its
    // own frame, while the lambda's captures would be gone after this first wait.
    co_await Engine::WaitForEndOfFrame{};
    GameController* c = self.get();
    if (!c) co_return;
    SplashController* registry = SplashController::Instance();
    auto* shop = registry ? dynamic_cast<SplashCategoryShop*>(registry->GetSplash(SplashNames::SplashCategoryShop)) : nullptr;
    Engine::TextMesh* flag = c->ShopAvalibleFlag.get();
    if (!flag) co_return;
    // Without the shop dialog nothing can be counted, so the mark is hidden rather than left at an
    // old state.
    if (!shop) {
      flag->gameObject().SetActive(false);
      co_return;
    }
    // Brings both counts up to date before they are read; one affordable item of either kind is
    // enough to show the mark.
    shop->CalculateCount();
    const bool some = shop->equipAvailableCount != 0 || shop->partsAvailableCount != 0;
    flag->gameObject().SetActive(some);
    if (some) {
      flag->SetText("!");
      flag->Commit();
    }
  }(Engine::Ref<GameController>(this)));
}

}  // namespace DH
