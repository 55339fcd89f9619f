// The progression in a scripted run of the game executable: a fresh player finishes the
// tutorial, its distance raises the player level, and after the finish the level-up dialog
// (level 2, its reward paid on closing), the notification of the trophy task its top speed
// completed and the level-end dialog follow one another. In the menu the trophies page lists the
// trophies; after a restart the experience, the level, the reward and the trophies' states are
// what they were.
#include <gtest/gtest.h>

#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class ProgressionRun : public GameRunTest {};

TEST_F(ProgressionRun, TheTutorialRaisesTheLevelAndTheLevelUpComesBeforeTheLevelEnd) {
  const std::string levelUp = (dir / "level_up.png").string(), trophies = (dir / "trophies.png").string();
  const std::string notification = (dir / "notification.png").string();
  GameRunResult r = Play(
      "wait-scene Game timeout 900\n"
      "wait-state gameRuning timeout 900\n"
      "hold right\n"
      "wait-state finish timeout 3000\n"
      "release right\n"
      "wait-object SplashLevelUp timeout 600\n"
      "wait 40\n"
      "screenshot " + levelUp + "\n"
      "tap 640 660\n"
      "# the tutorial's top speed completed a trophy task: its notification comes next\n"
      "wait-object TophyTskNotification timeout 600\n"
      "wait 40\n"
      "screenshot " + notification + "\n"
      "tap 640 660\n"
      "# the level end's \"tap to continue\" shows once a tap goes on\n"
      "wait-object TapToGoOn timeout 900\n"
      "tap 640 600\n"
      "wait-scene MenuNew timeout 600\n"
      "# the run's first menu offers the daily challenge; the back key puts it away\n"
      "wait-object DailyChallengeOffer timeout 300\n"
      "wait 30\n"
      "press back\n"
      "wait 60\n"
      "tap TrophiesBtn\n"
      "wait 90\n"
      "screenshot " + trophies + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {levelUp, trophies}, rep));
  // The carousel is still unlocking the planets the tutorial opened; the trophies button answers.
  EXPECT_NE(r.out.find("page.PageId:TrophyMenu"), std::string::npos) << r.out;
  EXPECT_EQ(rep["scene"], "MenuNew");
  EXPECT_EQ(rep["player_level"], 2) << "the tutorial's 300 m at 0.5 XP a metre";
  EXPECT_GT(rep["experience"].get<int>(), 0);
  EXPECT_EQ(rep["currencies"]["CRYSTALS"], 2) << "the level-up dialog paid level 2's reward";
  ASSERT_TRUE(rep["trophies"].contains("550")) << rep.dump();
  EXPECT_EQ(rep["trophies"]["550"]["Name"], "Pathfinder");
  EXPECT_EQ(rep["trophies"]["550"]["State"], "NOT_COMPLETE");
  EXPECT_EQ(rep["trophies"]["550"]["Tasks"]["SET_M_350_TITAN"], "NOT_COMPLETE") << "350 m are on Earth, not the tutorial";
  EXPECT_EQ(rep["trophies"]["554"]["Tasks"]["SET_SPEED_50_SOMEPLANET"], "COMPLETE");
  EXPECT_EQ(rep["trophies"]["554"]["State"], "NOT_COMPLETE") << "one of its two tasks";
  for (const char* id : {"559", "560", "561"}) EXPECT_TRUE(rep["trophies"].contains(id)) << id;

  GameRunResult again = Play("wait-scene MenuNew timeout 900\nwait 60\n");
  ASSERT_EQ(again.status, 0) << again.out;
  nlohmann::json rep2 = Report();
  EXPECT_EQ(rep2["experience"], rep["experience"]);
  EXPECT_EQ(rep2["player_level"], 2);
  EXPECT_EQ(rep2["currencies"], rep["currencies"]) << "the level-up pays once";
  EXPECT_EQ(rep2["trophies"], rep["trophies"]);
}

}  // namespace
}  // namespace DH::Testing
