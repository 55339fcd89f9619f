#include "core/boot/Boot.h"

#include <clocale>
#include <cmath>
#include <locale>

#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/MainThreadQueue.h"
#include "core/time/NTP.h"
#include "economy/coupons/CouponsManager.h"
#include "ui/util/CameraConfig.h"
#include "core/state/LevelParam.h"
#include "ui/util/DebugLog.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/ActivityManagers.h"
#include "services/AudioManager.h"
#include "services/BaseSDK.h"
#include "services/NotificationManager.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

// The engine logger writes from the first line on; nothing needs turning on here.
void DHDebug::StartLogWriter() {}

// ---------------------------------------------------------------------------------------------
void GameLoaderController::Awake() {
  if (auto* sdk = crashReporting.get()) {
    try {
      sdk->Init();
    } catch (const std::exception& e) {
      Engine::Log::Error(e.what());
    } catch (...) {
      Engine::Log::Error("unknown error");
    }
  }
  if (auto* games = gameCenter.get(); games && Engine::GamesService::mode() == Engine::GamesService::Mode::LocalPlayer)
    games->Init();
  DHDebug::StartLogWriter();
  LogDebug("GameLoaderController.Awake : logger on, crash reporting initialised");
  MainThreadQueue::Init();
  // Profiles of older versions keep their sync id only once they carry the version stamp.
  if (CoreDataSync::service_lastSyncID() != 0 && !Engine::Prefs::HasKey("AndroidIntVer")) {
    CoreDataSync::setService_lastSyncID(1);
    Engine::Prefs::SetInt("AndroidIntVer", CoreData::ANDR_INT_APP_VERSION);
    LogDebug("GameLoaderController.Awake : stored sync id migrated");
  }
}

void GameLoaderController::OnEnable() {
  WhileEnabled(CoreDataConfigLoader::LoadingCompleted().Subscribe(
      [this](bool applied) { loadingConfigWasCompleteAction(applied); }));
  OkPrivacyBtnClick();
}
void GameLoaderController::OkPrivacyBtnClick() {
  if (componentWasLoaded) return;
  componentWasLoaded = true;
  StartCoroutine(turnOnComponents());
}

void GameLoaderController::RaiseSignal() {
  ++signalCount_;
  LogDebug("GameLoaderController.AllComponentsWasLoaded : boot may go on");
  AllComponentsWasLoaded.Raise();
}

Engine::Routine GameLoaderController::turnOnComponents() {
  co_await Engine::NextFrame{};
  LogDebug("GameLoaderController.turnOnComponents : creating the services");
  if (auto* init = gameSystemInitializer.get()) init->gameObject().SetActive(true);
  co_await Engine::NextFrame{};
  AllComponentsWasLoadedState() = true;
  LogDebug("GameLoaderController.turnOnComponents : services ready");
  if (LoadingConfigWasCompleteState()) RaiseSignal();
  co_await Engine::WaitForSeconds{COOLDOWN_LOADER_TIME()};
  if (!LoadingConfigWasCompleteState() || !AllComponentsWasLoadedState()) {
    LoadingConfigWasCompleteState() = true;
    RaiseSignal();
  }
}

void GameLoaderController::loadingConfigWasCompleteAction(bool) {
  if (!AllComponentsWasLoadedState()) {
    LoadingConfigWasCompleteState() = true;
  } else if (!LoadingConfigWasCompleteState()) {
    LoadingConfigWasCompleteState() = true;
    RaiseSignal();
  }
}

// ---------------------------------------------------------------------------------------------
void GameSystemInitializer::OnEnable() {
  DHiOSCacheCleaner::StartCleaningCache();
  if (NTPpref && !NTP::Instance()) Engine::Instantiate(NTPpref);
  if (animationPresets && !AnimationPresets::Instance()) Engine::Instantiate(animationPresets);
  GlobalTimeCounter::InitGlobalTimeCounter(globalTimeCounter);
  AudioManager::InitAudio(audioManager);
  SyncManager::Init(syncManager);
  CouponsManager::Init(couponsManager);
  TrophyActivityManager::Init(trophyActivityManager);
  HalloweenActivityManager::Init(halloweenActivityManager);
  SplashManager::Init(splashManager);
  LogDebug("GameSystemInitializer.OnEnable : services created");
}

