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

// A window taken away from outside, as a person's desktop can do it: the game notices, ends as
// closing its window does (the quit step stores the play time, the final save, the report) and
// says why, with status 0 and no error of the display library.
class WindowTakenAway : public GameEnd {
 protected:
  void SetUp() override {
    GameEnd::SetUp();
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  // Runs `body` in bash with an X server of its own on DISPLAY and the game started on it as $pid
  // (its output in game.log); the body ends it and prints "status N".
  GameRunResult WithGameOnDisplay(const std::string& body) {
    // In a window the media library talks to the desktop's message bus, whose library keeps a
    // buffer to the end of the process: the leak checker of a sanitizer build is told so.
    const std::string suppressions = WriteScript("leaks.supp", "leak:libdbus-1.so\n");
    const std::string game = "LSAN_OPTIONS=suppressions=" + suppressions + " " + std::string(DH_GAME_BINARY) +
                             " --data-dir " + dir.string() + " --report " + ReportPath() +
                             " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/";
    const std::string script = WriteScript(
        "display.sh",
        "exec 3>" + (dir / "display").string() + "\n"
        "Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &\n"
        "xpid=$!\n"
        "for i in $(seq 1 600); do [ -s " + (dir / "display").string() + " ] && break; sleep 0.05; done\n"
        "export DISPLAY=:$(head -1 " + (dir / "display").string() + ")\n"
        "unset WAYLAND_DISPLAY SDL_VIDEODRIVER\n"
        "" + game + " > " + (dir / "game.log").string() + " 2>&1 &\n"
        "pid=$!\n"
        "win=\"\"\n"
        "# a loaded machine can take a while to map the window: up to a minute\n"
        "for i in $(seq 1 1200); do win=$(xdotool search --name Dunehopper 2>/dev/null | head -1); [ -n \"$win\" ] && break; sleep 0.05; done\n"
        "# the game runs a few seconds first: the boot, the first scene\n"
        "sleep 4\n" +
        body +
        "kill $xpid 2>/dev/null; wait $xpid 2>/dev/null\n"
        "cat " + (dir / "game.log").string() + "\n");
    return RunCommand("timeout 240 bash " + script);
  }
  void ExpectEndedAsClosed(const GameRunResult& r, const std::string& why) {
    EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(why), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("X Error"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("fatal IO error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene: "), std::string::npos) << "the run ends through its own last step\n" << r.out;
    EXPECT_TRUE(Report().is_object()) << r.out;
    // The quit step ran and its writes were saved.
    EXPECT_NE(Stored("countOfStartingGame"), -1) << r.out;
    Engine::Prefs::Open((dir / "settings.db").string());
    EXPECT_TRUE(Engine::Prefs::HasKey("GameStopwatch")) << r.out;
    Engine::Prefs::OpenInMemory();
  }
};

TEST_F(WindowTakenAway, ClosedByAnotherProgram) {
  const GameRunResult r = WithGameOnDisplay(
      "[ -n \"$win\" ] || echo 'no window found'\n"
      "xdotool windowclose $win\n"
      // On a loaded machine the search can find the window before the server has mapped it, and a
      // close then misses it: the game is given 20 s, then the window is searched for and closed once
      // more, and the log says so.
      "for i in $(seq 1 400); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n"
      "if kill -0 $pid 2>/dev/null; then echo 'the game outlived the first close'; "
      "win=$(xdotool search --name Dunehopper 2>/dev/null | head -1); [ -n \"$win\" ] && xdotool windowclose $win; fi\n"
      "wait $pid; echo \"status $?\"\n");
  ExpectEndedAsClosed(r, "Renderer : the window was destroyed from outside; the game ends as when it is closed");
}

TEST_F(WindowTakenAway, ItsDisplayGoesAway) {
  const GameRunResult r = WithGameOnDisplay(
      "kill $xpid\n"
      "wait $pid; echo \"status $?\"\n");
  ExpectEndedAsClosed(r, "Renderer : the connection to the display was lost; the game ends as when its window is closed");
}

}  // namespace
}  // namespace DH::Testing
