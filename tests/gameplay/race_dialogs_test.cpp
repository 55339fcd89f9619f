// The race's dialogs in the real race scene: the pause dialog (time stands still, loot off, the
// back key resumes, restart keeps the records), the level-end dialog (the award is credited once
// however often the dialog opens over the ended run; without a run it goes to the menu) and the
// continue panel inside it after a failure with a checkpoint (continuing restores the run,
// skipping leads to a restart).
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/levelend/CheckpointLevelEnd.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/levelend/SplashPause.h"
#include "platform/input.h"
#include "platform/log.h"
#include "tests/support/RaceFixture.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Bars.h"
#include "ui/widgets/Buttons.h"

namespace DH::Testing {
namespace {

template <class T>
T* Top(SplashNames name) {
  SplashController* r = SplashController::Instance();
  SplashBase* top = r ? r->GetTopSplash() : nullptr;
  return top && top->splashName == name ? dynamic_cast<T*>(top) : nullptr;
}

class RaceDialogs : public RaceTest {
 protected:
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  }
  SplashLevelEnded* WaitForLevelEnd(int frames = 900) {
    SplashLevelEnded* d = nullptr;
    rt().RunUntil(
        [&] {
          SplashController* r = SplashController::Instance();
          SplashBase* top = r ? r->GetTopSplash() : nullptr;
          d = Top<SplashLevelEnded>(SplashNames::SplashLevelEnded);
          // The level-up and trophy notifications the run earned come first: the player taps
          // each away once it has opened.
          if (top && !d && top->gameObject().activeSelf()) {
            DOE::DOEOpeningClosing* a = top->tweenManager();
            if (!a || !a->IsOpening()) top->menuUIItemClick();
          }
          return d && d->buttonIsActive;
        },
        frames, kStep);
    return d && d->buttonIsActive ? d : nullptr;
  }
  static void Click(UI::SimpleBtn* b) {
    ASSERT_NE(b, nullptr);
    b->OnButtonClick.Raise(b);
  }
};

TEST_F(RaceDialogs, PauseStopsTheRaceAndTheBackKeyResumesIt) {
  StartTutorial();
  HoldForward(true);
  Run(100);
  CoreData::setGameState(GS::pause);
  Run(2);
  auto* pause = Top<UI::SplashPause>(SplashNames::SplashPause);
  ASSERT_NE(pause, nullptr);
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0);
  EXPECT_FALSE(BaseLoot::EnableLoot());
  const float there = Level().mileage();
  Run(120);
  EXPECT_FLOAT_EQ(Level().mileage(), there) << "the rover stands still behind the dialog";
  EXPECT_TRUE(SplashController::Instance()->HideTopSplash()) << "the back key is taken";
  Run(30);
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
  EXPECT_EQ(Top<UI::SplashPause>(SplashNames::SplashPause), nullptr);
  EXPECT_TRUE(BaseLoot::EnableLoot());
  EXPECT_GT(CoreDataOptions::GameTimeScale(), 0);
  Run(60);
  EXPECT_GT(Level().mileage(), there);
}

TEST_F(RaceDialogs, RestartFromPauseKeepsTheDistanceRecord) {
  StartTutorial();
  HoldForward(true);
  Run(200);
  const float reached = std::trunc(Level().mileage());
  ASSERT_GT(reached, 10);
  CoreData::setGameState(GS::pause);
  Run(2);
  auto* pause = Top<UI::SplashPause>(SplashNames::SplashPause);
  ASSERT_NE(pause, nullptr);
  Click(pause->btnRestart.get());
  ASSERT_TRUE(rt().RunUntil([] { return CoreData::gameState() == GS::gameRuning || CoreData::gameState() == GS::carBuild ||
                                        CoreData::gameState() == GS::roverBuilderMenu; },
                            300, kStep));
  EXPECT_TRUE(Saw({GS::pause, GS::restart}));
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(19).RecordMileage, reached);
  EXPECT_TRUE(BaseLoot::EnableLoot());
}

