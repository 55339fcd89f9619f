// Scripted runs: the script reader refuses bad lines before the first frame, waits time out with
// their own status, and the report carries exactly its keys.
#include <gtest/gtest.h>

#include "app/Automation.h"
#include "platform/prefs.h"
#include "content/scenes/LevelFile.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

using App::ScriptCommand;
using K = ScriptCommand::Kind;

// Twelve script lines cover a skipped comment, a skipped blank line and ten commands. Three lines
// carry traps for the reader: a carriage return after the timeout, spaces after the screenshot
// path, and a space inside that path.
TEST(ScriptReader, ReadsEveryCommandWithItsArguments) {
  const std::string text =
      "# a comment\n"
      "\n"
      "wait 12\n"
      "wait-scene Game\n"
      "wait-state gameRuning timeout 300\r\n"
      "wait-object BtnPlay timeout 5\n"
      "tap 640 360\n"
      "tap BtnPlay\n"
      "press back\n"
      "hold right\n"
      "release right\n"
      "screenshot /tmp/a b.png  \n";
  std::vector<ScriptCommand> c;
  std::string error;
  ASSERT_TRUE(App::ParseScript(text, c, error)) << error;
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[0].kind, K::Wait);
  EXPECT_EQ(c[0].frames, 12);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, K::WaitScene);
  // A wait without "timeout" gets the default. For such waits the frames field holds the limit,
  // while for a plain wait it holds the length.
  EXPECT_EQ(c[1].frames, App::kDefaultWaitTimeout);
  EXPECT_EQ(c[2].kind, K::WaitState);
  EXPECT_EQ(c[2].name, "gameRuning");
  // This line ends in a carriage return and a newline, so 300 comes out right when the carriage
  // return is not taken as part of the number.
  EXPECT_EQ(c[2].frames, 300);
  EXPECT_EQ(c[3].kind, K::WaitObject);
  EXPECT_EQ(c[3].frames, 5);
  // The same word "tap" yields two kinds: two numbers make a point, a single word makes a name.
  EXPECT_EQ(c[4].kind, K::TapPoint);
  EXPECT_FLOAT_EQ(c[4].x, 640);
  EXPECT_EQ(c[5].kind, K::TapName);
  EXPECT_EQ(c[5].name, "BtnPlay");
  EXPECT_EQ(c[6].key, Engine::KeyCode::Back);
  EXPECT_EQ(c[7].kind, K::Hold);
  EXPECT_EQ(c[7].key, Engine::KeyCode::Right);
  EXPECT_EQ(c[8].kind, K::Release);
  EXPECT_EQ(c[9].kind, K::Screenshot);
  // The path runs to the end of the line: the space inside it stays, the two at the end go.
  EXPECT_EQ(c[9].name, "/tmp/a b.png");
}

// Points are judged against the frame in force at their line. Without the first resize, x = 1900
// would be refused, just as the table below refuses 1280 in the starting frame.
TEST(ScriptReader, AResizeGivesLaterPointsItsFrame) {
  std::vector<ScriptCommand> c;
  std::string error;
  ASSERT_TRUE(App::ParseScript("resize 1920 1080\ntap 1900 1000\nresize 800 600\ntap 790 590\n", c, error)) << error;
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Resize);
  EXPECT_EQ(c[0].width, 1920);
  EXPECT_EQ(c[0].height, 1080);
  EXPECT_FLOAT_EQ(c[1].x, 1900);
  EXPECT_EQ(c[2].width, 800);
}

