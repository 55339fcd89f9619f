// What the player sees drawn by chance again and again (the hint on a failed run's level end, what
// a Halloween box holds) comes out differently from one start of the game to the next, and the
// same on the same clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/modes/GameMode.h"
#include "platform/time.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/GameFixture.h"
#include "ui/util/DH2Utill.h"

namespace DH::Testing {
namespace {

using GS = CoreData::GameState;
constexpr std::int64_t kSecond = Engine::kTicksPerSecond;
constexpr std::int64_t kStart = Engine::kUnixEpochTicks + 1'767'225'600LL * kSecond;

struct Draws {
  std::vector<std::string> planetHints, challengeHints;
  std::vector<int> boxes;
  bool operator==(const Draws&) const = default;
};

class StartDraws : public GameTest {
 protected:
  // A new start of the game with its clock at `ticks`, and what a player meets in it: twelve
  // failed planet runs, twelve failed challenge runs and twenty opened Halloween boxes.
  Draws StartAndDraw(std::int64_t ticks) {
    RestartGame();
    Engine::Clocks::Set(std::make_shared<Engine::ManualClock>(ticks));
    Draws d;
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(1);
    for (int i = 0; i < 12; ++i) {
      CoreData::setGameState(GS::gameRuning);
      CoreData::setGameState(GS::pilotDown);
      d.planetHints.push_back(CoreData::GameModes::Normal().SplashLevelEnded_Failure()->hintText);
    }
    GameModeChallenges& challenges = CoreData::GameModes::Moon();
    CoreData::setGameMode(&challenges);
    for (int i = 0; i < 12; ++i) {
      CoreData::setGameState(GS::gameRuning);
      CoreData::setGameState(GS::fuelEmpty);
      d.challengeHints.push_back(challenges.SplashLevelEnded_Failure()->hintText);
    }
    auto* box = Engine::CreateGameObject("HalloweenBox")->AddComponent<HalloweenLoot>();
    for (int i = 0; i < 20; ++i) d.boxes.push_back(static_cast<int>(box->GetLootType(box->halloweenBox2)));
    Engine::Destroy(&box->gameObject());
    return d;
  }
};

TEST_F(StartDraws, DifferFromOneStartToTheNextAndRepeatOnTheSameClock) {
  const Draws first = StartAndDraw(kStart);
  ASSERT_FALSE(first.planetHints.front().empty()) << "a failed planet run shows a hint";
  ASSERT_FALSE(first.challengeHints.front().empty()) << "a failed challenge shows a hint";
  const Draws later = StartAndDraw(kStart + 90 * 60 * kSecond);
  EXPECT_NE(later.planetHints, first.planetHints);
  EXPECT_NE(later.challengeHints, first.challengeHints);
  EXPECT_NE(later.boxes, first.boxes);
  EXPECT_EQ(StartAndDraw(kStart), first) << "a start on the same clock draws the same";
}

}  // namespace
}  // namespace DH::Testing