TEST_F(RaceDialogs, TheFinishAwardIsCreditedOnceHoweverOftenTheDialogOpens) {
  StartTutorial();
  const int before = CurrencyManager::GetMoney(CurrencyType::COINS);
  HoldForward(true);
  ASSERT_TRUE(RunUntilState(GS::finish, 3000));
  SplashLevelEnded* end = WaitForLevelEnd();
  ASSERT_NE(end, nullptr);
  const int after = CurrencyManager::GetMoney(CurrencyType::COINS);
  EXPECT_GT(after, before) << "the first completion pays its award";
  EXPECT_EQ(end->configurationsBuilt(), 1);
  ASSERT_TRUE(end->headerText);
  EXPECT_FALSE(end->headerText->text().empty());
  EXPECT_TRUE(end->timeContaner && end->timeContaner->activeSelf()) << "a finish shows its time";
  EXPECT_FALSE(end->checkpointLevelEnd->gameObject().activeSelf()) << "no continue after a finish";

  // Hidden and shown again (another dialog over it, the game back from the background).
  end->gameObject().SetActive(false);
  Run(5);
  end->gameObject().SetActive(true);
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  // The game going to the background and back while the dialog is up changes nothing.
  GlobalTimeCounter::OnApplicationActive().Raise(0);
  Run(5);
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  Run(5);
  EXPECT_EQ(CoreData::gameState(), GS::finish);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), after);
  EXPECT_EQ(end->configurationsBuilt(), 1);

  EXPECT_TRUE(end->tryClose());
  ASSERT_TRUE(rt().RunUntil([] { return ActiveScene() == "MenuNew"; }, 300, kStep));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), after);
}

TEST_F(RaceDialogs, BackDuringTheShowSequenceDoesNothing) {
  StartTutorial();
  Level().setEnergy(0);
  SplashLevelEnded* end = nullptr;
  ASSERT_TRUE(rt().RunUntil([&] { return (end = Top<SplashLevelEnded>(SplashNames::SplashLevelEnded)) != nullptr; },
                            600, kStep));
  EXPECT_FALSE(end->tryClose());
  EXPECT_EQ(CoreData::gameState(), GS::fuelEmpty);
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  EXPECT_TRUE(end->distanceContaner->activeSelf()) << "a failure shows the distance";
  EXPECT_TRUE(end->tryClose());
  Run(1);
  EXPECT_EQ(CoreData::gameState(), GS::restart);
}

// Each way of asking for the pause, in a state where the race cannot stop: nothing changes and no
// pause dialog opens, and the keys and taps that follow change nothing either.
TEST_F(RaceDialogs, APauseAskedForWhereTheRaceCannotStopDoesNothing) {
  struct Case {
    GS state;
    const char* how;
  };
  for (const Case& c : {Case{GS::finish, "button"}, Case{GS::finish, "back"}, Case{GS::pilotDown, "button"},
                        Case{GS::pilotDown, "back"}, Case{GS::fuelEmpty, "back"}, Case{GS::criticalAltitude, "state"}}) {
    SCOPED_TRACE(std::string(ToString(c.state)) + " by " + c.how);
    TearDown();
    SetUp();
    StartTutorial();
    CoreData::setGameState(c.state);
    Run(1);
    const std::string how = c.how;
    if (how == "button") {
      GameController::Instance()->pauseBtnClick(nullptr);
    } else if (how == "back") {
      // The level-end dialog may not be up yet: the back key then reaches the race controller.
      Engine::Input::PushKeyDown(Engine::KeyCode::Back);
      Run(1);
      Engine::Input::PushKeyUp(Engine::KeyCode::Back);
    } else {
      CoreData::setGameState(GS::pause);
    }
    Run(3);
    EXPECT_EQ(CoreData::gameState(), c.state);
    EXPECT_EQ(Top<UI::SplashPause>(SplashNames::SplashPause), nullptr);
    EXPECT_FALSE(Saw({GS::pause}));
  }
}