// Each row holds a script and the start of the message it must give; the number before the colon
// is the faulty line.
TEST(ScriptReader, RefusesABadLineWithItsNumber) {
  struct Row {
    const char* text;
    const char* expect;
  };
  const Row rows[] = {
      {"jump 3", "1: unknown command 'jump'"},
      {"wait", "1: wait takes"},
      {"wait 0", "1: wait takes"},
      {"wait -3", "1: wait takes"},
      {"wait 5x", "1: wait takes"},
      {"wait 1\n\nwait 2 3", "3: wait takes"},
      {"wait-state flying", "1: 'flying' is not a game state"},
      {"wait-scene Game timeout", "1: wait-scene takes"},
      {"wait-scene Game after 30", "1: wait-scene takes 'timeout'"},
      {"wait-object X timeout 0", "1: wait-object takes 'timeout'"},
      {"tap 1280 10", "1: tap takes a point inside"},
      {"tap 10 -1", "1: tap takes a point inside"},
      {"tap 1 2 3", "1: tap takes X Y or a name"},
      {"press return", "1: press takes one of"},
      {"type", "1: type takes the text"},
      {"hold", "1: hold takes one of"},
      {"screenshot", "1: screenshot takes a file path"},
      {"drag 10 10 20 20", "1: drag takes two points"},
      {"drag 10 10 2000 20 5", "1: drag takes two points"},
      {"drag 10 10 20 20 0", "1: drag takes two points"},
      {"resize 1024", "1: resize takes a width"},
      {"resize 100 768", "1: resize takes a width"},
      {"resize 1024 100000", "1: resize takes a width"},
      {"resize 1024.5 768", "1: resize takes a width"},
      // Points are checked against the frame the resizes before them leave.
      {"resize 800 600\ntap 900 100", "2: tap takes a point inside the 800 x 600 frame"},
      {"resize 800 600\ndrag 10 10 20 650 5", "2: drag takes two points inside the 800 x 600 frame"},
  };
  for (const Row& r : rows) {
    std::vector<ScriptCommand> c;
    std::string error;
    EXPECT_FALSE(App::ParseScript(r.text, c, error)) << r.text;
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test: the line number must open the message, and the wording after the expected
    // part is free.
    EXPECT_EQ(error.rfind(r.expect, 0), 0u) << r.text << " gave: " << error;
  }
}

// Adds nothing to the shared fixture; the name gives these runs a test suite of their own.
class ScriptedRun : public GameRunTest {};

TEST_F(ScriptedRun, ABadLineEndsTheRunBeforeTheFirstFrame) {
  GameRunResult r = Play("wait 10\nwait-state gameRunning\n");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("script.txt:2: 'gameRunning' is not a game state"), std::string::npos) << r.out;
  // A started game creates its settings file in the data folder, so the missing file shows that it
  // stopped before that.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.db")) << "the game must not have started";
  EXPECT_FALSE(std::filesystem::exists(ReportPath()));
  // Play takes the script's text, so a path with no file behind it has to be passed to the
  // executable directly.
  GameRunResult missing = RunGameBinary("--data-dir " + dir.string() + " --input " + (dir / "none.txt").string());
  EXPECT_EQ(missing.status, 2) << missing.out;
  EXPECT_NE(missing.out.find("none.txt: the script cannot be read"), std::string::npos) << missing.out;
}

TEST_F(ScriptedRun, AWaitThatTimesOutEndsWithStatusThreeAndNamesTheWait) {
  GameRunResult r = Play("wait 3\nwait-object NoSuchThing timeout 40\nwait 1000\n");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("script line 2 (wait-object NoSuchThing timeout 40): timed out after 40 frames"),
            std::string::npos)
      << r.out;
  // The report is still written, at the frame the wait gave up.
  nlohmann::json rep = Report();
  // Checked before any key is read, so that a missing report fails here and shows the run's
  // output.
  ASSERT_TRUE(rep.is_object()) << r.out;
  // The first wait takes 3 frames and the second gives up after 40: 3 + 40 = 43. Had the run gone
  // on to the last wait, the count would be past 1000.
  EXPECT_EQ(rep["frames"], 43);
}

