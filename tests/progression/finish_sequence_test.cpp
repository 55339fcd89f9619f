// A planet race in the booted game from the menu to the finish and back: the run's XP raises the
// level, a trophy task for distance completes, and after the finish the level-up dialog, the
// trophy notification and the level-end dialog open in that order, each when the one before has
// closed. Back in the menu the trophy is claimed on the trophies page and pays once; after a
// restart the XP, the task and the paid state are what they were.
#include <gtest/gtest.h>

#include <vector>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "vehicle/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/modes/GameMode.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/ActivityManagers.h"
#include "progression/trophies/TrophiesPage.h"
#include "progression/trophies/TrophyDialogs.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/pages/PageController.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using PT = CoreDataShop::PartType;
using TT = CoreDataShop::TrophyTask;
using GS = CoreData::GameState;
using EM = ExperienceManager;
using State = TrophyData::TrophyState;

class FinishSequenceTest : public ProgressionGameTest {
 protected:
  // A race on Earth with the first rover, started the way the planets screen starts one.
  void RaceOnEarth() {
    GamePartData::UserParts()[PT::box_base] = 1;
    GamePartData::UserParts()[PT::battery_base] = 1;
    GamePartData::UserParts()[PT::wheel_base] = 2;
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    auto earth = CoreDataShop::AllLevelsInfo().at(Level::LevelName::Earth);
    DH2Utill::SetCurrentLevelByMissionId(1, earth->ExcludeParts);
    Engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(RunUntil([] { return CoreData::gameState() == GS::roverBuilderMenu; }, 600));
    Run(30);
    GameController::Instance()->playBtnClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 120));
    CarController::ClickBtnForwardEvent().Raise(true);
    ASSERT_TRUE(RunUntil([] { return CoreData::gameState() == GS::finish; }, 60 * 120))
        << CoreData::CurrentLevel().mileage() << " m, " << ToString(CoreData::gameState());
    CarController::ClickBtnForwardEvent().Raise(false);
  }
  static std::shared_ptr<TrophyData> Pathfinder() { return CoreDataShop::AllTrophies().at(550); }
};

TEST_F(FinishSequenceTest, LevelUpThenTheTrophyThenTheLevelEndAndTheTrophyPaysOnce) {
  Boot();
  const int levelBefore = EM::Level();
  ASSERT_EQ(levelBefore, 1);
  RaceOnEarth();
  EXPECT_EQ(CoreDataShop::AllTrophyTask().at(TT::SET_M_350_TITAN)->State, BaseTrophyTask::TrophyTaskState::COMPLETE)
      << "350 m on Earth";
  EXPECT_EQ(Pathfinder()->State(), State::COMPLETE);

  // Each dialog in turn: it opens only when the one before has closed.
  std::vector<std::string> seen;
  for (int guard = 0; guard < 10; ++guard) {
    ASSERT_TRUE(RunUntil(
        [] {
          SplashBase* t = Top();
          return t && t->gameObject().activeSelf() && (!t->tweenManager() || !t->tweenManager()->IsOpening()) &&
                 Registry()->CountOfOpenedSplases() == 1;
        },
        60 * 20))
        << "after " << (seen.empty() ? "the finish" : seen.back());
    seen.push_back(TopName());
    if (seen.back() == "SplashLevelEnded") break;
    if (seen.back() == "SplashLevelUp") {
      EXPECT_EQ(Registry()->splashLevelUp->levelText->text(), std::to_string(EM::Level()));
    }
    if (auto* n = Registry()->trophyTskNotification.get(); seen.back() == "TophyTskNotification")
      n->closeWindowAction(nullptr);
    else
      CloseTop();
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "SplashLevelUp");
  EXPECT_EQ(seen[1], "TophyTskNotification");
  EXPECT_EQ(seen.back(), "SplashLevelEnded");
  EXPECT_GT(EM::Level(), levelBefore);

  // Back in the menu, the trophies page shows the trophy ready to claim.
  auto* end = dynamic_cast<SplashLevelEnded*>(Top());
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(RunUntil([&] { return end->buttonIsActive; }, 600));
  end->menuUIItemClick();
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == "MenuNew"; }, 600));
  Run(60);
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::TrophyMenu));
  Run(120);
  DH2::TrophiesPlaneGenerator* list = DH2::TrophiesPlaneGenerator::Instance();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->gameObject().activeInHierarchy());
  DH2::TrophyPlane* card = nullptr;
  list->planes()->ForEach([&](DH2::TrophyPlane* c, int) {
    if (c->trophyID == 550) card = c;
  });
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->claimBtn && card->claimBtn->gameObject().activeSelf());
  EXPECT_TRUE(card->isClaimButtonEnable());
  const int wheels = GamePartData::GetCountOfPart(PT::wheel_sport);
  card->claimBtn->sendOnButtonClickEvent(card->claimBtn.get());
  EXPECT_EQ(Pathfinder()->State(), State::EMPTY);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_sport), wheels + 2);
  EXPECT_FALSE(card->claimBtn->gameObject().activeSelf());
  Run(60);  // the claim animation's 0.4 s
  EXPECT_EQ(card->infoText->text(), "Done");
  EXPECT_TRUE(card->isClickEnable()) << "an empty trophy opens its reward dialog";
  card->clickPanel();
  ASSERT_TRUE(WaitForTop(SplashNames::SplashTrophiesComplete));
  EXPECT_FALSE(Registry()->splashTrophiesComplete->buyBtn->gameObject().activeSelf());
  CloseTop();
  Run(30);
  const int xp = EM::Experience(), level = EM::Level(), total = EM::ExperienceTotal();

  // A new process reads it all back; the trophy pays nothing more.
  Reboot();
  Run(60);
  EXPECT_EQ(EM::Level(), level);
  EXPECT_EQ(EM::Experience(), xp);
  EXPECT_EQ(EM::ExperienceTotal(), total);
  EXPECT_EQ(CoreDataShop::AllTrophyTask().at(TT::SET_M_350_TITAN)->State, BaseTrophyTask::TrophyTaskState::COMPLETE);
  EXPECT_EQ(Pathfinder()->State(), State::EMPTY);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_sport), wheels + 2);
  Pathfinder()->GetAllPartsAndEquips();
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_sport), wheels + 2);
}

}  // namespace
}  // namespace DH::Testing