TEST_F(RaceDialogs, WithoutACurrentLevelTheDialogLogsAndGoesToTheMenu) {
  StartTutorial();
  Engine::Log::Capture cap;
  CoreData::setCurrentLevel(nullptr);
  SplashController::Instance()->RegisterOpenedSplash(SplashNames::SplashLevelEnded);
  Run(2);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "SplashLevelEnded.OnEnable : no current level"));
  EXPECT_EQ(Top<SplashLevelEnded>(SplashNames::SplashLevelEnded), nullptr);
  EXPECT_TRUE(Saw({GS::mainMenu}));
}

class ContinuePanel : public RaceDialogs {
 protected:
  // Drives past the first checkpoint and lets the pilot fall; answers the open panel.
  CheckpointLevelEnd* FailAfterACheckpoint() {
    StartTutorial();
    HoldForward(true);
    rt().RunUntil([] { return static_cast<bool>(CheckPoint::LastTakenCheckpoint()); }, 3000, kStep);
    if (!CheckPoint::LastTakenCheckpoint()) return nullptr;
    Run(20);
    HoldForward(false);
    CoreData::setGameState(GS::pilotDown);
    CheckpointLevelEnd* panel = nullptr;
    rt().RunUntil([&] {
      auto* d = Top<SplashLevelEnded>(SplashNames::SplashLevelEnded);
      panel = d ? d->checkpointLevelEnd.get() : nullptr;
      return panel && panel->gameObject().activeSelf() && panel->secondsToEnd < 9.5f;
    }, 900, kStep);
    return panel;
  }
};

TEST_F(ContinuePanel, ContinuingRestoresTheRunAtTheCheckpoint) {
  CheckpointLevelEnd* panel = FailAfterACheckpoint();
  ASSERT_NE(panel, nullptr);
  CheckPoint* cp = CheckPoint::LastTakenCheckpoint().get();
  ASSERT_NE(cp, nullptr);
  const CheckpointSettings snap = cp->checkpointSettings;
  EXPECT_EQ(panel->counterText->text(), "10");
  EXPECT_EQ(cp->PriceInCrystalsOfCheckpoint(), 0) << "free on the tutorial";
  const int crystals = CurrencyManager::GetMoney(CurrencyType::CRYSTALS);
  Click(panel->crystalsButton.get());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::CRYSTALS), crystals);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << ToString(CoreData::gameState());
  EXPECT_TRUE(Saw({GS::pilotDown, GS::restartFromCheckpoint}));
  EXPECT_EQ(Top<SplashLevelEnded>(SplashNames::SplashLevelEnded), nullptr) << "the continue closes the dialog";
  EXPECT_FLOAT_EQ(Level().mileage(), snap.mileage);
  EXPECT_EQ(Level().Coin, 0);
  EXPECT_EQ(Level().CountOfUsingCheckpoint(), 1);
  ASSERT_NE(Cabin(), nullptr);
  EXPECT_NEAR(Cabin()->position().x, cp->transform().position().x, 6) << "the rover stands at the checkpoint";
  // It drives on from there.
  HoldForward(true);
  Run(150);
  EXPECT_GT(Level().mileage(), snap.mileage);
}

TEST_F(ContinuePanel, SkippingEndsTheCountAndClosingRestarts) {
  CheckpointLevelEnd* panel = FailAfterACheckpoint();
  ASSERT_NE(panel, nullptr);
  panel->item->onClick.Raise(Engine::TouchInfo{});
  SplashLevelEnded* end = WaitForLevelEnd(300);
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(end->tryClose());
  Run(1);
  EXPECT_EQ(CoreData::gameState(), GS::restart);
}

