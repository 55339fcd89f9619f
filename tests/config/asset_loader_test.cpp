/*
 * Checks how the content loader turns JSON records under DataStorage into the shared catalogue
 * tables for equipment, parts, trophies and planets. Each test puts entries into the tables by
 * hand, writes record files into its own content folder, runs CoreDataAssetLoader::LoadAll once,
 * then reads the static tables and the captured log. The tables are global state, so every test
 * relies on the game fixture around it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/config/CoreDataAssetLoader.h"
#include "economy/data/PartData.h"
#include "core/state/LevelInfo.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/trophies/TrophyData.h"
#include "support/ContentFolder.h"
#include "support/GameFixture.h"

using namespace DH;

namespace {

// A content folder of its own, with resources written by the test.
class AssetLoaderTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The folder is made after the base set-up and dropped before the base tear-down, so it lives
    // wholly inside the life of the game fixture.
    folder_.emplace("assets");
  }
  void TearDown() override {
    folder_.reset();
    GameTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) { folder_->Write(path, text); }
  // Optional so that SetUp can build it late and TearDown can end it at a fixed moment; Write
  // needs it to be filled.
  std::optional<Testing::ContentFolder> folder_;
};

}  // namespace

TEST_F(AssetLoaderTest, EmptyFoldersKeepTheTables) {
  auto item = std::make_shared<DataItem::EquipmentData>();
  item->ID = 5;
  CoreDataShop::AllEquipComplect()[5] = item;
  CoreDataShop::AllParts()[CoreDataShop::PartType::jet] = CoreDataShop::PartData{CoreDataShop::PartType::jet, {}};
  // No record files were written, so the load must leave both hand-made entries in place instead
  // of emptying the tables.
  CoreDataAssetLoader::LoadAll();
  EXPECT_EQ(CoreDataShop::AllEquipComplect().size(), 1u);
  EXPECT_EQ(CoreDataShop::AllParts().size(), 1u);
}

TEST_F(AssetLoaderTest, RecordsFillTheTablesFirstKeyWinsAndOtherKindsAreReported) {
  // This entry has no file. Once the folder holds equipment records the table is rebuilt from
  // them, so 999 must be gone afterwards.
  CoreDataShop::AllEquipComplect()[999] = std::make_shared<DataItem::EquipmentData>();
  Write("DataStorage/Equipment/a_helmet.json",
        R"({"kind": "EquipmentData", "id": 120, "name": "helmet", "packType": "helmet",
            "currencyPrice": {"type": "CRYSTALS", "count": 5}})");
  // Same id 120 as a_helmet, under a later file name. The first record keeps the key, so the name
  // stays "helmet" and the price stays 5 crystals.
  Write("DataStorage/Equipment/b_helmet_again.json",
        R"({"kind": "EquipmentData", "id": 120, "name": "second", "packType": 0, "currencyPrice": {"type": "COINS", "count": 1}})");
  Write("DataStorage/Equipment/c_stray.json", R"({"kind": "PartData", "partType": "cabin"})");
  Write("DataStorage/Parts/wheel.json",
        R"({"kind": "PartData", "partType": "wheel_base", "category": 1, "currencyPrices": [{"type": "COINS", "count": 300}],
            "upgradeCurrencyPrices": [], "properties": [{"PartType": "Power", "StartValue": 40, "UpgradeValue": 6}]})");
  Write("DataStorage/Parts/broken.json", R"({"kind": "PartData", "partType": "wheel_banana"})");
  // A template without a BaseTrophyTask is passed over without a warning, unlike the stray and
  // broken records, which are reported by file name.
  Write("DataStorage/Trophy/Task/plain.json", R"({"kind": "Template"})");
  Write("DataStorage/Trophy/Task/flip.json", R"({"kind": "Template", "BaseTrophyTask": {"id": 13}})");
  Write("DataStorage/Trophy/Pack/bigfoot.json", R"({"kind": "TrophyData", "id": 561})");
  Write("DataStorage/Planets/earth.json",
        R"({"kind": "Template", "LevelInfo": {"levelName": "Earth", "gravityForce": -9.81, "excludeParts": ["jet"]}})");

  // The capture has to exist before LoadAll, or the warnings checked below would be missed.
  Engine::Log::Capture cap;
  CoreDataAssetLoader::LoadAll();
  ASSERT_EQ(CoreDataShop::AllEquipComplect().size(), 1u) << "the table is emptied first";
  EXPECT_EQ(CoreDataShop::AllEquipComplect().at(120)->Name, "helmet");
  EXPECT_EQ(CoreDataShop::AllEquipComplect().at(120)->CurrencyPrice, CurrencyItem(5, CurrencyType::CRYSTALS));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "CoreDataAssetLoader.loadEquiomentAsset : Problem of loading and converting: c_stray"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "CoreDataAssetLoader.loadPartsAsset : Problem of loading and converting: broken"));
  ASSERT_EQ(CoreDataShop::AllParts().size(), 1u);
  const auto& wheel = CoreDataShop::AllParts().at(CoreDataShop::PartType::wheel_base);
  // The count comes from the price list: one price in the file gives one copy.
  EXPECT_EQ(wheel.CountOfParts(), 1);
  EXPECT_EQ(wheel.Category, CoreDataShop::PartCategory::Wheel);
  EXPECT_EQ(wheel.AllPartsPropertiesInfo->at(0).PartType, PartPropertyInfo::PartPropertyInfoType::Power);
  EXPECT_EQ(CoreDataShop::AllTrophyTask().size(), 1u) << "a template without a task is skipped";
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Warning, "plain"));
  EXPECT_EQ(CoreDataShop::AllTrophies().count(561), 1u);
  const auto& earth = *CoreDataShop::AllLevelsInfo().at(Level::LevelName::Earth);
  EXPECT_FLOAT_EQ(earth.GravityForce, -9.81f);
  EXPECT_EQ(earth.ExcludeParts, (std::vector<CoreDataShop::PartType>{CoreDataShop::PartType::jet}));
}
