// The part inventory: counts against the catalogue's cap, levels with free steps, prices and
// experience, packs, the starter pack and the stored form.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"

namespace DH::Testing {
namespace {

class InventoryTest : public GameTest {
 protected:
  Engine::SubscriptionSet subs;  // the fixture's handlers, ended with the test
  void SetUp() override {
    GameTest::SetUp();
    subs += GamePartData::UserPartsChanged().Subscribe([this](PT t) { changed.push_back(t); });
    subs += GamePartData::UserPartsUpgraded().Subscribe([this](PT t) { upgraded.push_back(t); });
  }
  // A catalogue record with copy prices and upgrade prices.
  static CoreDataShop::PartData& Record(PT type, std::vector<CurrencyItem> copies,
                                        std::vector<CurrencyItem> upgrades = {},
                                        std::vector<PartPropertyInfo> props = {}) {
    CoreDataShop::PartData d(type, CoreDataShop::PartCategory::Box, static_cast<int>(copies.size()));
    d.CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(std::move(copies));
    d.UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(std::move(upgrades));
    d.AllPartsPropertiesInfo = std::make_shared<std::vector<PartPropertyInfo>>(std::move(props));
    return CoreDataShop::AllParts().insert_or_assign(type, std::move(d)).first->second;
  }
  static CurrencyItem Coins(int n) { return CurrencyItem(n, CurrencyType::COINS); }
  static CurrencyItem Crystals(int n) { return CurrencyItem(n, CurrencyType::CRYSTALS); }

  // The XP gained since the last call, as the experience keeper counts it.
  int Gained() {
    const int total = ExperienceManager::ExperienceTotal();
    EXPECT_EQ(ExperienceManager::Experience() - xpSeen, total - totalSeen) << "XP and the total grow together";
    const int gained = total - totalSeen;
    totalSeen = total;
    xpSeen = ExperienceManager::Experience();
    return gained;
  }

  int totalSeen = 0, xpSeen = 0;
  std::vector<PT> changed, upgraded;
};

TEST_F(InventoryTest, CountsStopAtTheCatalogueCap) {
  Record(PT::box_base, {Coins(300), Crystals(4), Coins(500)});
  GamePartData::UserParts()[PT::box_base] = 0;
  GamePartData::AddNewPart(PT::box_base);
  EXPECT_EQ(Gained(), 15);  // 300 coins x 0.05
  GamePartData::AddNewPart(PT::box_base);
  EXPECT_EQ(Gained(), 25);  // 4 crystals x 125 x 0.05
  GamePartData::AddNewPart(PT::box_base);
  EXPECT_EQ(Gained(), 25);  // 500 coins
  GamePartData::AddNewPart(PT::box_base);
  EXPECT_EQ(Gained(), 0);  // the fourth call granted nothing
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_base), 3);
  EXPECT_EQ(changed.size(), 3u);  // ... and raised nothing
  EXPECT_EQ(Engine::Prefs::GetInt("Part_25", -1), 3);
  EXPECT_EQ(Engine::Prefs::GetInt("Experience", -1), 65);  // the experience is stored
  EXPECT_EQ(Engine::Prefs::GetInt("ExperienceTotal", -1), 65);

  // A stored count above the cap reads as the cap.
  GamePartData::UserParts()[PT::box_base] = 5;
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_base), 3);
  EXPECT_EQ(GamePartData::CountOfUserParts(), 3);

  // A kind the catalogue does not price is never added.
  GamePartData::UserParts()[PT::jet] = 0;
  GamePartData::AddNewPart(PT::jet);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::jet), 0);
  EXPECT_FALSE(Engine::Prefs::HasKey("Part_109"));
}

TEST_F(InventoryTest, PricesOfCopiesAndUpgrades) {
  Record(PT::wheel_base, {Coins(150), Coins(250), Coins(400)}, {Coins(200), Crystals(3)});
  GamePartData::UserParts()[PT::wheel_base] = 1;
  EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_base, true), Coins(150));
  EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_base, false), Coins(250));
  GamePartData::UserParts()[PT::wheel_base] = 3;
  EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_base, false), Coins(400));  // all owned: the last
  EXPECT_FALSE(CoreDataShop::GetCurrencyPriceOfPart(PT::gyroscope, false));

  GamePartData::PartsLevels()[PT::wheel_base] = 0;
  EXPECT_EQ(GamePartData::CostOfUpgrade(PT::wheel_base), Coins(200));
  GamePartData::UpgradePart(PT::wheel_base);
  EXPECT_EQ(Gained(), 10);  // 200 coins x 0.05
  EXPECT_EQ(GamePartData::CostOfUpgrade(PT::wheel_base), Crystals(3));
  GamePartData::UpgradePart(PT::wheel_base);
  EXPECT_EQ(Gained(), 18);  // 3 x 125 x 0.05 = 18.75, truncated
  EXPECT_EQ(GamePartData::GetPartLevel(PT::wheel_base), 2);
  EXPECT_EQ(GamePartData::GetPartMaxLvlUpdate(PT::wheel_base), 2);

  // At the top level: the event still comes, nothing else changes, the next step costs 0 coins.
  upgraded.clear();
  GamePartData::UpgradePart(PT::wheel_base);
  EXPECT_EQ(GamePartData::GetPartLevel(PT::wheel_base), 2);
  EXPECT_EQ(upgraded.size(), 1u);
  EXPECT_EQ(Gained(), 0);
  EXPECT_EQ(GamePartData::CostOfUpgrade(PT::wheel_base), Coins(0));
  EXPECT_EQ(GamePartData::CountOfUpgradeParts(), 2);
}