// ---------------------------------------------------------------------------------------------
namespace {
// Launch routing done for the stored notification ids, until the game next goes to the background.
struct LaunchRouting {
  bool specialEventMenuLoaded = false;
};
}  // namespace

void GameLoader::OnEnable() {
  CoreDataConfigLoader::InstallLoaderHooks();
  CoreDataLoader::LoadContentFromAsset();
  Engine::Time::SetTargetFrameRate(CoreDataOptions::ForceFrameRateSupported() ? 60 : 30);
  // Every number and date the game writes or reads uses "." and the invariant forms.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  CoreDataLoader::LoadAllData();
  LogDebug("GameLoader.OnEnable : content and profile loaded");
  // A profile kept aside because nothing of it checked on this device: the player hears of it.
  if (!CoreDataProtection::TakeKeptAsideNotice().empty())
    MessageBox::setMessage(TextPresets::Get(TextPresets::Progress_kept_aside));
  CoreDataConfigLoader::LoadParametrs();
  initNotificationAction();
  WhileEnabled(GlobalTimeCounter::OnApplicationActive().Subscribe([this](int s) { onApplicationActive(s); }));
  WhileEnabled(CoreDataConfigLoader::LoadingStarted().Subscribe([this] { onLoadingStarted(); }));
  WhileEnabled(CoreDataConfigLoader::LoadingCompleted().Subscribe([this](bool a) { onLoadingCompleted(a); }));
}

void GameLoader::initNotificationAction() {
  if (alreadyLoaded) return;
  alreadyLoaded = true;
  if (CoreData::gameState() != CoreData::GameState::mainMenu) return;
  for (const std::string& id : NotificationManager::GetAllReceivedNotifiactionID()) {
    if (id.empty()) continue;
    if (id.find("DailyChallengeTimer") != std::string::npos) {
      if (!GameModeDailyChallenges::TimerIsActive()) {
        auto& daily = CoreData::GameModes::DailyChallenges();
        CoreData::setGameMode(&daily);
        daily.SetChallengeId(ChallengeData::GetNextRandomDailyChallenge());
        SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, this);
        auto level = std::make_shared<LevelParam>();
        level->setLevelID(1);
        level->setRecordMileage(0);
        level->setRecordFlightTime(0);
        level->setUserLevel(0);
        CoreData::setCurrentLevel(level);
      }
      NotificationManager::ClearReceivedLocalNotifications();
      return;
    }
    if (id.find("GameSpecialEvent") != std::string::npos) {
      // The ids stay stored for the menu, and the menu's own loader routes again when it starts:
      // the menu is loaded once per launch, not once per loader.
      bool& routed = Ctx<LaunchRouting>().specialEventMenuLoaded;
      if (!routed) {
        routed = true;
        Engine::SceneManager::LoadScene("MenuNew");
      }
      return;
    }
  }
}

void GameLoader::onApplicationActive(int state) {
  if (state == 0) {
    alreadyLoaded = false;
    Ctx<LaunchRouting>().specialEventMenuLoaded = false;
    NotificationManager::ClearReceivedLocalNotifications();
    NotificationManager::UpdateLocalNotifications();
    return;
  }
  if (state != 1) return;
  initNotificationAction();
  if (CoreDataConfigLoader::ConfigWasLoaded()) {
    if (GlobalTimeCounter::IsAlarmActive("CanLoadedNewConfig")) return;
    CoreDataConfigLoader::SetConfigNotLoaded();
    startLoadConfigFromThisScript = true;
    CoreDataConfigLoader::LoadParametrs();
  } else {
    Engine::Log::Warning("GameLoader.onApplicationActive : Config not started loading; prev ConfigWasLoaded: False");
  }
}

void GameLoader::onLoadingStarted() {
  if (!startLoadConfigFromThisScript) return;
  if (auto* splash = SplashController::Instance()) splash->RegisterOpenedSplash(SplashController::SplashNames::SplashUpdateScreen);
}

