// The sprite tables of the content: read once from their resource and kept by name; a table that
// cannot be read is an empty one with a single error line, so every sprite of it draws the
// missing-sprite placeholder instead of stopping the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/dialogs/ProgressionDialogs.h"
#include "content/lists/CardLists.h"
#include "content/loot/LootContent.h"
#include "content/scenes/BuildScreen.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/Scenes.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/GameFixture.h"
#include "TestPrograms.h"

namespace DH::Testing {
namespace {

using Engine::LogLevel;

class SpriteTableTest : public GameTest {
 protected:
  // A collection name of this test's own, so no other test meets the table it registers.
  static std::string Own(const std::string& what) {
    return "test_" + what + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
};

TEST_F(SpriteTableTest, ATableIsReadOnceAndKeptByItsName) {
  ContentFolder folder("sprites");
  folder.Write("Art/tiny_table.json", R"({"sprites": [{"id": 3, "name": "dot", "shape": "circle", "size": [10, 10]}]})");
  const std::string name = Own("tiny");
  Engine::Log::Capture cap;
  auto table = Content::SpriteTable(name, "Art/tiny_table", "Test.Tiny");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->name(), name);
  EXPECT_EQ(table->GetSpriteIdByName("dot"), 3);
  EXPECT_EQ(Engine::SpriteCollection::Find(name), table);
  // The file changed on disk is not read again: the kept table answers.
  folder.Write("Art/tiny_table.json", R"({"sprites": []})");
  EXPECT_EQ(Content::SpriteTable(name, "Art/tiny_table", "Test.Tiny"), table);
  EXPECT_EQ(table->GetSpriteIdByName("dot"), 3);
  EXPECT_FALSE(cap.Contains(LogLevel::Error, ""));
}

TEST_F(SpriteTableTest, AMissingOrBrokenTableIsEmptyWithOneErrorLineNamingTheAsker) {
  ContentFolder folder("sprites");
  folder.Write("Art/broken_table.json", "{\"sprites\": [");
  const struct {
    const char* what;
    const char* path;
  } cases[] = {{"missing", "Art/no_such_table"}, {"broken", "Art/broken_table"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = Own(c.what);
    Engine::Log::Capture cap;
    auto table = Content::SpriteTable(name, c.path, "Test.Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name(), name);
    EXPECT_FALSE(table->IsValidSpriteId(0));
    EXPECT_EQ(table->GetSpriteIdByName("dot"), -1);
    EXPECT_EQ(Content::SpriteTable(name, c.path, "Test.Table"), table) << "kept: asked again, not read again";
    EXPECT_EQ(cap.Count(LogLevel::Error, std::string("Test.Table : the sprite table ") + c.path + " could not be read"), 1);
  }
}

TEST_F(SpriteTableTest, EveryShippedTableIsFoundUnderItsName) {
  Engine::Log::Capture cap;
  const struct {
    const char* name;
    std::shared_ptr<Engine::SpriteCollection> (*table)();
  } tables[] = {{"ui", Content::UiSprites},         {"menu", Content::MenuSprites},
                {"loot", Content::LootSprites},     {"garage", Content::GarageSprites},
                {"backgrounds", Content::BackgroundSprites}, {"trophies", Content::TrophySprites}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    auto table = t.table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name(), t.name);
    EXPECT_EQ(t.table(), table);
    EXPECT_FALSE(cap.Contains(LogLevel::Error, "the sprite table")) << "read from the shipped content";
  }
}

// A sheet's sprites are found by id or by name, and a second entry with the same id silently
// replaces the first: two sprites added to one sheet on separate branches under one id would draw
// one of them as the other. Every shipped sheet gives each id and each name once.
TEST_F(SpriteTableTest, EveryShippedSheetGivesEachIdAndNameOnce) {
  int sheets = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(DH_SOURCE_DIR) + "/content/resources/Art")) {
    if (file.path().extension() != ".json") continue;
    SCOPED_TRACE(file.path().filename().string());
    std::ifstream in(file.path());
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json sheet = nlohmann::json::parse(text.str(), nullptr, false);
    if (!sheet.is_object() || !sheet.contains("sprites")) continue;
    ++sheets;
    std::map<int, std::string> ids;
    std::map<std::string, int> names;
    for (const auto& sprite : sheet["sprites"]) {
      if (!sprite.contains("id") || !sprite["id"].is_number_integer()) continue;
      const int id = sprite["id"].get<int>();
      const std::string name = sprite.value("name", std::string());
      const auto [at, fresh] = ids.emplace(id, name);
      EXPECT_TRUE(fresh) << "id " << id << " is both \"" << at->second << "\" and \"" << name << "\"";
      if (name.empty()) continue;
      const auto [byName, freshName] = names.emplace(name, id);
      EXPECT_TRUE(freshName) << "\"" << name << "\" is both " << byName->second << " and " << id;
    }
  }
  EXPECT_GE(sheets, 6) << "the shipped sheets were read";
}

}  // namespace
}  // namespace DH::Testing
