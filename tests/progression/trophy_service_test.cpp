// The trophy service and the dialog queue in the booted game: completed tasks are queued once
// and stored, their notifications open one after the other at quiet moments outside a race
// (after a pending level-up), a queue entry that names no trophy is dropped with an error line
// and the queue goes on, and a reboot connects everything again exactly once.
#include <gtest/gtest.h>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/ActivityManagers.h"
#include "progression/trophies/TrophyDialogs.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/text/TextPresets.h"

namespace DH::Testing {
namespace {

using TT = CoreDataShop::TrophyTask;
using GS = CoreData::GameState;
using L = Level::LevelName;
using EM = ExperienceManager;

class TrophyServiceTest : public ProgressionGameTest {
 protected:
  static TrophyActivityManager* Service() { return TrophyActivityManager::Instance().get(); }
  static std::vector<TT> Queue() { return Service() ? Service()->completedTask : std::vector<TT>{}; }
  static std::shared_ptr<BaseTrophyTask> Task(TT id) { return CoreDataShop::AllTrophyTask().at(id); }
  static std::shared_ptr<TrophyData> Trophy(int id) { return CoreDataShop::AllTrophies().at(id); }
  static UI::TrophyTskNotification* Notification() { return Registry()->trophyTskNotification.get(); }
  static std::string NotificationText() {
    auto* n = Notification();
    return n && n->messageText ? n->messageText->text() : "";
  }
  // Completes tasks the way play does, through the events they hear.
  static void FinishPlanet(L level) { GameModeNormal::FinishLevelAction().Raise(level); }
};

TEST_F(TrophyServiceTest, TwoCompletedTasksOpenOneAfterTheOtherAndGiveTheirExperienceWhenShown) {
  Boot();
  ASSERT_TRUE(TrophyActivityManager::WasInit());
  ASSERT_TRUE(SplashManager::WasInit());
  int completedEvents = 0;
  auto sub = TrophyActivityManager::SomeTrophyTaskCompleted().Subscribe([&](TT) { ++completedEvents; });
  // Outside the menu's quiet states nothing opens.
  CoreData::setGameState(GS::gameRuning);
  FinishPlanet(L::Mercury);
  Task(TT::MAKE_FLIP)->completeTask();
  Task(TT::MAKE_FLIP)->completeTask();
  EXPECT_EQ(Queue(), (std::vector<TT>{TT::COMPLETE_MERCURY_PLANET, TT::MAKE_FLIP})) << "queued once each";
  EXPECT_EQ(completedEvents, 2);
  EXPECT_EQ(Engine::Prefs::GetInt("SomeTrophyTaskCompleted", -1), static_cast<int>(TT::MAKE_FLIP));
  EXPECT_EQ(CoreDataLoader::GetNotShowedTrophyTasks(), Queue()) << "the queue is stored at once";
  const int xp = EM::ExperienceTotal();
  for (GS s : {GS::pause, GS::pilotDown, GS::finish}) {
    CoreData::setGameState(s);
    Run(30);
    EXPECT_EQ(Top(), nullptr) << ToString(s);
  }
  EXPECT_EQ(EM::ExperienceTotal(), xp) << "no XP before a notification is shown";

  CoreData::setGameState(GS::mainMenu);
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification));
  EXPECT_EQ(NotificationText(), "\"Finish Mercury\"");
  EXPECT_EQ(Notification()->messageTitle->text(), "Alien");
  EXPECT_EQ(Notification()->completedText->text(), "Task completed!");
  EXPECT_EQ(EM::ExperienceTotal(), xp + Task(TT::COMPLETE_MERCURY_PLANET)->experience);
  EXPECT_EQ(Queue(), std::vector<TT>{TT::MAKE_FLIP});
  Notification()->closeWindowAction(nullptr);
  // The task's XP raised the level: that dialog comes before the next notification.
  ASSERT_EQ(EM::Level(), 2);
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  CloseTop();
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification));
  EXPECT_EQ(NotificationText(), "\"Do a flip and finish the level\"");
  EXPECT_EQ(EM::ExperienceTotal(),
            xp + Task(TT::COMPLETE_MERCURY_PLANET)->experience + Task(TT::MAKE_FLIP)->experience);
  Notification()->closeWindowAction(nullptr);
  Run(120);
  EXPECT_EQ(Top(), nullptr);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(CoreDataLoader::GetNotShowedTrophyTasks().empty());
}

