// The roulette's spin sound through the game's own run (the executable's set-up, frame loop and
// script, in this process so that the sounds started can be read): the pointer's ticking starts
// in the frame the wheel starts to turn, at the bottom of the lever's pull, once a spin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppOptions.h"
#include "core/state/CoreData.h"
#include "minigames/roulette/MiniGames.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/paths.h"
#include "platform/time.h"
#include "tests/support/GameFixture.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;
using MiniGame::MiniGames;

class RouletteSound : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = fs::temp_directory_path() / ("dh_roulette_sound_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetGame();
    Engine::FrameLoop::Reset();
    Engine::Paths::SetDataDirOverride("");
    Engine::Device::SetIdentifierFolder("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(RouletteSound, ThePointerTicksFromTheFrameTheWheelStartsToTurn) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CoreData::setSpinsAvailable(2); }));
  const fs::path input = dir / "script.txt";
  std::ofstream(input) << "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap MinigamesBtn\nwait 90\n"
                          "tap RouletteLever\nwait 300\ntap 440 555\nwait 60\ntap RouletteLever\nwait 300\n";
  ResetGame();
  App::Options opt;
  opt.headless = true;
  opt.dataDir = dir.string();
  opt.ntpServer = "127.0.0.1";
  opt.configServer = "http://127.0.0.1:9/";
  opt.input = input.string();
  std::vector<std::int64_t> turns;  // the frames the wheel started to turn in
  int status = -1;
  {
    App::Session session(opt);
    ASSERT_EQ(session.Start(), 0);
    PointServicesAtClosedPorts();
    Engine::Audio::ClearPlayed();
    MiniGames::Statuses last = MiniGames::Statuses::Unavailable;
    while (session.Step()) {
      const MiniGames* m = MiniGames::instance();
      const MiniGames::Statuses now = m ? m->status() : MiniGames::Statuses::Unavailable;
      if (now == MiniGames::Statuses::Spin && last != now) turns.push_back(Engine::Time::frameCount());
      last = now;
    }
    status = session.Finish();
  }
  ASSERT_EQ(status, 0);
  ASSERT_EQ(turns.size(), 2u) << "both pulls turned the wheel";
  std::vector<Engine::AudioPlayRecord> ticks;
  for (const Engine::AudioPlayRecord& p : Engine::Audio::Played())
    if (p.clip == "UI_RouletteSpin") ticks.push_back(p);
  ASSERT_EQ(ticks.size(), 2u) << "once a spin";
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].frame, turns[i]) << "spin " << i + 1;
    EXPECT_GT(ticks[i].volume, 0.3f);
    EXPECT_FALSE(ticks[i].mute) << "the sound switch is on";
    EXPECT_FALSE(ticks[i].loop);
  }
}

}  // namespace
}  // namespace DH::Testing
