// The tournament launcher of the menu the game boots into, against a sync server of the test's
// own. A scripted run of the executable cannot show this case: a headless run takes each reply
// before its next frame, so the play button's fetch is never on its way when a second ends.
#include "tests/sync/SyncClientFixture.h"

#include "core/time/GlobalTimeCounter.h"
#include "menu/TournamentsLauncherMenu.h"
#include "platform/scenes.h"
#include "sync/SyncTournament.h"
#include "sync/SyncTypes.h"
#include "ui/pages/PageController.h"

namespace DH::Testing {
namespace {

using LS = DH2::TournamentsLauncherMenu::TournamentsStatus;

class TournamentLauncher : public SyncClientTest {};

TEST_F(TournamentLauncher, ATournamentThatRunsOutWhileThePlayButtonsFetchIsOnItsWayIsFetchedAfresh) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"ok"})"}},
                       {"/v2/android/tournament",
                        {200, R"({"CurrentTime":1000,"EndTournamentTime":4600,"Seed":4242,"Leaders":[{"Name":"Ace","Result":900}]})"}}});
  StartDevice("device", fake.Address());
  // The menu's set-up fetched the tournament; the player opens the launcher's page.
  ASSERT_TRUE(RunUntil([] {
    auto* l = DH2::TournamentsLauncherMenu::Instance();
    return InMenu() && l && l->Status() == LS::Available;
  }));
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::TournamentsLauncher));
  ASSERT_TRUE(RunUntil([] { return DH2::TournamentsLauncherMenu::Instance()->gameObject().activeInHierarchy(); }));
  DH2::TournamentsLauncherMenu* launcher = DH2::TournamentsLauncherMenu::Instance();
  const int before = fake.Hits("/v2/android/tournament");
  Engine::Log::Capture log;

  // Play: the second fetch goes out; before its reply the tournament's time runs out.
  launcher->playButtonClick();
  ASSERT_EQ(launcher->Status(), LS::TryPlay);
  GlobalTimeCounter::AddNewAlarm(CoreDataSocial::Tournament::LeftTime, 0, false);
  launcher->updateRealTimeLeft();
  EXPECT_EQ(launcher->Status(), LS::Wait);
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "unexpected change"));
  // A fresh fetch, whose reply shows the page again: the player presses play once more.
  ASSERT_TRUE(RunUntil([&] { return fake.Hits("/v2/android/tournament") >= before + 2 && launcher->Status() == LS::Available; }))
      << DH2::TournamentsLauncherMenu::StatusName(launcher->Status());
  ASSERT_TRUE(RunUntil([&] { return SyncManager::Instance()->syncTournament()->InFlight() == 0; }));
  EXPECT_EQ(launcher->Status(), LS::Available);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene()->name(), "MenuNew") << "no run starts on a tournament that ran out";
  EXPECT_TRUE(launcher->playButton->gameObject().activeSelf());
}

}  // namespace
}  // namespace DH::Testing