TEST_F(ContinuePanel, ACountThatRunsOutEndsAtOneWithAFullRing) {
  CheckpointLevelEnd* panel = FailAfterACheckpoint();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(WaitForLevelEnd(900), nullptr) << "the count of ten seconds runs out by itself";
  EXPECT_EQ(panel->counterText->text(), "1");
  EXPECT_FLOAT_EQ(panel->circleBar->AngleLength(), 360);
  EXPECT_EQ(CoreData::gameState(), GS::pilotDown);
}

// A continue keeps the run's 100 m times from before the checkpoint as they were taken, and the
// rebuilt cabin does not take the mark it stands at a second time: however often the player
// continues, the record of the finished run holds one time for each 100 m, from the start's 0 on,
// in order.
struct ContinueCase {
  const char* name;
  std::vector<int> failAfter;  // the pilot falls after the run's n-th checkpoint, for each n
  friend void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }
};

class ContinueTimes : public ContinuePanel, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTimes, TheFinishedRunsRecordHoldsOneTimeForEachHundredMetres) {
  StartTutorial();
  HoldForward(true);
  int taken = 0;
  CheckPoint* last = nullptr;
  for (int n : GetParam().failAfter) {
    SCOPED_TRACE("after checkpoint " + std::to_string(n));
    ASSERT_TRUE(rt().RunUntil(
        [&] {
          CheckPoint* c = CheckPoint::LastTakenCheckpoint().get();
          if (c && c != last) {
            last = c;
            ++taken;
          }
          return taken >= n;
        },
        3000, kStep));
    Run(20);
    HoldForward(false);
    const std::vector<double> before = *Level().RealTimePoint();
    const int index = last->checkpointSettings.lastTimePointIndex;
    ASSERT_GE(index, 0);
    CoreData::setGameState(GS::pilotDown);
    CheckpointLevelEnd* panel = nullptr;
    rt().RunUntil([&] {
      SplashController* r = SplashController::Instance();
      SplashBase* top = r ? r->GetTopSplash() : nullptr;
      auto* d = Top<SplashLevelEnded>(SplashNames::SplashLevelEnded);
      // A level-up the run earned comes first: the player taps it away once it has opened.
      if (top && !d && top->gameObject().activeSelf()) {
        DOE::DOEOpeningClosing* a = top->tweenManager();
        if (!a || !a->IsOpening()) top->menuUIItemClick();
      }
      panel = d ? d->checkpointLevelEnd.get() : nullptr;
      return panel && panel->gameObject().activeSelf() && panel->secondsToEnd < 9.5f;
    }, 900, kStep);
    ASSERT_NE(panel, nullptr) << ToString(CoreData::gameState());
    Click(panel->crystalsButton.get());
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << ToString(CoreData::gameState());
    Run(5);
    const std::vector<double> kept(before.begin(), before.begin() + index + 1);
    EXPECT_EQ(*Level().RealTimePoint(), kept) << "the times taken before the checkpoint, each once";
    HoldForward(true);
  }
  ASSERT_TRUE(RunUntilState(GS::finish, 3000)) << "at " << Level().mileage() << " m";
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  const LevelData& d = CoreData::AllLevel().at(19);
  ASSERT_TRUE(d.WasComplete);
  const std::vector<double>& times = *d.RecordTimePoint;
  EXPECT_EQ(times.size(), static_cast<size_t>(d.MaxLenght / 100) + 1) << "0, 100, 200 ... m";
  ASSERT_FALSE(times.empty());
  EXPECT_DOUBLE_EQ(times.front(), 0) << "the start's time";
  for (size_t k = 1; k < times.size(); ++k) EXPECT_LT(times[k - 1], times[k]) << "time " << k;
}

INSTANTIATE_TEST_SUITE_P(ContinuePanel, ContinueTimes,
                         ::testing::Values(ContinueCase{"AfterTheFirstCheckpoint", {1}},
                                           ContinueCase{"AfterTheSecondCheckpoint", {2}},
                                           ContinueCase{"AfterEachCheckpoint", {1, 2}}),
                         [](const ::testing::TestParamInfo<ContinueCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace DH::Testing
