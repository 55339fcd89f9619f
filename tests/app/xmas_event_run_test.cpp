// The winter event through the game executable, with network time from a local time server: in the
// season the main menu leads to the event's page, a level of the day starts in the event's mode,
// the start spends an attempt, the tokens on the track are collected and a finish pays the level's
// reward; the report shows what the event stored. A later start after the season offers no event
// and turns the tokens left into coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/profile/PrefsPresets.h"
#include "platform/datetime.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"
#include "time/TimeServer.h"

namespace DH::Testing {
namespace {

class XmasEventRun : public GameRunTest {
 protected:
  // Plays a script on a device whose clock stands at `utc`, with the same network time served on
  // 127.0.0.1 (an answer more than a year from the device clock is refused).
  GameRunResult PlayAt(Engine::DateTime utc, const std::string& scriptText) {
    server.SetReplyMaker([utc](const std::vector<std::uint8_t>&) { return TimeServer::Reply(utc); });
    const std::string script = WriteScript("script.txt", scriptText);
    std::filesystem::remove(ReportPath());
    return RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " --headless --clock " + utc.ToRoundTripString() + " --data-dir " +
                      dir.string() + " --input " + script + " --report " + ReportPath() + " --ntp-server 127.0.0.1:" +
                      std::to_string(server.port()) + " --config-server http://127.0.0.1:9/");
  }
  static std::optional<Engine::RgbaImage> Shot(const std::string& path) { return Engine::Png::Read(path); }
  void Keep(const std::string& shot, const std::string& name) {
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"); keep && std::filesystem::exists(shot))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
  }
  static Engine::DateTime Utc(int y, int mo, int d, int h) {
    return Engine::DateTime(y, mo, d, h, 0, 0, 0, Engine::DateTimeKind::Utc);
  }
  // The share of reddish pixels (the event's button) in the menu's top-left corner.
  static float RedShare(const Engine::RgbaImage& image) {
    int red = 0, total = 0;
    for (int y = 20; y < 140; y += 3)
      for (int x = 20; x < 260; x += 3) {
        const Engine::Rgba8 p = image.At(x, y);
        ++total;
        red += p.r > 150 && p.r > p.g + 60 && p.r > p.b + 60;
      }
    return total ? static_cast<float>(red) / static_cast<float>(total) : 0.f;
  }
  TimeServer server;
};

TEST_F(XmasEventRun, InTheSeasonTheMenuOpensTheEventAndALevelSpendsAnAttemptPaysTokensAndAfterItNoEvent) {
  // Past the tutorial; the event's invitation was seen in an earlier run.
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { Engine::Prefs::SetInt(PrefsPresets::Xmas2016EventOffer, 1); }));
  const std::string menu = (dir / "xmas_menu.png").string(), page = (dir / "xmas_page.png").string(),
                    race = (dir / "xmas_race.png").string(), end = (dir / "xmas_end.png").string();
  // 17 December 2016 is the season's day 5: the day's first level is Day_98, one of the event's own.
  GameRunResult r = PlayAt(Utc(2016, 12, 17, 10),
                           "wait-scene MenuNew timeout 900\n"
                           "wait-object DailyChallengeOffer timeout 300\n"
                           "wait 40\n"
                           "press back\n"
                           "wait-object XmasEventBtn timeout 300\n"
                           "wait 60\n"
                           "screenshot " + menu + "\n"
                           "tap XmasEventBtn\n"
                           "wait 90\n"
                           "screenshot " + page + "\n"
                           "tap Level1\n"
                           "wait-scene Game timeout 600\n"
                           "wait-state roverBuilderMenu timeout 600\n"
                           "wait 30\n"
                           "tap BtnPlay\n"
                           "wait-state gameRuning timeout 600\n"
                           "hold right\n"
                           "wait 900\n"
                           "screenshot " + race + "\n"
                           "wait-state finish timeout 6000\n"
                           "release right\n"
                           // the first race's top speed completes a trophy task, whose notice a
                           // tap closes before the level end
                           "wait-object TophyTskNotification timeout 600\n"
                           "wait 40\n"
                           "tap 640 660\n"
                           "wait-object TapToGoOn timeout 1200\n"
                           "screenshot " + end + "\n"
                           "tap 640 600\n"
                           "wait-scene MenuNew timeout 600\n"
                           "wait 60\n");
  Keep(menu, "xmas_event_menu.png");
  Keep(page, "xmas_event_page.png");
  Keep(race, "xmas_event_race.png");
  Keep(end, "xmas_event_end.png");
  nlohmann::json first;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {menu, page, race, end}, first));
  const nlohmann::json& xmas = first["xmas"];
  EXPECT_TRUE(xmas["active"].get<bool>());
  EXPECT_EQ(xmas["Xmas2016Attempts"], 19) << "the day's 20 less the start";
  EXPECT_EQ(xmas["Xmas2016LastLevels"], 12);
  EXPECT_EQ(xmas["Xmas2016_LastFreeTokens"], "12/17/2016 00:00:00");
  ASSERT_EQ(xmas["Xmas2016_LevelsStatus"].size(), 102u);
  EXPECT_EQ(xmas["Xmas2016_LevelsStatus"][12], 2) << "Day_98 completed";
  EXPECT_EQ(std::count(xmas["Xmas2016_LevelsStatus"].begin(), xmas["Xmas2016_LevelsStatus"].end(), 2), 1);
  EXPECT_TRUE(xmas["Xmas2016Timer"]["active"].get<bool>());
  EXPECT_NEAR(xmas["Xmas2016Timer"]["target"].get<double>(), 14 * 3600, 120) << "from 10:00 to midnight";
  // The tokens picked up on the track are remembered by their level and place, one token each,
  // and the finish paid the first level's five.
  const auto& found = xmas["found"];
  EXPECT_GE(found.size(), 3u) << r.out;
  for (const auto& id : found) EXPECT_EQ(id.get<std::string>().rfind("Day_98/", 0), 0u) << id;
  EXPECT_EQ(first["currencies"]["TOKENS"], static_cast<int>(found.size()) + 5);
  EXPECT_EQ(first["scene"], "MenuNew");

  // The menu shows the event's button in the season, the page its six levels.
  std::optional<Engine::RgbaImage> inSeason = Shot(menu);
  ASSERT_TRUE(inSeason);
  EXPECT_GT(RedShare(*inSeason), 0.1f) << "the event's button";

  // After the season, a second start of the game: no event on the menu, and the tokens left are
  // offered as coins (50 each).
  const int tokens = first["currencies"]["TOKENS"];
  const int coins = first["currencies"]["COINS"];
  const std::string after = (dir / "xmas_after.png").string();
  r = PlayAt(Utc(2017, 1, 3, 10),
             "wait-scene MenuNew timeout 900\n"
             "wait-object XmasIsOverOffer timeout 300\n"
             "wait 40\n"
             "tap BtnOk\n"
             "wait 120\n"
             "screenshot " + after + "\n");
  nlohmann::json second;
  Keep(after, "xmas_event_after.png");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {after}, second));
  EXPECT_FALSE(second["xmas"]["active"].get<bool>());
  EXPECT_FALSE(second["xmas"]["Xmas2016Timer"]["active"].get<bool>());
  EXPECT_EQ(second["currencies"]["TOKENS"], 0);
  EXPECT_EQ(second["currencies"]["COINS"], coins + 50 * tokens);
  EXPECT_EQ(second["dialog"], "") << "nothing covers the menu";
  std::optional<Engine::RgbaImage> outOfSeason = Shot(after);
  ASSERT_TRUE(outOfSeason);
  EXPECT_LT(RedShare(*outOfSeason), 0.02f) << "no event's button after the season";
}

