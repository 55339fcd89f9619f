// The older main page through the game executable, on a content folder that chooses it: the list
// of feature cards in their order, each card leading to its page, the challenges card to the
// overview of the kinds of challenge, whose card opens once (kept over a restart) and leads to the
// tier page; the back key walks the same way back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/datetime.h"
#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/PageContent.h"
#include "tests/support/StoredProfile.h"
#include "time/TimeServer.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class MenuListRun : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    content = dir / "content";
    fs::copy(fs::path(DH_CONTENT_DIR), content, fs::copy_options::recursive);
    std::ofstream(content / "resources" / "Config" / "menu.json") << "{\"main_page\": \"list\"}\n";
  }
  std::string Shot(const std::string& name) const { return (dir / name).string(); }
  fs::path content;
};

struct ListShot {
  const char* shot;
  const char* page;
};

// Every picture shows its page, with more than the page's frame on it.
void ExpectPages(const nlohmann::json& rep, const std::vector<ListShot>& expected, const fs::path& dir) {
  const nlohmann::json& taken = rep["menu"]["shots"];
  ASSERT_EQ(taken.size(), expected.size()) << rep["menu"].dump(1);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].shot);
    EXPECT_EQ(taken[i]["page"], expected[i].page);
    EXPECT_EQ(taken[i]["dialog"], "");
    EXPECT_GE(taken[i]["content"].get<int>(), 6);
    std::optional<Engine::RgbaImage> img = Engine::Png::Read((dir / expected[i].shot).string());
    ASSERT_TRUE(img);
    EXPECT_GT(ContentShare(*img), 0.04f);
  }
}

TEST_F(MenuListRun, TheListLeadsToEveryPageAndItsChallengesCardThroughTheKindsOfChallenge) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 3));
  const std::vector<ListShot> expected = {
      {"list_01_main.png", "MainMenu"},          {"list_02_kinds.png", "ChallengesTypeMenu"},
      {"list_03_kind_open.png", "ChallengesTypeMenu"}, {"list_04_tiers.png", "TiersOfChallengesMenu"},
      {"list_05_kinds_again.png", "ChallengesTypeMenu"}, {"list_06_planets.png", "PlayMenu"},
      {"list_07_trophies.png", "TrophyMenu"},    {"list_08_minigames.png", "MiniGamesRoulette"},
      {"list_09_settings.png", "Settings"},      {"list_10_main_again.png", "MainMenu"},
  };
  const std::string script =
      "wait-scene MenuNew\nwait 180\npress back\nwait 60\nscreenshot " + Shot("list_01_main.png") +
      // the challenges card: the kinds of challenge; its card is ready and a first tap opens it
      "\ntap Challenges\nwait 90\nscreenshot " + Shot("list_02_kinds.png") +
      "\ntap ChallengeTypePlane\nwait 60\nscreenshot " + Shot("list_03_kind_open.png") +
      "\ntap ChallengeTypePlane\nwait 90\nscreenshot " + Shot("list_04_tiers.png") +
      "\npress back\nwait 60\nscreenshot " + Shot("list_05_kinds_again.png") +
      "\npress back\nwait 90\ntap Planets\nwait 90\nscreenshot " + Shot("list_06_planets.png") +
      "\npress back\nwait 90\ntap Trophies\nwait 90\nscreenshot " + Shot("list_07_trophies.png") +
      // the last card stands past the right edge: the list is dragged to it
      "\npress back\nwait 90\ndrag 1000 380 200 380 30\nwait 60\ntap Minigames\nwait 90\nscreenshot " + Shot("list_08_minigames.png") +
      "\npress back\nwait 90\ntap SettingsBtn\nwait 90\nscreenshot " + Shot("list_09_settings.png") +
      "\npress back\nwait 90\nscreenshot " + Shot("list_10_main_again.png") + "\n";
  GameRunResult r = Play(script, "--content-dir " + content.string());
  std::vector<std::string> shots;
  for (const ListShot& e : expected) shots.push_back(Shot(e.shot));
  nlohmann::json rep;
  KeepScreenshots(shots);
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
  EXPECT_EQ(rep["menu"]["main_page"], "list");
  // A player below the tournament planet's level: no tournaments card. The Christmas card stands
  // first until the season has been completed; without network time it shows no countdown.
  const nlohmann::json& cards = rep["menu"]["list_cards"];
  ASSERT_EQ(cards.size(), 5u) << cards.dump();
  const char* names[] = {"Christmas\nevent", "Planets", "Challenges", "Trophies", "Minigames"};
  const int positions[] = {-1, 0, 1, 4, 5};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(cards[i]["name"], names[i]);
    EXPECT_EQ(cards[i]["position"], positions[i]);
    EXPECT_EQ(cards[i]["info"], "");
  }
  ASSERT_NO_FATAL_FAILURE(ExpectPages(rep, expected, dir));
  // The list and the kinds of challenge bring the community button along: its green stands at the
  // right edge above the foot of the page.
  for (const char* shot : {"list_01_main.png", "list_02_kinds.png"}) {
    std::optional<Engine::RgbaImage> img = Engine::Png::Read(Shot(shot));
    ASSERT_TRUE(img) << shot;
    int green = 0, total = 0;
    for (int y = 575; y < 625; y += 2)
      for (int x = 1100; x < 1260; x += 2, ++total) {
        const Engine::Rgba8 p = img->At(x, y);
        green += std::abs(int(p.r) - 0x3D) < 24 && std::abs(int(p.g) - 0xBE) < 24 && std::abs(int(p.b) - 0x4A) < 24;
      }
    EXPECT_GT(static_cast<float>(green) / static_cast<float>(total), 0.6f) << shot;
  }
  EXPECT_EQ(rep["menu"]["page"], "MainMenu");
  EXPECT_EQ(rep["texts"]["shown_missing"].size(), 0u) << rep["texts"].dump(1);

  // A second start, in German: the kind of challenge stays open, so one tap leads to the tiers.
  const std::string again = "wait-scene MenuNew\nwait 180\npress back\nwait 60\ntap Challenges\nwait 90\nscreenshot " +
                            Shot("list_11_kinds_de.png") + "\ntap ChallengeTypePlane\nwait 90\nscreenshot " +
                            Shot("list_12_tiers_de.png") + "\n";
  const std::string scriptPath = WriteScript("again.input", again);
  fs::remove(ReportPath());
  GameRunResult second = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=de_DE.UTF-8 ") +
                                    DH_GAME_BINARY + " --headless --data-dir " + dir.string() + " --content-dir " +
                                    content.string() + " --input " + scriptPath + " --report " + ReportPath() +
                                    " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
  const std::vector<std::string> secondShots = {Shot("list_11_kinds_de.png"), Shot("list_12_tiers_de.png")};
  nlohmann::json rep2;
  KeepScreenshots(secondShots);
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(second, secondShots, rep2));
  EXPECT_EQ(rep2["texts"]["language"], "DE");
  ASSERT_NO_FATAL_FAILURE(ExpectPages(rep2, {{"list_11_kinds_de.png", "ChallengesTypeMenu"},
                                             {"list_12_tiers_de.png", "TiersOfChallengesMenu"}}, dir));
  EXPECT_EQ(rep2["texts"]["shown_missing"].size(), 0u) << rep2["texts"].dump(1);
  EXPECT_EQ(rep2["texts"]["overflow"].size(), 0u) << rep2["texts"]["overflow"].dump(1);
}

