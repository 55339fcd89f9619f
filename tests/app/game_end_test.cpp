// How a run of the game ends when it is not asked to: the switches of the settings page reach the
// settings file when the player flips them (a run killed right after still has them), and a
// window that is destroyed from outside, or whose display goes away, ends the game as closing it
// does, with the final save and status 0.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class GameEnd : public GameRunTest {
 protected:
  // A player who has raced: the game boots into the menu.
  void PlayerWhoHasRaced() {
    Engine::Prefs::Open((dir / "settings.db").string());
    Engine::Prefs::SetInt("totalCountOfRace", 2);
    ASSERT_TRUE(Engine::Prefs::Close());
    Engine::Prefs::OpenInMemory();
  }
  // The stored value of a key as the file holds it now, or -1 when it is not there.
  int Stored(const std::string& key) {
    Engine::Prefs::Open((dir / "settings.db").string());
    const int v = Engine::Prefs::HasKey(key) ? Engine::Prefs::GetInt(key, -1) : -1;
    Engine::Prefs::OpenInMemory();
    return v;
  }
  // Starts the game on the test's profile with a script, waits until the script has written
  // `marker`, and kills the process on the spot: no quit step, no final save.
  GameRunResult PlayAndKill(const std::string& scriptText, const std::string& marker) {
    const std::string script = WriteScript("script.txt", scriptText);
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DH_GAME_BINARY) + " --headless --data-dir " + dir.string() +
        " --input " + script + " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/ & pid=$!; "
        "for i in $(seq 1 1200); do [ -s " + marker + " ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done; "
        "sleep 0.3; kill -9 $pid; wait $pid; echo \"ended $?\"";
    return RunCommand("bash -c '" + cmd + "'");
  }
};

TEST_F(GameEnd, TheSoundSwitchesAreStoredWhenTheyAreFlipped) {
  ASSERT_NO_FATAL_FAILURE(PlayerWhoHasRaced());
  const std::string marker = (dir / "flipped.png").string();
  const GameRunResult killed = PlayAndKill(
      "wait-scene MenuNew timeout 900\n"
      "wait-object DailyChallengeOffer timeout 300\n"
      "wait 30\n"
      "press back\n"
      "wait 720\n"
      "tap SettingsBtn\n"
      "wait 60\n"
      "tap SoundEffectBtn\n"
      "wait 10\n"
      "tap SoundMusicBtn\n"
      "wait 10\n"
      "screenshot " + marker + "\n"
      "wait 100000\n",
      marker);
  ASSERT_TRUE(fs::exists(marker)) << killed.out;
  EXPECT_NE(killed.out.find("ended 137"), std::string::npos) << "the run must have been killed: " << killed.out;
  // Killed without its quit step, the file still holds both switches off.
  EXPECT_EQ(Stored("SoundEffect"), 0) << killed.out;
  EXPECT_EQ(Stored("SoundMusic"), 0) << killed.out;

  // The next start of the game reads them: the switches show off, and they are stored so again
  // when it ends.
  const std::string shot = (dir / "settings_again.png").string();
  // (the daily challenge was offered today already; this start offers a trophy, which the back
  // key puts away)
  const GameRunResult again = Play(
      "wait-scene MenuNew timeout 900\n"
      "wait 300\n"
      "press back\n"
      "wait 450\n"
      "tap SettingsBtn\n"
      "wait 60\n"
      "screenshot " + shot + "\n"
      "# flipped on again, then the run ends\n"
      "tap SoundMusicBtn\n"
      "wait 10\n");
  ASSERT_EQ(again.status, 0) << again.out;
  // Both switches are drawn off, the red of a switch that is off rather than the green of one on.
  const auto page = Engine::Png::Read(shot);
  ASSERT_TRUE(page.has_value()) << shot;
  for (int y : {195, 310}) {
    const Engine::Rgba8 c = page->At(230, y);
    EXPECT_GT(c.r, c.g + 40) << "switch at y " << y << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  EXPECT_EQ(Stored("SoundEffect"), 0);
  EXPECT_EQ(Stored("SoundMusic"), 1);
}

}  // namespace
}  // namespace DH::Testing
