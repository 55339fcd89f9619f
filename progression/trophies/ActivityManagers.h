#pragma once
// The progression services made at boot: the trophy service, which brings the trophies and their
// tasks to life and keeps the queue of completed tasks whose notification the player has not
// seen; the seasonal event's activity; and the dialog queue, which shows a pending level-up and
// then the pending trophy notifications at the next quiet moment outside a race.
#include "progression/events/HalloweenActivityManager.h"
#include <functional>
#include <string>
#include <vector>

#include "platform/persistent_service.h"
#include "platform/context.h"
#include "economy/CoreDataShop.h"
#include "platform/events.h"
#include "progression/experience/ExperiencyByContentConvertor.h"
#include "progression/modes/ChallengeData.h"
#include "progression/trophies/TrophyData.h"

namespace DH {

class TrophyActivityManager : public PersistentService<TrophyActivityManager> {
 public:
  struct Live {
    Engine::Event<CoreDataShop::TrophyTask> SomeTrophyTaskCompleted;
    Engine::Event<int> TrophyChangedState;
  };
  // Raised for every task that completes, and for every state change a trophy reports.
  static Engine::Event<CoreDataShop::TrophyTask>& SomeTrophyTaskCompleted() { return Ctx<Live>().SomeTrophyTaskCompleted; }
  static Engine::Event<int>& TrophyChangedState() { return Ctx<Live>().TrophyChangedState; }

  // The service is alive and set up.
  static bool WasInit();
  bool InitWasSuccess = false;

  // The notification queue, oldest first; an id is never held twice.
  std::vector<CoreDataShop::TrophyTask> completedTask;

  void InitTrophyActivityManager();
  // Connects every task and trophy again, which re-reads their stored states (not the queue).
  void ReloadData();
  void addCompletedTask(CoreDataShop::TrophyTask id);
  void removeCompletedTask(CoreDataShop::TrophyTask id);
  void loadNotShowedTasks();

  // A completed task waits and the notification window of the scene is not on screen.
  static bool CanOpenNotification();
  // Shows the oldest waiting notification with the close action and takes it off the queue. A
  // waiting entry whose trophy or task is missing is dropped with an error line and the next one
  // is tried; when none is left to show, the close action runs at once.
  static void OpenNotification(const std::function<void()>& onClose);
  // Sends the bigfoot trophy's completion to the server: the sync subsystem registers it at start,
  // so that the trophies report it without knowing the sync; a second registration is refused.
  static bool RegisterBigfootReport(const std::string& owner, std::function<void()> send);

 protected:
  void AwakeService() override { InitTrophyActivityManager(); }
  void OnDisable() override;

 private:
  void AllAssetWasLoadedReaction();
  void connectAll();
  void disconnectAll();
  void trophyTaskStateChangereaction(CoreDataShop::TrophyTask id, BaseTrophyTask::TrophyTaskState state);
  void trophyStateChangereaction(int id, TrophyData::TrophyState state);
  void storeQueue();
  void openNext(const std::function<void()>& onClose);

  Engine::Subscription assetsLoaded_;
  std::vector<Engine::Subscription> connections_;
  bool connected_ = false;
};


class SplashManager : public PersistentService<SplashManager> {
 public:
  struct Live;  // what changes while the game runs
  // The game states in which the queue acts: mainMenu, startGame, restart, returnToGame and
  // roverBuilderMenu.
  static constexpr int STATES_MASK = 18565;
  // The master switch: nothing opens while it is false.
  static bool& IsSplashShowingAllowed();
  static bool WasInit();
  bool InitWasSuccess = false;

  void InitSplashManager();
  // Opens a pending level-up dialog, else the next trophy notification; it is the close action
  // of every dialog it opens, so pending dialogs follow one another.
  static void TryOpenSplash();

 protected:
  void AwakeService() override { InitSplashManager(); }
  void Update() override;
  void OnDisable() override { InitWasSuccess = false; }
  void OnEnable() override;
};

struct SplashManager::Live {
  bool IsSplashShowingAllowed = true;
};

inline auto SplashManager::IsSplashShowingAllowed() -> bool& { return DH::Ctx<Live>().IsSplashShowingAllowed; }

}  // namespace DH
