#include "progression/trophies/ActivityManagers.h"

#include <algorithm>
#include <utility>

#include "core/boot/SceneSwitcher.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

using TT = CoreDataShop::TrophyTask;

namespace {
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<std::string, std::function<void()>>& BigfootReport() {
  static Engine::Registry<std::string, std::function<void()>> table("trophy report");
  return table;
}
constexpr const char* kBigfootReport = "bigfoot";
}  // namespace

bool TrophyActivityManager::RegisterBigfootReport(const std::string& owner, std::function<void()> send) {
  return BigfootReport().Add(kBigfootReport, owner, std::move(send));
}

// --- the trophy service ------------------------------------------------------------------------
bool TrophyActivityManager::WasInit() {
  TrophyActivityManager* m = Instance().get();
  return m && m->InitWasSuccess;
}

void TrophyActivityManager::InitTrophyActivityManager() {
  if (CoreDataLoader::AllAssetWasLoaded()) AllAssetWasLoadedReaction();
  Engine::DontDestroyOnLoad(&gameObject());
  InitWasSuccess = true;
  assetsLoaded_ = CoreDataLoader::AllAssetWasLoadedAction().Subscribe([this] { AllAssetWasLoadedReaction(); });
}

void TrophyActivityManager::OnDisable() {
  disconnectAll();
  InitWasSuccess = false;
  assetsLoaded_.reset();
}

void TrophyActivityManager::AllAssetWasLoadedReaction() {
  // A later content load (a restart at the loader scene) connects everything again, once.
  disconnectAll();
  loadNotShowedTasks();
  connectAll();
}

void TrophyActivityManager::connectAll() {
  // Tasks before trophies: the service is the first to hear a task complete, so its
  // notification is queued before its trophy reacts.
  for (const auto& [id, task] : CoreDataShop::AllTrophyTask()) {
    if (!task) continue;
    connections_.push_back(
        task->StateChangeAction.Subscribe([this](TT t, BaseTrophyTask::TrophyTaskState s) { trophyTaskStateChangereaction(t, s); }));
    task->LoadTrophyTaskData();
    task->ConnectToEvents();
  }
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies()) {
    if (!trophy) continue;
    connections_.push_back(
        trophy->StateChangeAction.Subscribe([this](int t, TrophyData::TrophyState s) { trophyStateChangereaction(t, s); }));
    trophy->LoadTrophyData();
    trophy->ConnectToTaskEvents();
    trophy->CheckState();
  }
  connected_ = true;
}

void TrophyActivityManager::disconnectAll() {
  if (!connected_) return;
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies())
    if (trophy) trophy->DisconnectTaskEvents();
  for (const auto& [id, task] : CoreDataShop::AllTrophyTask())
    if (task) task->DisconnectEvents();
  connections_.clear();
  connected_ = false;
}

void TrophyActivityManager::ReloadData() {
  if (!InitWasSuccess || !CoreDataLoader::AllAssetWasLoaded()) return;
  disconnectAll();
  connectAll();
}

void TrophyActivityManager::trophyTaskStateChangereaction(TT id, BaseTrophyTask::TrophyTaskState state) {
  if (state != BaseTrophyTask::TrophyTaskState::COMPLETE) return;
  SomeTrophyTaskCompleted().Raise(id);
  Engine::Prefs::SetInt(PrefsPresets::SomeTrophyTaskCompleted, static_cast<int>(id));
  if (std::find(completedTask.begin(), completedTask.end(), id) == completedTask.end()) addCompletedTask(id);
}

void TrophyActivityManager::trophyStateChangereaction(int id, TrophyData::TrophyState state) {
  TrophyChangedState().Raise(id);
  if (id == static_cast<int>(CoreDataShop::TrophyIDs::Bigfoot) && state == TrophyData::TrophyState::COMPLETE)
    if (const auto* send = BigfootReport().Find(kBigfootReport); send && *send) (*send)();
}

void TrophyActivityManager::storeQueue() {
  CoreDataSaver::SetNotShowedTrophyTasks(completedTask);
  Engine::Prefs::RequestSave();
}

void TrophyActivityManager::addCompletedTask(TT id) {
  completedTask.push_back(id);
  storeQueue();
}

