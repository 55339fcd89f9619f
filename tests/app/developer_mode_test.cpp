// The developer mode, reached only by the developer's start of the program: once the boot is over
// the race scene opens on the challenge level in that mode (on a fresh profile its first race
// starts by itself, as every first race does). A player's start never lands in it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class DeveloperMode : public GameRunTest {
 protected:
  std::string Shot(const char* name) const { return (dir / name).string(); }
};

TEST_F(DeveloperMode, TheDeveloperStartOpensTheChallengeLevelInItsMode) {
  const std::string script = "wait-scene Game timeout 900\n"
                             "wait-state gameRuning timeout 900\n"
                             "wait 120\n"
                             "screenshot " + Shot("developer_race.png") + "\n";
  GameRunResult r = Play(script, "--developer 3");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("developer_race.png")}, rep));
  EXPECT_EQ(rep["scene"], "Game");
  EXPECT_EQ(rep["mode"], "Dev");
  EXPECT_EQ(rep["state"], "gameRuning");
}

TEST_F(DeveloperMode, APlayersStartNeverReachesIt) {
  GameRunResult r = Play("wait-state gameRuning timeout 900\nwait 60\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, rep));
  EXPECT_EQ(rep["mode"], "Normal") << "a new player's first race is the tutorial's";
}

}  // namespace
}  // namespace DH::Testing
