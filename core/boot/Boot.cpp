#include "core/boot/Boot.h"

#include <clocale>
#include <cmath>
#include <locale>

#include "core/boot/BootSteps.h"
#include "core/boot/ConsentGate.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/MainThreadQueue.h"
#include "core/time/NTP.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DebugLog.h"

namespace DH {

// The engine logger writes from the first line on; nothing needs turning on here.
void DHDebug::StartLogWriter() {}

// ---------------------------------------------------------------------------------------------
void GameLoaderController::Awake() {
  // The crash-reporting facade (and the games service's, for a local player) start first.
  BootSteps::Run(BootSteps::Point::ControllerCreating, *this);
  DHDebug::StartLogWriter();
  LogDebug("GameLoaderController.Awake : logger on, crash reporting initialised");
  MainThreadQueue::Init();
  // The sync id of profiles of older versions.
  BootSteps::Run(BootSteps::Point::ControllerCreated, *this);
}

void GameLoaderController::OnEnable() {
  WhileEnabled(CoreDataConfigLoader::LoadingCompleted().Subscribe(
      [this](bool applied) { loadingConfigWasCompleteAction(applied); }));
  // A player who has not accepted the privacy policy is asked first; the boot goes on when the
  // player confirms, and nothing is stored before.
  if (ConsentGate::Needed()) {
    if (SplashBase* dialog = splashPrivacy.get()) {
      ConsentGate::Hold();
      WhileEnabled(ConsentGate::Confirmed().Subscribe([this] {
        ConsentGate::Commit();
        OkPrivacyBtnClick();
      }));
      LogDebug("GameLoaderController.OnEnable : asking for the consent to the privacy policy");
      dialog->gameObject().SetActive(true);
      return;
    }
    Engine::Log::Error("GameLoaderController.OnEnable : the scene has no consent dialog; the boot goes on without it");
  }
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
  // Then audio, sync, coupons, the trophy and Halloween activity managers and the dialog queue.
  BootSteps::CreateServices(*this);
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
  // What happened to the stored profile at this start, the player hears of it: a profile that
  // cannot be saved now, or one kept aside because nothing of it checked on this device.
  std::string notice;
  if (!Engine::Prefs::UnsavedReason().empty()) notice = TextPresets::Get(TextPresets::Progress_not_saved);
  if (!CoreDataProtection::TakeKeptAsideNotice().empty())
    notice += (notice.empty() ? "" : "\n") + TextPresets::Get(TextPresets::Progress_kept_aside);
  if (!notice.empty()) MessageBox::setMessage(notice);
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
  for (const std::string& id : BootSteps::ReceivedNotificationIds()) {
    if (id.empty()) continue;
    if (id.find("DailyChallengeTimer") != std::string::npos) {
      // The daily challenge starts, unless its timer still runs.
      BootSteps::Run(BootSteps::Point::LaunchFromDailyChallenge, *this);
      BootSteps::ClearReceivedNotifications();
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
    BootSteps::ClearReceivedNotifications();
    BootSteps::PlanNotificationsAgain();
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
  // What a returning player already owns counts as experience, once.
  BootSteps::Run(BootSteps::Point::MenuLoadStarting, *this);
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
    // No queued dialogs, the planet mode and the tutorial planet's level.
    BootSteps::Run(BootSteps::Point::NewPlayerFirstRace, *this);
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
