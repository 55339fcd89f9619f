// The news ticker along the foot of the main menu, through the game executable against the real
// sync server: the text of the server's settings (by the game's language) is what the bar shows,
// and a server without a text leaves the strip empty.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/image.h"
#include "server/ServerHarness.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

// Each test starts a server with its own settings, writes a stored profile, lets a scripted game
// run photograph the main menu, and then checks two independent results. The report must name the
// expected text, and the count of bright pixels at the foot of the picture must show whether
// letters were really drawn. The server has to be started first, since its port goes into the
// game's command line.
class TickerRun : public GameRunTest {
 protected:
  // The settings file is written before the process that is given its path. The assertion only
  // leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void StartServer(const std::string& settingsJson) {
    const std::filesystem::path settings = dir / "server.json";
    std::ofstream(settings) << settingsJson;
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{
            .db = "sqlite:" + (dir / "server.db").string(), .settingsFile = settings.string(), .staticDir = ""},
        dir / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
  }
  std::string Server() const { return "--sync-server http://127.0.0.1:" + std::to_string(server_->port()); }
  // Bright pixels in the strip at the foot of a 1280 x 720 frame: the ticker's letters.
  static int LettersInStrip(const Engine::RgbaImage& image) {
    // Rows 698 to 719 are scanned, and a pixel counts only when all three channels exceed 200, so
    // a strongly coloured bar adds nothing.
    int bright = 0;
    for (int y = 698; y < 720; ++y)
      for (int x = 0; x < image.width(); ++x) {
        const Engine::Rgba8 c = image.At(x, y);
        if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
      }
    return bright;
  }
  std::unique_ptr<ServerTest::ServerProcess> server_;
};

TEST_F(TickerRun, TheMenuShowsTheServersTickerTextInThePlayersLanguage) {
  struct Case {
    const char* language;  // LC_ALL of the run
    const char* shows;     // the text the report names; empty: no ticker
  };
  // One server serves both cases: "de_DE.UTF-8" picks the "de" entry of by_locale, while
  // "en_US.UTF-8" has no entry and gets the default.
  const Case cases[] = {
      {"en_US.UTF-8", "Welcome to the dunes: new tournament every day"},
      {"de_DE.UTF-8", "Willkommen in den Dünen: jeden Tag ein neues Turnier"},
  };
  ASSERT_NO_FATAL_FAILURE(StartServer(R"({"ticker": {"default": "Welcome to the dunes: new tournament every day",
      "by_locale": {"de": "Willkommen in den Dünen: jeden Tag ein neues Turnier"}}})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
    const std::string shot = (dir / (std::string("ticker_") + c.language + ".png")).string();
    const std::string script = WriteScript("ticker.txt", "wait-scene MenuNew\nwait 180\npress back\nwait 240\nscreenshot " + shot + "\n");
    // Both cases use the same report path, so a leftover report could pass for the second run's.
    std::filesystem::remove(ReportPath());
    // LANGUAGE is unset because it can take precedence over LC_ALL when a program picks its
    // message language.
    const GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=") + c.language +
                                       " " + DH_GAME_BINARY + " --headless --data-dir " + dir.string() + " --input " +
                                       script + " --report " + ReportPath() + " " + Server() +
                                       " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
    nlohmann::json report;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, report));
    EXPECT_EQ(report["ticker"], c.shows);
    std::optional<Engine::RgbaImage> image = Engine::Png::Read(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(LettersInStrip(*image), 150) << "the ticker's letters run along the foot of the menu";
    // With DH_SCREENSHOT_DIR set, the picture is also copied there, replacing one of the same
    // name.
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / std::filesystem::path(shot).filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(TickerRun, AServerWithoutATickerTextLeavesTheStripEmpty) {
  ASSERT_NO_FATAL_FAILURE(StartServer("{}"));
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string shot = (dir / "ticker_empty.png").string();
  const GameRunResult r = Play("wait-scene MenuNew\nwait 180\npress back\nwait 240\nscreenshot " + shot + "\n", Server());
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, report));
  EXPECT_EQ(report["ticker"], "");
  std::optional<Engine::RgbaImage> image = Engine::Png::Read(shot);
  ASSERT_TRUE(image);
  // A few stray bright pixels are tolerated; the limit stays well below the 150 that a shown text
  // must exceed.
  EXPECT_LT(LettersInStrip(*image), 20);
}

}  // namespace
}  // namespace DH::Testing