TEST_F(TrophyServiceTest, APendingLevelUpComesBeforeTheNotificationsAndTheSyncScreenLetsThemThrough) {
  Boot();
  CoreData::setGameState(GS::gameRuning);
  FinishPlanet(L::Mercury);
  EM::AddExperience(ExperienceItem(100), "planet");
  // One other dialog open: the queue waits.
  CoreData::setGameState(GS::mainMenu);
  auto* question = Registry()->splashYesNoMessageBox.get();
  ASSERT_NE(question, nullptr);
  Registry()->RegisterOpenedSplash(SplashNames::SplashYesNoMessageBox);
  Run(60);
  EXPECT_EQ(TopName(), "SplashYesNoMessageBox");
  Registry()->CloseSplash(SplashNames::SplashYesNoMessageBox);
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  CloseTop();
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification)) << "the level-up's close leads on";
  Notification()->closeWindowAction(nullptr);
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp)) << "the notification's XP made level 3";
  CloseTop();
  Run(60);
  ASSERT_EQ(Top(), nullptr);

  // Over the sync screen alone, pending dialogs still appear.
  Engine::GameObject* syncGo = Engine::CreateGameObject("SplashSyncScreen");
  syncGo->SetActive(false);
  auto* sync = syncGo->AddComponent<SplashBase>();
  sync->splashName = SplashNames::SplashSyncScreen;
  sync->hidePrevious = false;
  Registry()->RegisterOpenedSplash(sync);
  Task(TT::MAKE_FLIP)->completeTask();
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification));
  EXPECT_EQ(Registry()->CountOfOpenedSplases(), 2);
}

TEST_F(TrophyServiceTest, AStoredEntryThatNamesNoTrophyIsDroppedWithAnErrorAndTheQueueGoesOn) {
  // The stored queue: a task id no trophy lists, then a real one.
  CoreDataSaver::SetNotShowedTrophyTasks({static_cast<TT>(77), TT::MAKE_FLIP});
  Engine::Log::Capture cap;
  Boot();
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification));
  EXPECT_EQ(NotificationText(), "\"Do a flip and finish the level\"");
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "TrophyActivityManager.OpenNotification : no trophy for the completed task 77"));
  EXPECT_TRUE(Queue().empty());
  Notification()->closeWindowAction(nullptr);
  Run(60);
  EXPECT_EQ(Top(), nullptr);

  // Alone at the head, the broken entry still lets a caller's chain go on at once.
  CoreDataSaver::SetNotShowedTrophyTasks({static_cast<TT>(77)});
  Service()->loadNotShowedTasks();
  ASSERT_TRUE(TrophyActivityManager::CanOpenNotification());
  bool wentOn = false;
  TrophyActivityManager::OpenNotification([&] { wentOn = true; });
  EXPECT_TRUE(wentOn);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(TrophyServiceTest, AQueueThatFailsItsIntegrityTestStartsEmpty) {
  CoreDataSaver::SetNotShowedTrophyTasks({TT::MAKE_FLIP});
  Engine::Prefs::SetString("TrophiesNotShowedYet", "13|16");
  Boot();
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(Engine::Prefs::HasKey("TrophiesNotShowedYet"));
  Run(60);
  EXPECT_EQ(Top(), nullptr);
}

TEST_F(TrophyServiceTest, StatesAndTheQueueSurviveARebootAndEverythingIsConnectedOnce) {
  Boot();
  CoreData::setGameState(GS::gameRuning);
  FinishPlanet(L::Mercury);
  ASSERT_EQ(Queue(), std::vector<TT>{TT::COMPLETE_MERCURY_PLANET});
  Reboot();
  EXPECT_EQ(Task(TT::COMPLETE_MERCURY_PLANET)->State, BaseTrophyTask::TrophyTaskState::COMPLETE);
  ASSERT_TRUE(WaitForTop(SplashNames::TophyTskNotification)) << "the stored queue is shown in the menu";
  EXPECT_EQ(NotificationText(), "\"Finish Mercury\"");
  EXPECT_TRUE(Queue().empty());
  Notification()->closeWindowAction(nullptr);
  CoreData::setGameState(GS::gameRuning);
  // The boot's content load came after the service: one subscription each.
  int completed = 0, changed = 0;
  auto a = TrophyActivityManager::SomeTrophyTaskCompleted().Subscribe([&](TT) { ++completed; });
  auto b = TrophyActivityManager::TrophyChangedState().Subscribe([&](int) { ++changed; });
  CoreDataLoader::LoadContentFromAsset();  // a second content load, as a restart at the loader scene brings
  Task(TT::COMPLETE_VENUS_WITH_4_ROLL)->State = BaseTrophyTask::TrophyTaskState::COMPLETE;
  Task(TT::COMPLETE_NEPTUNE_WITHOUT_WHEELS)->completeTask();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(changed, 1) << "the trophy Alien completes once";
  EXPECT_EQ(Trophy(560)->State(), TrophyData::TrophyState::COMPLETE);
  // The service's reload re-reads the stored states and completes a trophy as before, once.
  Service()->ReloadData();
  EXPECT_EQ(Trophy(560)->State(), TrophyData::TrophyState::COMPLETE);
}

}  // namespace
}  // namespace DH::Testing