void TrophyActivityManager::removeCompletedTask(TT id) {
  auto it = std::find(completedTask.begin(), completedTask.end(), id);
  if (it != completedTask.end()) completedTask.erase(it);
  storeQueue();
}

void TrophyActivityManager::loadNotShowedTasks() { completedTask = CoreDataLoader::GetNotShowedTrophyTasks(); }

bool TrophyActivityManager::CanOpenNotification() {
  TrophyActivityManager* m = Instance().get();
  if (!m || m->completedTask.empty()) return false;
  SplashController* registry = SplashController::Instance();
  if (!registry) return false;
  UI::TrophyTskNotification* window = registry->trophyTskNotification.get();
  if (!window) return false;
  return !(window->gameObject().activeInHierarchy() && window->enabled());
}

void TrophyActivityManager::OpenNotification(const std::function<void()>& onClose) {
  if (!CanOpenNotification()) return;
  Instance()->openNext(onClose);
}

void TrophyActivityManager::openNext(const std::function<void()>& onClose) {
  UI::TrophyTskNotification* window = SplashController::Instance()->trophyTskNotification.get();
  while (!completedTask.empty()) {
    const TT id = completedTask.front();
    std::shared_ptr<TrophyData> trophy = CoreDataShop::GetTrophyDataGyTask(id);
    auto taskIt = CoreDataShop::AllTrophyTask().find(id);
    std::shared_ptr<BaseTrophyTask> task = taskIt == CoreDataShop::AllTrophyTask().end() ? nullptr : taskIt->second;
    removeCompletedTask(id);
    if (trophy && task) {
      window->OnClose = onClose;
      window->ShowNotificationBox(*trophy, *task);
      return;
    }
    // Shown to nobody, it would stand at the head of the queue for ever.
    Engine::Log::Error("TrophyActivityManager.OpenNotification : no " + std::string(trophy ? "task" : "trophy") +
                       " for the completed task " + std::to_string(static_cast<int>(id)) + " (" + TrophyTaskName(id) +
                       "); it is dropped from the queue");
  }
  // Nothing was left to show: the caller's chain goes on.
  if (onClose) onClose();
}

// --- the dialog queue ------------------------------------------------------------------------
bool SplashManager::WasInit() {
  SplashManager* m = Instance().get();
  return m && m->InitWasSuccess;
}

void SplashManager::InitSplashManager() {
  Engine::DontDestroyOnLoad(&gameObject());
  InitWasSuccess = true;
}

void SplashManager::OnEnable() {
  if (Instance().get() == this) InitWasSuccess = true;
}

void SplashManager::Update() {
  if (!IsSplashShowingAllowed() || !CoreData::IsGameStateOneOfThese(STATES_MASK)) return;
  // Not while the scene changes: under its cover no tap reaches a dialog, and a dialog that
  // stops the time would hold the change (leaving a race for the menu) half way. The next
  // scene opens what is pending once its cover is gone.
  if (SceneSwitcher::Covering()) return;
  // The menu state in the race scene is the way out to the menu, which opens them there.
  if (CoreData::gameState() == CoreData::GameState::mainMenu)
    if (Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
        scene && scene->name() == SceneSwitcher::SceneName(SceneSwitcher::Scene::Game))
      return;
  SplashController* registry = SplashController::Instance();
  if (!registry) return;
  const int open = registry->CountOfOpenedSplases();
  if (open >= 2) return;
  if (open == 1) {
    SplashBase* top = registry->GetTopSplash();
    if (!top || top->splashName != SplashNames::SplashSyncScreen) return;
  }
  TryOpenSplash();
}

void SplashManager::TryOpenSplash() {
  SplashController* registry = SplashController::Instance();
  if (registry)
    if (SplashLevelUp* levelUp = registry->splashLevelUp.get(); levelUp && SplashLevelUp::CanOpenSplash()) {
      // The dialog may still be fading out from its last close; it opens again only once gone.
      if (levelUp->gameObject().activeSelf()) return;
      levelUp->OnClose = [] { TryOpenSplash(); };
      levelUp->OpenSplash();
      return;
    }
  if (TrophyActivityManager::CanOpenNotification()) TrophyActivityManager::OpenNotification([] { TryOpenSplash(); });
}

}  // namespace DH