TEST_F(ScriptedRun, TheReportHoldsExactlyItsKeys) {
  GameRunResult r = Play("wait-scene MainLoader\nwait 5\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, rep));
  std::vector<std::string> keys;
  for (auto it = rep.begin(); it != rep.end(); ++it) keys.push_back(it.key());
  // Sorted so that the comparison with the alphabetical list below does not depend on the order in
  // which the report is walked.
  std::sort(keys.begin(), keys.end());
  // The whole lists are compared, so an added key fails the test just as a lost one does. Whoever
  // changes the report's top level has to change this list, keeping it in alphabetical order.
  EXPECT_EQ(keys, (std::vector<std::string>{"challenges", "coupons", "currencies", "dev_menu", "dialog", "equipment", "experience", "frames", "level", "levels", "menu", "message", "mode", "parts", "planet_board", "player_level", "scene", "spins", "state", "texts", "ticker", "tournament", "trophies", "xmas", "xmas_collection"}));
  EXPECT_EQ(rep["scene"], "MainLoader");
  // A lower bound, because the frames spent waiting for the scene come on top of the five.
  EXPECT_GE(rep["frames"], 5);
  EXPECT_EQ(rep["state"], "none");
  EXPECT_EQ(rep["mode"], "None");
  EXPECT_EQ(rep["dev_menu"]["open"], false) << "the boot scene has no developer menu";
  for (const char* c : {"COINS", "TOKENS", "CRYSTALS", "CANDY", "TICKET"}) EXPECT_TRUE(rep["currencies"].contains(c)) << c;
  EXPECT_EQ(rep["player_level"], 1);
  EXPECT_TRUE(rep["levels"].is_object());
  // Inside the nested objects the test asks for presence alone, so a further key there passes,
  // unlike at the top level.
  for (const char* k : {"language", "missing", "shown_missing", "overflow"}) EXPECT_TRUE(rep["texts"].contains(k)) << k;
  for (const char* k : {"active", "Xmas2016Attempts", "Xmas2016LastLevels", "Xmas2016_LastFreeTokens",
                        "Xmas2016_LevelsStatus", "found", "Xmas2016Timer"})
    EXPECT_TRUE(rep["xmas"].contains(k)) << k;
  EXPECT_TRUE(rep["xmas"]["Xmas2016Attempts"].is_null()) << "nothing stored before the event was looked at";
  // Outside the menu no page and no main page; no screenshot was taken.
  EXPECT_EQ(rep["menu"]["page"], "");
  EXPECT_EQ(rep["menu"]["main_page"], "");
  EXPECT_TRUE(rep["menu"]["shots"].empty());
}

// The cap falls inside the second wait: 10 frames go to the first, and about 40 of the 500 have
// passed at frame 50. An unfinished script gives status 3, the same as a wait that timed out.
TEST_F(ScriptedRun, ARunCappedByFramesBeforeTheScriptEndsSaysWhere) {
  GameRunResult r = Play("wait 10\nwait 500\n", "--frames 50");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("script line 2 (wait 500): not finished when the run ended at frame 50"), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

// Two runs share one data folder. The first plays from an empty profile to the menu, and the
// second starts from what the first saved, so equal reports show that the progress went through
// the file.
TEST_F(ScriptedRun, AFreshPlayerFinishesTheTutorialAndTheRecordSurvivesARestart) {
  const std::string shot = (dir / "finish.png").string();
  GameRunResult r = Play(
      "wait-scene Game timeout 900\n"
      "wait-state gameRuning timeout 900\n"
      "# the driving hint of the tutorial, tapped away; then the pause button and the back key\n"
      "wait-object SplashTutorial_1 timeout 120\n"
      "tap SplashTutorial_1Fade\n"
      "wait 30\n"
      "tap BtnPause\n"
      "wait-state pause timeout 10\n"
      "press back\n"
      "wait-state gameRuning timeout 10\n"
      "hold right\n"
      "wait-state finish timeout 3000\n"
      "release right\n"
      "# the tutorial takes a new player to level 2 and its top speed completes a trophy task:\n"
      "# the level-up dialog and the task's notification come before the level end\n"
      "wait-object SplashLevelUp timeout 600\n"
      "wait 30\n"
      "tap 640 660\n"
      "wait-object TophyTskNotification timeout 600\n"
      "wait 30\n"
      "tap 640 660\n"
      "# the level end's \"tap to continue\" shows once a tap goes on\n"
      "wait-object TapToGoOn timeout 900\n"
      "screenshot " + shot + "\n"
      "tap 640 600\n"
      "wait-scene MenuNew timeout 600\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, rep));
  EXPECT_EQ(rep["scene"], "MenuNew");
  EXPECT_EQ(rep["state"], "mainMenu");
  EXPECT_EQ(rep["level"], 19);
  EXPECT_EQ(rep["mode"], "Normal");
  // A reference into rep that is still read after the second run, which is why the second report
  // goes into a variable of its own.
  const nlohmann::json& level = rep["levels"]["19"];
  EXPECT_EQ(level["WasComplete"], true);
  EXPECT_EQ(level["CountOfTry"], 1);
  EXPECT_EQ(level["TotalFinishLevelCount"], 1);
  std::string error;
  // The expected distance comes from the level file itself, so moving the finish line does not
  // break the test.
  auto tutorial = Content::ReadLevelFile(Content::LevelFilePath("Lvl_19"), error);
  ASSERT_TRUE(tutorial) << error;
  EXPECT_FLOAT_EQ(level["RecordMileage"].get<float>(), tutorial->finish);
  EXPECT_FLOAT_EQ(level["MaxLenght"].get<float>(), tutorial->finish);
  ASSERT_GE(level["RecordTimePoint"].size(), 2u);
  EXPECT_GT(rep["currencies"]["COINS"].get<int>(), 0) << "the award";
  EXPECT_GT(rep["experience"].get<int>(), 0) << "the new distance";

  // The next start is a player who has raced: the menu, with the record read back.
  GameRunResult again = Play("wait-scene MenuNew timeout 900\nwait 5\n");
  ASSERT_EQ(again.status, 0) << again.out;
  nlohmann::json rep2 = Report();
  // Compares the level's whole record, so a restart that counted another try or dropped a time
  // point would show here.
  EXPECT_EQ(rep2["levels"]["19"], level);
  EXPECT_EQ(rep2["currencies"], rep["currencies"]);
  EXPECT_EQ(rep2["experience"], rep["experience"]);
}

TEST(ScriptReader, ADragHasTwoPointsAndItsFrames) {
  std::vector<ScriptCommand> c;
  std::string error;
  ASSERT_TRUE(App::ParseScript("drag 900 400 300 410 12\n", c, error)) << error;
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].kind, K::Drag);
  EXPECT_FLOAT_EQ(c[0].x, 900);
  EXPECT_FLOAT_EQ(c[0].y, 400);
  EXPECT_FLOAT_EQ(c[0].x2, 300);
  EXPECT_FLOAT_EQ(c[0].y2, 410);
  // The last number is the drag's length in frames, held in the same field as a wait's.
  EXPECT_EQ(c[0].frames, 12);
}

// A player who has raced pages through the menu by touch: a tile slides the camera to its page,
// that page's back button slides it home; a drag across the page taps nothing.
TEST_F(ScriptedRun, APlayerPagesThroughTheMenuByTouch) {
  // Two stored races make the game boot into the menu instead of the tutorial race.
  Engine::Prefs::Open((dir / "settings.db").string());
  Engine::Prefs::SetInt("totalCountOfRace", 2);
  // The file has to be written and closed before the game process opens it, or the game would
  // start as for a new player.
  ASSERT_TRUE(Engine::Prefs::Close());
  // Puts this process back on a store in memory, so that later settings calls here leave the
  // game's file alone.
  Engine::Prefs::OpenInMemory();
  const std::string shot = (dir / "trophies.png").string();
  GameRunResult r = Play(
      "wait-scene MenuNew timeout 900\n"
      "# the run's first menu offers the daily challenge; the back key puts it away\n"
      "wait-object DailyChallengeOffer timeout 300\n"
      "wait 30\n"
      "press back\n"
      "# the first planets unlock on the carousel; the buttons wait for that\n"
      "wait 720\n"
      "tap TrophiesBtn\n"
      "wait 40\n"
      "screenshot " + shot + "\n"
      "drag 900 360 300 360 10\n"
      "wait 10\n"
      "tap BtnBack_TrophyMenu\n"
      "wait 40\n"
      "wait-object TrophiesBtn timeout 10\n");
  // A wait that runs out or a tap on an absent item would end with status 3, so 0 means that the
  // whole path was walked, including the back button still being there after the drag.
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(shot));
  // The log shows that the page controller made both moves; the final scene is the same menu
  // either way and could not tell.
  EXPECT_NE(r.out.find("PageController.MoveToPageFunc ((7fa8c-1e9eac) : page.PageId:TrophyMenu"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PageController.GoBackFunc ((7fa8c-1e9eac) : stack : "), std::string::npos) << r.out;
  EXPECT_EQ(Report()["scene"], "MenuNew");
}

TEST_F(ScriptedRun, ATapOnACoveredItemWaitsUntilTheCoverClears) {
  // The race starts by itself while the scene still fades in; its cover swallows touches, so the
  // tap (on the tutorial's first hint, which holds the pause back while it is up) has to wait
  // for it instead of being lost.
  GameRunResult r = Play(
      "wait-scene Game timeout 900\n"
      "wait-state gameRuning timeout 900\n"
      "wait-object SplashTutorial_1 timeout 120\n"
      "tap SplashTutorial_1Fade\n"
      "tap BtnPause\n"
      "wait-state pause timeout 5\n");
  // If the cover swallowed the tap, the wait for the pause state would run out after 5 frames and
  // the status would be 3.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Report()["state"], "pause");
}

// The counterpart of the covered item: a name with no active item on screen is not waited for but
// ends the run at that line, so the last wait is not reached.
TEST_F(ScriptedRun, ATapOnAnItemThatIsNotThereEndsTheRun) {
  GameRunResult r = Play("wait-scene MainLoader timeout 10\ntap BtnNowhere\nwait 100\n");
  EXPECT_EQ(r.status, 3) << r.out;
  // Status 3 also stands for timeouts, so the message is what tells this case apart.
  EXPECT_NE(r.out.find("script line 2 (tap BtnNowhere): no active touch item named BtnNowhere on screen"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace DH::Testing