TEST_F(MenuListRun, TheChristmasCardCountsDownToTheSeasonAndThroughItAndLeadsToTheEventInIt) {
  // Network time from a local time server, the device's clock at the same time.
  struct Case {
    Engine::DateTime utc;
    const char* infoStart;  // the card's second line begins so
    const char* pageAfterTap;
  };
  const Case cases[] = {
      // two days before the season: its start, and a tap does nothing
      {Engine::DateTime(2016, 12, 10, 10, 0, 0, 0, Engine::DateTimeKind::Utc), "Starts in:", "MainMenu"},
      // in the season: its end, and the card leads to the event's page
      {Engine::DateTime(2016, 12, 20, 8, 0, 0, 0, Engine::DateTimeKind::Utc), "Ends in ", "XmasEvent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc.ToRoundTripString());
    fs::remove_all(dir / "settings.db");
    ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 3));
    TimeServer server;
    server.SetReplyMaker([utc = c.utc](const std::vector<std::uint8_t>&) { return TimeServer::Reply(utc); });
    const std::string shot = Shot(std::string("list_xmas_") + c.pageAfterTap + ".png");
    // The Christmas card is the first one, at the left.
    const std::string script = WriteScript("xmas.input", "wait-scene MenuNew\nwait 240\npress back\nwait 90\n"
                                                         "tap 176 376\nwait 90\nscreenshot " + shot + "\n");
    fs::remove(ReportPath());
    GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " --headless --clock " +
                                 c.utc.ToRoundTripString() + " --data-dir " + dir.string() + " --content-dir " +
                                 content.string() + " --input " + script + " --report " + ReportPath() +
                                 " --ntp-server 127.0.0.1:" + std::to_string(server.port()) +
                                 " --config-server http://127.0.0.1:9/");
    nlohmann::json rep;
    KeepScreenshots({shot});
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, rep));
    const nlohmann::json& cards = rep["menu"]["list_cards"];
    ASSERT_FALSE(cards.empty());
    EXPECT_EQ(cards[0]["name"], "Christmas\nevent");
    const std::string info = cards[0]["info"].get<std::string>();
    EXPECT_EQ(info.rfind(c.infoStart, 0), 0u) << info;
    EXPECT_GT(info.size(), std::string(c.infoStart).size()) << "the time left follows";
    EXPECT_EQ(rep["menu"]["shots"][0]["page"], c.pageAfterTap);
  }
}

TEST_F(MenuListRun, AMainPageTheContentDoesNotKnowIsNamedAndTheCarouselShows) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  std::ofstream(content / "resources" / "Config" / "menu.json") << "{\"main_page\": \"tiles\"}\n";
  GameRunResult r = Play("wait-scene MenuNew\nwait 120\n", "--content-dir " + content.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Content.ChosenMainPage : Config/menu names no main page"), std::string::npos) << r.out;
  EXPECT_EQ(Report()["menu"]["main_page"], "carousel");
}

}  // namespace
}  // namespace DH::Testing
