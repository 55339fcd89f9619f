// The developer mode in the race scene, set up as its developer start sets it up: the build
// screen offers 100 of every part type whatever the player owns, changing the grid stores
// nothing, a finish changes no challenge status, and closing the level end restarts the level.
#include <gtest/gtest.h>

#include "gameplay/controller/GameController.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/BuildScreenParts.h"
#include "platform/prefs_array.h"
#include "progression/modes/GameModeDev.h"
#include "tests/support/RaceFixture.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH::Testing {
namespace {

class DeveloperModeRace : public RaceTest {};

TEST_F(DeveloperModeRace, EveryPartAHundredTimesNothingStoredNothingCountedAndTheEndRestarts) {
  using PT = CoreDataShop::PartType;
  GamePartData::UserParts() = {{PT::box_base, 1}};  // a player who owns next to nothing
  CoreData::MainData::setTotalRaceCount(1);         // the build screen waits for the play button
  GameModeDev& dev = GameModeDev::Instance();
  GameModeChallenges::SetUpRun(dev, 3);
  const auto statuses = dev.ChallengeData().LevelsStatus();
  Engine::SceneManager::LoadScene("Game");
  ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 300));
  Run(5);
  EXPECT_EQ(CoreData::gameMode(), &dev);
  EXPECT_FALSE(dev.Savable());

  GameController* controller = GameController::Instance();
  ASSERT_NE(controller, nullptr);
  BuildAreaUIView* screen = controller->buildAreaUIView.get();
  ASSERT_NE(screen, nullptr);
  int kinds = 0;
  for (const auto& [category, types] : GamePartData::AllParts())
    for (PT type : types) {
      ++kinds;
      auto it = screen->partButtons.find(type);
      ASSERT_NE(it, screen->partButtons.end()) << static_cast<int>(type);
      ASSERT_NE(it->second.get(), nullptr);
      EXPECT_EQ(it->second->countOfParts(), 100) << static_cast<int>(type);
    }
  EXPECT_GT(kinds, 10);

  // A part put into the grid is stored nowhere.
  const auto storedBefore = Engine::PrefsArray::GetStringArray("ConstructionZone");
  auto* model = rt().FindObjectOfType<RoverDataModel>();
  ASSERT_NE(model, nullptr);
  PartSlot* slot = model->GetPartSlot(0, 0);
  ASSERT_NE(slot, nullptr);
  slot->SetType(PT::box_base, model->GetPartSideConnectors(PT::box_base), 0, false);
  Run(2);
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("ConstructionZone"), storedBefore);

  // A finish counts nothing; the level end's close restarts.
  dev.Finish();
  EXPECT_EQ(dev.ChallengeData().LevelsStatus(), statuses);
  dev.SplashLevelEnded_Click();
  EXPECT_EQ(CoreData::gameState(), GS::restart);
}

}  // namespace
}  // namespace DH::Testing
