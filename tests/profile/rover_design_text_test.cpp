/*
 * Checks how a rover design, a grid of five rows by ten cells, is turned into text and back, and
 * how the loaders bring it in from stored preferences, leaderboard JSON and mission XML. The text
 * tests build a zone or a string, pass it through RoverDesignText and compare single cells or
 * exact strings. The storage tests work on shared state: CoreDataLoader fills the preloaded zone
 * and CoreDataSaver writes it to the "ConstructionZone" key, so the order of calls within a test
 * matters. The mission tests read the shipped files or temporary ones written by the fixture,
 * which sets the content directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/RoverDesignText.h"
#include "platform/log.h"
#include "platform/prefs_array.h"
#include "platform/resources.h"
#include "sync/SyncTypes.h"
#include "tests/profile/ProfileSample.h"
#include "tests/support/GameFixture.h"

namespace DH {
namespace {

using Engine::LogLevel;
using PT = CoreDataShop::PartType;
using PSI = CoreData::CarConstructor::PartShortInfo;
using Zone = CoreData::CarConstructor::Zone;

// Each cell is "type:rotation" and is closed by a bar, the tenth too. An empty cell takes four
// characters, so the row has 40, and the tests below cut cells off by offsets that are multiples
// of four.
const std::string kEmptyRow = "0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|";

// The separator goes before each row except the first, so {"a", "b"} gives "a#b" with no trailing
// "#". A case that wants one adds it itself.
std::string Rows(std::vector<std::string> rows, char sep = '#') {
  std::string s;
  for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? std::string(1, sep) : "") + rows[i];
  return s;
}

// A row of ten cells, with the given cells changed.
std::string Row(std::map<int, std::string> cells) {
  // Row({{2, "30:0"}}) gives "0:0|0:0|30:0|0:0|" and so on up to ten cells. A key outside 0 to 9
  // is never looked up and has no effect. The bar is added here, so a cell's text must not bring
  // its own unless more cells are wanted.
  std::string s;
  for (int c = 0; c < 10; ++c) s += (cells.count(c) ? cells[c] : "0:0") + "|";
  return s;
}

// Type 49 is the cabin and -1 the Locked cells above it. Row indices grow upward (the cases below
// call row 4 the top row), so in a design the bottom row stands before the top one.
const std::string kCabinBottom = Row({{4, "49:0"}, {5, "49:0"}});
const std::string kCabinTop = Row({{4, "-1:0"}, {5, "-1:0"}});

class RoverDesignTextTest : public Testing::GameTest {};

TEST_F(RoverDesignTextTest, EmptyGridFormsAndHash) {
  const Zone empty{};
  EXPECT_EQ(RoverDesignText::RowList(empty), std::vector<std::string>(5, kEmptyRow));
  std::string json = "[";
  for (int i = 0; i < 5; ++i) json += (i ? ",\"" : "\"") + kEmptyRow + "\"";
  EXPECT_EQ(RoverDesignText::JsonArray(empty), json + "]");
  EXPECT_EQ(RoverDesignText::Joined(empty), Rows(std::vector<std::string>(5, kEmptyRow)));
  std::string hashText;
  // The hash text has its own punctuation: a semicolon closes each cell and a bar closes each row,
  // whereas the stored form uses the bar for cells.
  for (int r = 0; r < 5; ++r) hashText += "0:0;0:0;0:0;0:0;0:0;0:0;0:0;0:0;0:0;0:0;|";
  EXPECT_EQ(RoverDesignText::HashText(empty), hashText);
  // The digest is written out as a literal, so a change to the hash's input or algorithm fails
  // here. Comparing two freshly computed hashes would miss it, because both would change together.
  EXPECT_EQ(CoreData::CarConstructor::GetConstructionZoneHash(empty), "fac6e1c40bde24a2a42c867e2a26b806");
}

TEST_F(RoverDesignTextTest, RotationIsTruncatedAndEmptyCellRotationLeavesTheHashAlone) {
  Zone a{};
  a[0][0] = PSI(PT::wheel_base, 89.99f);
  a[1][3] = PSI(PT::Locked, 180);
  EXPECT_EQ(RoverDesignText::RowText(a, 0).substr(0, 6), "30:89|");
  // Cells 0 to 2 are empty and take four characters each, so cell 3 starts at offset 12. The eight
  // characters cover "-1:180|" and the first digit of the next cell.
  EXPECT_EQ(RoverDesignText::RowText(a, 1).substr(12, 8), "-1:180|0");
  Zone b = a;
  // Only the rotation of an empty cell differs between a and b. The row text writes it as "0:90",
  // so the row lists differ, while the hash must treat both as one design.
  b[4][9] = PSI(PT::None, 90);
  EXPECT_EQ(RoverDesignText::Hash(a), RoverDesignText::Hash(b));
  EXPECT_NE(RoverDesignText::RowList(a), RoverDesignText::RowList(b));
}

TEST_F(RoverDesignTextTest, EveryFormReadsBackTheSameDesign) {
  const Zone z = ProfileSample::SampleDesign();
  std::string why;
  auto fromRows = RoverDesignText::ParseRows(RoverDesignText::RowList(z), &why);
  ASSERT_TRUE(fromRows) << why;
  EXPECT_EQ(*fromRows, z);
  auto fromJson = RoverDesignText::ParseJsonArray(RoverDesignText::JsonArray(z), &why);
  ASSERT_TRUE(fromJson) << why;
  EXPECT_EQ(*fromJson, z);
  auto fromJoined = RoverDesignText::ParseJoined(RoverDesignText::Joined(z), &why);
  ASSERT_TRUE(fromJoined) << why;
  EXPECT_EQ(*fromJoined, z);
  // PreloadedRoverZone() gives access to the shared zone itself, and roverZoneToString() takes no
  // argument and reads from there, so the assignment has to come first.
  CoreData::CarConstructor::PreloadedRoverZone() = z;
  EXPECT_EQ(CoreDataSaver::roverZoneToString(), RoverDesignText::Joined(z));

  // A fraction is kept on reading and dropped on writing; blanks around the type are allowed.
  auto frac = RoverDesignText::ParseJoined(Rows({Row({{0, " 30 :90.5"}}), kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
  ASSERT_TRUE(frac);
  // 90.5 has an exact float representation, so plain equality is enough here.
  EXPECT_EQ((*frac)[0][0]->RotatePosition, 90.5f);
  EXPECT_EQ(RoverDesignText::RowText(*frac, 0).substr(0, 6), "30:90|");
  // A row without the final bar reads the same.
  auto noBar = RoverDesignText::ParseJoined(Rows({kEmptyRow.substr(0, kEmptyRow.size() - 1), kEmptyRow, kEmptyRow,
                                                  kEmptyRow, kEmptyRow}));
  EXPECT_TRUE(noBar);
}

// What the format ignores (further rows, cells and pieces, a carriage return, a trailing "#")
// and rotations other than 0 to 270 read as the cells say.
TEST_F(RoverDesignTextTest, TextTheFormatIgnoresReadsTheDesign) {
  const std::string E = kEmptyRow;
  const std::string wheelRow = Row({{2, "30:0"}});
  struct Case {
    const char* name;
    std::string text;
    int type;         // of cell [0][2]
    float rotation;   // of cell [0][2]
  };
  const Case cases[] = {
      {"six rows", Rows({wheelRow, E, E, E, E, E}), 30, 0},
      {"a row of garbage after the fifth", Rows({wheelRow, E, E, E, E, "garbage"}), 30, 0},
      {"a trailing #", Rows({wheelRow, E, E, E, E}) + "#", 30, 0},
      {"eleven cells", Rows({wheelRow + "25:0|", E, E, E, E}), 30, 0},
      {"text after the tenth cell", Rows({wheelRow + "xyz", E, E, E, E}), 30, 0},
      {"rows ending in a carriage return", Rows({wheelRow + "\r", E + "\r", E + "\r", E + "\r", E + "\r"}), 30, 0},
      {"a carriage return on the tenth cell",
       Rows({wheelRow.substr(0, wheelRow.size() - 1) + "\r", E, E, E, E}), 30, 0},
      {"a third piece in a cell", Rows({Row({{2, "30:90:7"}}), E, E, E, E}), 30, 90},
      {"rotation -90", Rows({Row({{2, "30:-90"}}), E, E, E, E}), 30, -90},
      {"rotation 360", Rows({Row({{2, "30:360"}}), E, E, E, E}), 30, 360},
      {"rotation 45", Rows({Row({{2, "30:45"}}), E, E, E, E}), 30, 45},
      {"blanks around both numbers", Rows({Row({{2, " 30 : 180 "}}), E, E, E, E}), 30, 180},
  };
  // Cell [0][3] is checked along with [0][2] to show that the extra text neither spills into the
  // next cell nor shifts the columns.
  for (const auto& c : cases) {
    std::string why;
    auto zone = RoverDesignText::ParseJoined(c.text, &why);
    ASSERT_TRUE(zone) << c.name << ": " << why;
    EXPECT_EQ((*zone)[0][2], PSI(static_cast<PT>(c.type), c.rotation)) << c.name;
    EXPECT_EQ((*zone)[0][3], PSI(PT::None, 0)) << c.name;
    // The stored row list reads the same.
    std::vector<std::string> rows = Engine::PrefsArray::Split(c.text, '#');
    auto fromRows = RoverDesignText::ParseRows(rows, &why);
    ASSERT_TRUE(fromRows) << c.name << ": " << why;
    EXPECT_EQ(*fromRows, *zone) << c.name;
  }
  // The server's JSON array reads its first five rows.
  auto json = RoverDesignText::ParseJsonArray("[\"" + wheelRow + "\",null,\"" + E + "\",\"" + E + "\",\"" + E + "\",\"" + E +
                                              "\",\"more\"]");
  // The null in second place does not get the array refused, and "more" is the seventh element,
  // beyond the five that count.
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)[0][2], PSI(PT::wheel_base, 0));
}

// A hostile text is read no further than the format looks: a row of 200,000 cells reads its
// first ten.
TEST_F(RoverDesignTextTest, LongTextsReadOnlyTheirFirstCells) {
  std::string huge = Row({{0, "25:0"}});
  // 200,000 cells of four characters make the 800,000 added here, so the loop appends without
  // growing the string again.
  huge.reserve(huge.size() + 800000);
  for (int i = 0; i < 200000; ++i) huge += "1:0|";
  const std::string E = kEmptyRow;
  auto zone = RoverDesignText::ParseJoined(Rows({huge, E, E, E, E, huge}));
  ASSERT_TRUE(zone);
  EXPECT_EQ((*zone)[0][0], PSI(PT::box_base, 0));
  LeaderboardData::PositionWithRover p;
  // The same long row now takes the leaderboard's path, where it has to pass through JSON first.
  // The surplus rows are long as well, so both surplus cells and surplus rows are covered.
  p.Rover = nlohmann::json(std::vector<std::string>{huge, E, E, E, E, huge, huge}).dump();
  auto fromServer = p.GetRoverParts();
  ASSERT_TRUE(fromServer);
  EXPECT_EQ((*fromServer)[0][0], PSI(PT::box_base, 0));
}

TEST_F(RoverDesignTextTest, UndefinedValuesAreRefused) {
  const std::string E = kEmptyRow;
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // The last two cases differ because the closing bar leaves an empty piece when a row is split.
  // Nine cells give ten pieces, so the count passes and the empty tenth one, column 9 counted from
  // 0, is refused. Eight cells give nine pieces, and the count itself fails. In the same way an
  // empty text is one row, not none.
  const Case cases[] = {
      {"rotation that is no number", Rows({Row({{2, "25:NaN"}}), E, E, E, E}), "not a finite number"},
      {"infinite rotation", Rows({Row({{2, "25:Infinity"}}), E, E, E, E}), "not a finite number"},
      {"rotation that does not read", Rows({Row({{2, "25:ninety"}}), E, E, E, E}), "rotation is not a number"},
      {"empty rotation", Rows({Row({{2, "25:"}}), E, E, E, E}), "rotation is not a number"},
      {"type that is no number", Rows({Row({{2, "box:0"}}), E, E, E, E}), "part type is not a number"},
      {"type beyond int", Rows({Row({{2, "99999999999:0"}}), E, E, E, E}), "part type is not a number"},
      {"cell without rotation", Rows({Row({{2, "25"}}), E, E, E, E}), "has no rotation"},
      {"four rows", Rows({E, E, E, E}), "4 rows instead of 5"},
      {"empty text", "", "1 rows instead of 5"},
      {"nine cells", Rows({E.substr(4), E, E, E, E}), "column 9"},
      {"eight cells", Rows({E.substr(8), E, E, E, E}), "9 cells instead of 10"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(RoverDesignText::ParseJoined(c.text, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

// Every cell is read as written: a part kind this version does not know, a cabin or a part whose
// shape reaches outside the grid, overlapping shapes. Laying them is the grid's business, and a
// text read and written again is the same text.
TEST_F(RoverDesignTextTest, CellsTheGridCannotLayAreReadAsWritten) {
  // Gives the track two more cells to the right of its own. At column 8 it would cover 9 and 10,
  // and the grid ends at 9; at column 1 it reaches column 3, where the overlap case puts another
  // part.
  RoverDesignText::SetFootprint(PT::wheel_track_snowmobile, {{1, 0}, {2, 0}});
  const std::string E = kEmptyRow;
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int r, c, type;
    float rotation;
  };
  const Case cases[] = {
      {"unknown part kind", {Row({{2, "999:0"}}), E, E, E, E}, 0, 2, 999, 0},
      {"negative unknown part kind", {Row({{2, "-7:90"}}), E, E, E, E}, 0, 2, -7, 90},
      {"cabin in the top row", {E, E, E, E, kCabinBottom}, 4, 4, 49, 0},
      {"cabin on the right edge", {E, Row({{9, "49:0"}}), E, E, E}, 1, 9, 49, 0},
      {"track leaving the grid", {Row({{8, "631:0"}, {9, "-1:0"}}), E, E, E, E}, 0, 8, 631, 0},
      {"turned track leaving the grid", {E, E, E, E, Row({{0, "631:90"}})}, 4, 0, 631, 90},
      {"track turned the other way", {Row({{0, "631:-90"}}), E, E, E, E}, 0, 0, 631, -90},
      {"overlapping shapes", {Row({{1, "631:0"}, {2, "-1:0"}, {3, "25:0"}}), E, E, E, E}, 0, 3, 25, 0},
  };
  for (const auto& c : cases) {
    std::string why;
    auto zone = RoverDesignText::ParseRows(c.rows, &why);
    ASSERT_TRUE(zone) << c.name << ": " << why;
    EXPECT_EQ((*zone)[static_cast<size_t>(c.r)][static_cast<size_t>(c.c)],
              PSI(static_cast<PT>(c.type), c.rotation))
        << c.name;
    // Writing the zone back must return the input rows exactly, which shows that reading neither
    // drops, moves nor corrects a cell.
    EXPECT_EQ(RoverDesignText::RowList(*zone), c.rows) << c.name;
    auto joined = RoverDesignText::ParseJoined(Rows(c.rows), &why);
    ASSERT_TRUE(joined) << c.name << ": " << why;
    EXPECT_EQ(*joined, *zone) << c.name;
  }
}

// A rotation is written truncated toward zero; one beyond the int's range (a stored text may say
// "1e20") is written as the range's end, and a rotation that is no number as 0.
TEST_F(RoverDesignTextTest, RotationsAreWrittenWithinTheIntRange) {
  struct Case {
    float rotation;
    const char* written;
  };
  // In C++, converting a NaN or a float outside the int's range to int is undefined, so a plain
  // cast cannot be relied on for these results. The lower end, -2^31, is exact as a float and
  // still within range.
  const Case cases[] = {
      {89.99f, "25:89|"},         {-90.5f, "25:-90|"},
      {1e20f, "25:2147483647|"},  {-1e20f, "25:-2147483648|"},
      {2147483647.f, "25:2147483647|"},  // the float is 2^31, one past the range
      {-2147483648.f, "25:-2147483648|"},
      {INFINITY, "25:2147483647|"},       {-INFINITY, "25:-2147483648|"},
      {NAN, "25:0|"},
  };
  for (const auto& c : cases) {
    Zone z{};
    z[0][0] = PSI(PT::box_base, c.rotation);
    // Only as many characters as the expected text has are compared. Its closing bar is part of
    // that, so a longer number with the same first digits does not pass.
    EXPECT_EQ(RoverDesignText::RowText(z, 0).substr(0, std::string(c.written).size()), c.written) << c.rotation;
  }
  // Read from a stored text, the same.
  auto huge = RoverDesignText::ParseJoined(Rows({Row({{0, "25:1e20"}}), kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
  ASSERT_TRUE(huge);
  EXPECT_EQ(RoverDesignText::RowText(*huge, 0).substr(0, 14), "25:2147483647|");
}

// A stored design carrying text the format ignores is loaded, and the next edit writes it back
// whole instead of replacing it.
TEST_F(RoverDesignTextTest, StoredDesignWithIgnoredTextSurvivesTheNextSave) {
  const Zone z = ProfileSample::SampleDesign();
  std::vector<std::string> rows = RoverDesignText::RowList(z);
  for (auto& r : rows) r += "\r";
  rows.push_back("a sixth row");
  // Six rows are stored, five of them ending in a carriage return. The save further down must
  // leave exactly the five clean rows, so the comparison at the end also shows that the ignored
  // text is gone.
  Engine::PrefsArray::SetStringArray("ConstructionZone", rows);
  CoreDataLoader::LoadConstructionZone();
  EXPECT_TRUE(CoreDataLoader::constructionZoneLoaded());
  // The save is only meaningful with a filled grid, since an empty one is not stored, so the test
  // stops here if loading left the zone clear.
  ASSERT_FALSE(CoreData::CarConstructor::PreloadedRoverZoneIsClear());
  EXPECT_EQ(CoreData::CarConstructor::ConstructionZone(), z);
  CoreDataSaver::SaveConstructionZone();
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("ConstructionZone"), RoverDesignText::RowList(z));
}

TEST_F(RoverDesignTextTest, RefusedStoredDesignLeavesTheGridAlone) {
  // The message counts rows from 0, so the garbage in third place is reported as "row 2".
  Engine::PrefsArray::SetStringArray("ConstructionZone", {kEmptyRow, kEmptyRow, "garbage", kEmptyRow, kEmptyRow});
  Engine::Log::Capture cap;
  CoreDataLoader::LoadConstructionZone();
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.LoadConstructionZone : ConstructionZone: row 2"));
  EXPECT_TRUE(CoreData::CarConstructor::PreloadedRoverZoneIsClear());
  EXPECT_EQ(CoreData::CarConstructor::ConstructionZone(), Zone{});
  // A refused design still sets the loaded flag; only a missing key, tested next, leaves it unset.
  EXPECT_TRUE(CoreDataLoader::constructionZoneLoaded());
  // A missing key changes nothing and leaves the area open.
  Testing::ResetGame();
  CoreDataLoader::LoadConstructionZone();
  EXPECT_FALSE(CoreDataLoader::constructionZoneLoaded());
  // An empty grid is never stored over the last design.
  CoreDataSaver::SaveConstructionZone();
  EXPECT_FALSE(Engine::Prefs::HasKey("ConstructionZone"));
}

TEST_F(RoverDesignTextTest, LeaderboardRover) {
  LeaderboardData::PositionWithRover p;
  // A position without rover text gives no result at all, while the unreadable texts below give an
  // empty grid and an error line. Callers can tell the two apart.
  EXPECT_FALSE(p.GetRoverParts());
  p.Rover = RoverDesignText::JsonArray(ProfileSample::SampleDesign());
  EXPECT_EQ(p.GetRoverParts(), ProfileSample::SampleDesign());
  // One text for each way to fail: JSON that is cut off, an array whose rows hold no valid cells,
  // and an object in place of the array.
  for (const char* bad : {"[\"0:0|\",", "[\"x\",\"y\",\"z\",\"u\",\"v\"]", "{\"a\":1}"}) {
    p.Rover = bad;
    Engine::Log::Capture cap;
    auto z = p.GetRoverParts();
    ASSERT_TRUE(z) << bad;
    EXPECT_EQ(*z, Zone{}) << bad;
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "LeaderboardData.GetRoverParts : ")) << bad;
  }
  p.Rover = "[]";
  EXPECT_EQ(p.GetRoverParts(), Zone{});
  p.Rover = "null";
  EXPECT_EQ(p.GetRoverParts(), Zone{});
}

// --- mission files ---------------------------------------------------------------------------------
class MissionFileTest : public Testing::GameTest {
 protected:
  // The content directory is reset before the folder it may point to is deleted. dir_ stays empty
  // in a test that never called UseFiles, and then nothing is removed. The base TearDown has to be
  // called by hand because this override replaces it.
  void TearDown() override {
    Engine::Resources::SetContentDir("");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    Testing::GameTest::TearDown();
  }
  void UseFiles(const std::map<std::string, std::string>& files) {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array, not a pointer to a literal.
    char tmpl[] = "/tmp/dh_missions_XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::create_directories(dir_ + "/resources/Data");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a loader opens it.
    for (auto& [name, text] : files) std::ofstream(dir_ + "/resources/Data/" + name + ".xml") << text;
    Engine::Resources::SetContentDir(dir_);
  }
  std::string dir_;
};

TEST_F(MissionFileTest, ShippedFilesLoadEveryMissionAndFallBackToTheBaseRover) {
  const auto original = Engine::Resources::ContentDir();
  for (int id = 1; id <= 90; ++id) {  // one premade rover for each challenge day
    Engine::Log::Capture cap;
    // The flag is set back to clear on each pass, so finding it unset afterwards proves that this
    // load did it and not the previous one.
    CoreData::CarConstructor::setDailyRoverZoneIsClear(true);
    EXPECT_TRUE(CoreDataLoader::LoadDailyMission(id)) << id;
    EXPECT_FALSE(CoreData::CarConstructor::DailyRoverZoneIsClear());
    EXPECT_EQ(CoreData::CarConstructor::PreloadedRoverZone()[2][4], PSI(PT::cabin, 0));
    EXPECT_FALSE(cap.Contains(LogLevel::Error, "")) << id;
  }
  for (int id = 1; id <= 2; ++id) EXPECT_TRUE(CoreDataLoader::LoadHalloweenChallengeConfig(id));
  ASSERT_TRUE(CoreDataLoader::LoadDailyMission(977));  // no such mission: the base rover
  // This has to be a copy, because the next load writes to the same shared zone. Both kinds of
  // challenge must fall back to the same rover.
  const Zone base = CoreData::CarConstructor::PreloadedRoverZone();
  ASSERT_TRUE(CoreDataLoader::LoadHalloweenChallengeConfig(977));
  EXPECT_EQ(CoreData::CarConstructor::PreloadedRoverZone(), base);
  const auto parts = CoreDataLoader::LoadAsteroidMission(2, false);
  // The map goes from part type to count, so its size is the number of kinds: four kinds here, one
  // of them with four pieces.
  EXPECT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts.at(PT::wheel_steel), 4);
  EXPECT_EQ(CoreDataLoader::LoadAsteroidMission(99, true).size(), 3u);
}

TEST_F(MissionFileTest, BadMissionFilesGiveNothingAndALine) {
  const std::string good = Rows({kEmptyRow, kCabinBottom, kCabinTop, kEmptyRow, kEmptyRow});
  // Mission 1 has two rows instead of five, mission 2 is good, and the third entry has an id that
  // is no number. No base rover is given, so an unknown id has nothing to fall back to. The second
  // file breaks off inside an attribute and is not valid XML.
  UseFiles({{"DailyMissionConfig",
             "<m><dailyMission><a id=\"1\" rover=\"" + Rows({kEmptyRow, kEmptyRow}) + "\"/><a id=\"2\" rover=\"" +
                 good + "\"/><a id=\"x\" rover=\"\"/></dailyMission></m>"},
            {"HalloweenChallengeConfig", "<m><halloweenChallenge><a id=\"1\" rover=\"1:0"},
            {"AsteroidMissionConfig",
             "<m><asteroidMission><a id=\"1\" parts=\"25:1|30:2||29:1\"/><a id=\"2\" parts=\"25:1|25:2|\"/>"
             "<a id=\"3\" parts=\"25:x|\"/><a id=\"4\" parts=\"999:1|\"/></asteroidMission></m>"}});
  {
    Engine::Log::Capture cap;
    EXPECT_FALSE(CoreDataLoader::LoadDailyMission(1));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.LoadDailyMission : mission 1 of DailyMissionConfig: "));
    EXPECT_TRUE(CoreData::CarConstructor::DailyRoverZoneIsClear());
    // The refused mission must leave no partial design behind, although its two rows are readable
    // by themselves.
    EXPECT_EQ(CoreData::CarConstructor::PreloadedRoverZone(), Zone{});
  }
  // The bad entries before and after mission 2 do not keep it from loading.
  EXPECT_TRUE(CoreDataLoader::LoadDailyMission(2));
  {
    Engine::Log::Capture cap;
    EXPECT_FALSE(CoreDataLoader::LoadDailyMission(3));  // no mission 3 and no base rover
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no mission 3 and no baseRover"));
  }
  {
    Engine::Log::Capture cap;
    EXPECT_FALSE(CoreDataLoader::LoadHalloweenChallengeConfig(1));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "CoreDataLoader.loadXDoc : "));
  }
  const auto parts = CoreDataLoader::LoadAsteroidMission(1, false);
  // Reading stops at the empty piece between the two bars: "25:1|30:2||29:1" gives one box_base
  // and two wheel_base, and 29:1 is left out without emptying the list.
  EXPECT_EQ(parts, (std::map<PT, int>{{PT::box_base, 1}, {PT::wheel_base, 2}}));
  // Mission 2 names part 25 twice, 3 has a count that is no number, 4 has an unknown part type,
  // and 5 is not in the file. Each gives an empty map, not the parts read so far.
  for (int id : {2, 3, 4, 5}) {
    Engine::Log::Capture cap;
    EXPECT_TRUE(CoreDataLoader::LoadAsteroidMission(id, false).empty()) << id;
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.LoadAsteroidMission : ")) << id;
  }
  // Mission 2 loaded from this file earlier in the test, so the failure below also shows that the
  // loader goes back to the file and does not answer from an earlier read.
  std::filesystem::remove(dir_ + "/resources/Data/DailyMissionConfig.xml");
  Engine::Log::Capture cap;
  EXPECT_FALSE(CoreDataLoader::LoadDailyMission(2));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "CoreDataLoader.loadXDoc : Can`t load config"));
}

}  // namespace
}  // namespace DH
