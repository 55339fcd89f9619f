// A stored planet record the player's level opens on the carousel, through the game executable:
// a record that carries neither of its opening flags (as a server's profile or an older one may)
// is opened with its progress kept, and a start after that reads the same.
#include <gtest/gtest.h>

#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class PlanetRecordRun : public GameRunTest {};

TEST_F(PlanetRecordRun, ARecordWithNeitherFlagOpensOnTheCarouselWithItsProgress) {
  // The player's store, written by the game's own saver for this data folder: past the tutorial,
  // and an Earth record of 4 tries reaching 150 m of 400 that is neither bought nor opened.
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 4, [] {
    LevelData earth(static_cast<int>(Level::LevelName::Earth), false, false);
    earth.RecordMileage = 150;
    earth.MaxLenght = 400;
    earth.CountOfTry = 4;
    earth.TotalRaceStarts = 4;
    earth.TotalCoinsCollected = 120;
    earth.TotalDeathsByPilotDown = 3;
    earth.TotalFlyTime = 6.5f;
    earth.TotalDistanceTravelled = 420;
    CoreData::AllLevel()[earth.LevelId] = earth;
    CoreDataSaver::SaveLevelByID(earth.LevelId);
  }));

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const GameRunResult r = Play("wait-scene MenuNew\nwait 240\n");
    nlohmann::json report;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, report));
    ASSERT_TRUE(report["levels"].contains("1")) << report.dump();
    const nlohmann::json& e = report["levels"]["1"];
    EXPECT_EQ(e["Purchased"], true);
    EXPECT_EQ(e["UnlockedByUserLevel"], true);
    EXPECT_FLOAT_EQ(e["RecordMileage"].get<float>(), 150);
    EXPECT_FLOAT_EQ(e["MaxLenght"].get<float>(), 400);
    EXPECT_EQ(e["CountOfTry"], 4);
    EXPECT_EQ(e["TotalRaceStarts"], 4);
    EXPECT_EQ(e["TotalCoinsCollected"], 120);
    EXPECT_EQ(e["TotalDeathsByPilotDown"], 3);
    EXPECT_FLOAT_EQ(e["TotalFlyTime"].get<float>(), 6.5f);
    EXPECT_FLOAT_EQ(e["TotalDistanceTravelled"].get<float>(), 420);
  }
}

}  // namespace
}  // namespace DH::Testing