void GameLoader::onLoadingCompleted(bool applied) {
  if (!startLoadConfigFromThisScript) return;
  startLoadConfigFromThisScript = false;
  if (auto* splash = SplashController::Instance()) splash->CloseSplash(SplashController::SplashNames::SplashUpdateScreen);
  if (applied) Engine::SceneManager::LoadScene("MenuNew");
}

// ---------------------------------------------------------------------------------------------
void Loader::Awake() {
  const float z = CameraConfig::CameraZoomFactor();
  const Engine::Vector2 cover{std::ceil(CameraConfig::ScreenWidth() / z) + 10, std::ceil(CameraConfig::ScreenHeight() / z) + 10};
  if (auto* s = fadeSlicedSprite.get()) s->SetDimensions(cover);
  if (auto* s = crossFadeSlicedSprite.get()) s->SetDimensions(cover);
  maxSizeBar = std::ceil(CameraConfig::ScreenWidth() / z);
}

void Loader::OnEnable() {
  if (auto* c = gameLoaderController.get()) WhileEnabled(c->AllComponentsWasLoaded.Subscribe([this] { startLoadMenu(); }));
  if (auto* bar = progressBar.get()) bar->gameObject().SetActive(false);
}

void Loader::startLoadMenu() {
  LogDebug("Loader.startLoadMenu : components loaded");
  CoreData::setGameState(CoreData::GameState::mainMenu);
  StartCoroutine(loadFirstScene());
  if (CoreData::MainData::CountOfStartingGame() == 0) {
    GlobalTimeCounter::AddNewAlarm("starterPackAlarm", TimerPresets::Starter_pack_alarm_time, false);
    CoreData::MainData::setFirstLaunchDate(Engine::DateTime::UtcNow());
  }
  if (Engine::Prefs::GetInt("StarterPackAvailable", 1) == 1 && Engine::Prefs::GetInt("StarterPackComplete", 0) == 0 &&
      !GlobalTimeCounter::IsAlarmActive("starterPackAlarm"))
    GlobalTimeCounter::AddNewAlarm("starterPackAlarm", TimerPresets::Starter_pack_alarm_time, false);
  CoreData::MainData::setCountOfStartingGame(CoreData::MainData::CountOfStartingGame() + 1);
  ExperiencyByContentConvertor::CalculateUserXP();
  Engine::Prefs::DeleteKey("BigfootOfferInCurrentSession");
  Engine::Prefs::DeleteKey("DailyChallengeOfferInCurrentSession");
  int it = CoreDataSocial::BigFootOfferIterator() + 1;
  if (it > 12) it = 3;
  CoreDataSocial::setBigFootOfferIterator(it);
}

Engine::Routine Loader::loadFirstScene() {
  co_await Engine::WaitForSeconds{1.f};
  if (auto* bar = progressBar.get()) bar->gameObject().SetActive(true);
  CoreData::setGameState(CoreData::GameState::startLoadingMenu);
  SceneSwitcher::Scene first = SceneSwitcher::Scene::MenuNew;
  if (CoreData::MainData::TotalRaceCount() == 0) {
    SplashManager::IsSplashShowingAllowed() = false;
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(static_cast<int>(Level::LevelName::Tutorial));
    first = SceneSwitcher::Scene::Game;
  }
  LogDebug(std::string("Loader.loadFirstScene : loading ") + SceneSwitcher::SceneName(first));
  load_ = Engine::SceneManager::LoadSceneAsync(static_cast<int>(first));
  if (!load_) co_return;
  auto op = load_;
  while (!op->isDone()) {
    if (auto* bar = progressBar.get()) {
      Engine::Vector2 d = bar->dimensions();
      bar->SetDimensions({maxSizeBar * op->progress(), d.y});
    }
    co_await Engine::NextFrame{};
  }
  // The scene has replaced ours by now; a bar that survived gets the full width.
  if (auto* bar = progressBar.get()) bar->SetDimensions({maxSizeBar, bar->dimensions().y});
}

}  // namespace DH