TEST_F(InventoryTest, FreeLevelsAreGrantedOnReading) {
  Record(PT::battery_base, {Coins(200)}, {Coins(-1), Coins(-1), Coins(500)});
  GamePartData::PartsLevels()[PT::battery_base] = 0;
  EXPECT_EQ(GamePartData::GetPartLevel(PT::battery_base), 2);
  EXPECT_EQ(upgraded.size(), 2u);
  EXPECT_EQ(Gained(), 0);  // free levels grant no experience
  EXPECT_FALSE(Engine::Prefs::HasKey("PropPart_29"));  // reading stores nothing

  Engine::Log::Capture cap;
  GamePartData::UpgradePart(PT::turbine);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "GamePartData.UpgradePart : Can't upgrade part turbine. PartsLevels not have this part."));
  EXPECT_EQ(GamePartData::GetPartLevel(PT::turbine), 0);
}

TEST_F(InventoryTest, MassFollowsTheLevel) {
  using T = PartPropertyInfo::PartPropertyInfoType;
  Record(PT::box_hardy, {Coins(1)}, {Coins(1), Coins(1), Coins(1)},
         {{T::Mass, 9, 9}, {T::Durability, 5, 1}, {T::Mass, 2, 0.5f}});
  GamePartData::PartsLevels()[PT::box_hardy] = 1;
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartMass(PT::box_hardy), 2);  // the last Mass line: start at level 1
  GamePartData::PartsLevels()[PT::box_hardy] = 3;
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartMass(PT::box_hardy), 3);  // start + step x (L - 1)
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartMass(PT::jet), 0);        // no catalogue record
}

TEST_F(InventoryTest, PacksAndTheStarterPack) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Record(PT::box_starterpack, {Coins(-1), Coins(-1)}, {Coins(-1), Coins(100)});
  Record(PT::wheel_starterpack, {Coins(-1)}, {Coins(50), Coins(60), Coins(70)});
  for (PT t : {PT::box_starterpack, PT::wheel_starterpack}) {
    GamePartData::UserParts()[t] = 0;
    GamePartData::PartsLevels()[t] = 0;
  }
  GamePartData::UserParts()[PT::wheel_starterpack] = 1;  // already owned up to its cap
  CoreDataShop::AllEquipComplect()[7] = std::make_shared<DataItem::EquipmentData>();
  CoreDataShop::AllEquipComplect()[7]->ID = 7;
  CoreDataShop::PartsForStarterPack() = {PT::box_starterpack, PT::wheel_starterpack};
  CoreDataShop::EquipmentsForStarterPack() = {7, 8};
  int provided = 0;
  subs += GamePartData::StarterPackContentProvided().Subscribe([&] { ++provided; });

  GamePartData::ProvideStarterPack(CoreDataShop::PurchaseType::STARTER_PACK, true);
  EXPECT_EQ(provided, 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_starterpack), 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_starterpack), 1);
  EXPECT_EQ(GamePartData::PartsLevels()[PT::wheel_starterpack], 3);  // top level, stored
  EXPECT_EQ(Engine::Prefs::GetInt("PropPart_36", -1), 3);
  EXPECT_EQ(Engine::Prefs::GetInt("PropPart_10", -1), 2);
  EXPECT_EQ(CoreDataShop::ListPurchasedEquipmentId(), std::vector<int>{7});  // 8 is not in the catalogue
  EXPECT_EQ(Engine::Prefs::GetInt("starter_pack", 0), 1);
  EXPECT_EQ(Engine::Prefs::GetInt("StarterPackAvailable", -1), 0);
  EXPECT_EQ(Engine::Prefs::GetInt("StarterPackComplete", -1), 1);

  // Only once.
  Engine::Log::Capture cap;
  GamePartData::ProvideStarterPack(CoreDataShop::PurchaseType::STARTER_PACK_UP, false);
  EXPECT_EQ(provided, 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_starterpack), 1);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "GamePartData.ProvideStarterPack : error productID key:starter_pack;"));
}

TEST_F(InventoryTest, StoredInventoryRoundTrip) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  PartContent::Load();
  PartContent::FillCatalogue();
  // A new player: nothing stored, so the default parts are given and stored.
  CoreDataLoader::loadUserParts();
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_base), 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::battery_base), 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_base), 2);
  EXPECT_EQ(Engine::Prefs::GetInt("Part_30", -1), 2);
  EXPECT_TRUE(GamePartData::NewParts()[PT::gyroscope]);

  GamePartData::AddNewPart(PT::box_base);
  GamePartData::UpgradePart(PT::wheel_base);
  GamePartData::UpgradePart(PT::wheel_base);
  CoreDataSaver::SaveProperty(static_cast<int>(PT::wheel_base));
  Engine::Prefs::SetInt("IsPartViewed_33", 1);

  // A new process reads the same inventory back.
  GameContext::Current().Reset<GamePartData::Live>();
  GameContext::Current().Reset<GamePartData::Cache>();
  int loaded = 0;
  subs += GamePartData::UserPartsWasLoaded().Subscribe([&] { ++loaded; });
  CoreDataLoader::loadUserParts();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_base), 2);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_base), 2);
  EXPECT_EQ(GamePartData::GetPartLevel(PT::wheel_base), 2);
  EXPECT_FALSE(GamePartData::NewParts()[PT::gyroscope]);
  EXPECT_EQ(GamePartData::UserParts().size(), CoreDataShop::AllParts().size());

  // A count whose integrity data does not match is not trusted.
  Engine::Prefs::SetInt("Part_25", 7);
  GameContext::Current().Reset<GamePartData::Live>();
  GameContext::Current().Reset<GamePartData::Cache>();
  CoreDataLoader::loadUserParts();
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::box_base), 1);  // 0, then the default box again
}

}  // namespace
}  // namespace DH::Testing