// The event's button and page in German: every text drawn has its German form and keeps to its
// box.
TEST_F(XmasEventRun, TheEventsButtonAndPageSpeakGerman) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { Engine::Prefs::SetInt(PrefsPresets::Xmas2016EventOffer, 1); }));
  const std::string page = (dir / "xmas_page_de.png").string();
  const Engine::DateTime utc = Utc(2016, 12, 20, 8);
  server.SetReplyMaker([utc](const std::vector<std::uint8_t>&) { return TimeServer::Reply(utc); });
  const std::string script = WriteScript("script.txt", "wait-scene MenuNew timeout 900\n"
                                                       "wait-object DailyChallengeOffer timeout 300\n"
                                                       "wait 40\n"
                                                       "press back\n"
                                                       "wait-object XmasEventBtn timeout 300\n"
                                                       "wait 30\n"
                                                       "tap XmasEventBtn\n"
                                                       "wait 90\n"
                                                       "screenshot " + page + "\n");
  GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=de_DE.UTF-8 ") +
                               DH_GAME_BINARY + " --headless --clock " + utc.ToRoundTripString() + " --data-dir " +
                               dir.string() + " --input " + script + " --report " + ReportPath() +
                               " --ntp-server 127.0.0.1:" + std::to_string(server.port()) +
                               " --config-server http://127.0.0.1:9/");
  Keep(page, "xmas_event_page_de.png");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {page}, report));
  EXPECT_EQ(report["texts"]["language"], "DE");
  EXPECT_TRUE(report["texts"]["shown_missing"].empty()) << report["texts"]["shown_missing"].dump();
  for (const auto& o : report["texts"]["overflow"]) {
    const std::string object = o["object"];
    EXPECT_EQ(object.find("Xmas"), std::string::npos) << o.dump();
  }
  EXPECT_EQ(report["xmas"]["Xmas2016LastLevels"], 30) << "the season's day 8";
}

}  // namespace
}  // namespace DH::Testing
