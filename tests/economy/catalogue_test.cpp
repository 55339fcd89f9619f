/*
 * Checks the shop's catalogue from its built-in tables to what the player owns: records are loaded
 * from JSON, a configuration and offer replies change their amounts, and price, lock, discount and
 * experience queries read the result. The state sits in tables of the current game, which the
 * fixture's helpers also fill directly when a test wants records of its own. Order matters in two
 * places: the content is loaded before a configuration is parsed, since the prices land in
 * existing records, and an offer bonus is kept apart from the amount it is added to. Refused input
 * is judged by the return value, the logged line and the amounts that stayed as they were.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/CoreDataAssetLoader.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/state/CoreData.h"
#include "economy/CatalogueHooks.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/loot/SpecialLoot.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/resources.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/trophies/TrophyData.h"
#include "support/ContentFolder.h"
#include "support/GameFixture.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;
using PT = CoreDataShop::PartType;
using P = CoreDataShop::PurchaseType;
using EP = CoreDataShop::EquipmentPackType;
using GE = CoreDataShop::GameSpecialEvents;
using Cat = PlaneGetEquipment::PlaneCategory;
using Engine::Prefs;

namespace {

// The number is passed on unchecked, which lets the tests write Coins(-1) for a record that is not
// for sale.
CurrencyItem Coins(int n) { return CurrencyItem(n, CurrencyType::COINS); }
CurrencyItem Crystals(int n) { return CurrencyItem(n, CurrencyType::CRYSTALS); }
// Reads the amount as a buyer would get it, with an offer bonus included. The lookup throws for a
// type without an entry, so it suits only types known to be in the table.
int Amount(P type) { return CoreDataShop::Purchases().at(type)->GameCurrency().Money; }

class CatalogueTest : public Testing::GameTest {
 protected:
  // The protection check runs after the base set-up. A test that restarts the game halfway has to
  // repeat this call itself, since SetUp does not run again.
  void SetUp() override {
    GameTest::SetUp();
    CoreDataProtection::CheckData("start", "");
  }
  // A part record of the test's own.
  static CoreDataShop::PartData& Part(PT type, std::vector<CurrencyItem> copies, CoreDataShop::PartCategory category,
                                      int owned = 0) {
    // The prices are listed per copy, the first for the first copy. The upgrade prices stay empty
    // and 140 ends up in InVersion.
    CoreDataShop::AllParts()[type] = CoreDataShop::PartData(type, category, std::move(copies), {}, 140);
    // The owned count is entered even when it is 0, because the price query refuses a part that is
    // missing from this table.
    GamePartData::UserParts()[type] = owned;
    // Returned by reference so that a caller can go on to set a field such as SubWin or
    // PartOfEvent on the stored record.
    return CoreDataShop::AllParts()[type];
  }
  // The table shares ownership of the record, so the returned reference stays valid after the
  // local pointer is gone, until the entry is replaced or the table is cleared.
  static DataItem::EquipmentData& Item(int id, EP pack, CurrencyItem price, GE event = GE::None) {
    auto item = std::make_shared<DataItem::EquipmentData>();
    item->ID = id;
    item->PackType = pack;
    item->CurrencyPrice = price;
    item->EquipmentOfEvent = event;
    CoreDataShop::AllEquipComplect()[id] = item;
    return *item;
  }
};

}  // namespace

TEST_F(CatalogueTest, TheBuiltInEntriesPacksAndEvents) {
  auto& table = CoreDataShop::Purchases();
  EXPECT_EQ(table.size(), 21u);
  // The kind stands for the class that the entry is expected to have, checked below with casts.
  struct Entry {
    P type;
    CurrencyItem amount;
    const char* kind;
  };
  // Sixteen of the 21 entries are checked in detail. The other five, STARTER_PACK_UP,
  // STARTER_PACK_2 and the first three carbon packs, are covered by the size above and the order
  // list further down.
  const Entry entries[] = {
      {P::WATCH_VIDEO_CRYSTAL, Crystals(1), "video"},   {P::STARTER_PACK, Coins(0), "pack"},
      {P::STARTER_PACK_2_UP, Coins(0), "pack"},         {P::CARBONPACK4, Coins(0), "pack"},
      {P::BIGFOOT_PACK, Crystals(1600), "price"},       {P::SPINSPACK1, Crystals(8), "price"},
      {P::LOTTERY_TICKET, Crystals(80), "price"},       {P::CRYSTAL_PACK, Crystals(80), "crystals"},
      {P::CRYSTAL_SACK, Crystals(240), "crystals"},     {P::CRYSTAL_BAG, Crystals(560), "crystals"},
      {P::CRYSTAL_TRUCK, Crystals(1600), "crystals"},   {P::CRYSTAL_MOUNTAIN, Crystals(4000), "crystals"},
      {P::COINS_BAG, Coins(5000), "coins"},             {P::COINS_BOX, Coins(25000), "coins"},
      {P::STARTS1, CurrencyItem(50, CurrencyType::TOKENS), "tokens"},
      {P::STARTS2, CurrencyItem(300, CurrencyType::TOKENS), "tokens"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(static_cast<int>(e.type));
    // Stops the test before the lookup on the next line, which would throw for a missing entry.
    ASSERT_TRUE(table.count(e.type));
    PurchaseInfo* entry = table.at(e.type).get();
    EXPECT_EQ(entry->PurchaseType, e.type);
    EXPECT_EQ(entry->GameCurrency(), e.amount);
    EXPECT_EQ(entry->GameCurrencySale().Money, 0);
    // Turned into a std::string so that the comparisons below compare text and not pointers.
    const std::string kind = e.kind;
    EXPECT_EQ(dynamic_cast<VideoAdInfo*>(entry) != nullptr, kind == "video");
    EXPECT_EQ(dynamic_cast<PackPurchaseInfo*>(entry) != nullptr, kind == "pack");
    // Crystals and tokens share one class. An entry of the kind "price" must fail all four casts,
    // which shows that it has none of the special classes.
    EXPECT_EQ(dynamic_cast<CurrencyPurchaseInfo*>(entry) != nullptr, kind == "crystals" || kind == "tokens");
    EXPECT_EQ(dynamic_cast<CurrenctyConvertInfo*>(entry) != nullptr, kind == "coins");
  }
  auto* bag = dynamic_cast<CurrenctyConvertInfo*>(table.at(P::COINS_BAG).get());
  // The cost in crystals and the button's text are separate fields that have to agree: 40
  // crystals, and "40" followed by the crystal sign.
  EXPECT_EQ(bag->Cost, Crystals(40));
  EXPECT_EQ(bag->ButtonTextCode, "40" + std::string(TextPresets::CRYSTALS));
  EXPECT_EQ(bag->SpriteName, "icon_shop_sack");
  EXPECT_EQ(table.at(P::CRYSTAL_MOUNTAIN)->SpriteName, "icon_shop_crystals_mountain");
  EXPECT_EQ(table.at(P::CRYSTAL_MOUNTAIN)->AnnotationCode, TextPresets::CRYSTAL_MOUNTAIN_DESCRIPTION);
  EXPECT_EQ(table.at(P::WATCH_VIDEO_CRYSTAL)->ButtonTextCode, TextPresets::WATCH_VIDEO);
  EXPECT_EQ(table.at(P::STARTER_PACK)->ProductID, "starter_pack");
  // A type without an entry yields zero coins instead of an exception, so callers of this query
  // need no check of their own.
  EXPECT_EQ(CoreDataShop::GetGameCurrencyByPurchaseType(P::TOKENS_10), Coins(0)) << "no entry";
  EXPECT_EQ(CoreDataShop::GetGameCurrencyByPurchaseType(P::SPINSPACK1), Crystals(8));
  // A walk over the table meets the entries in the order they were put in, not by their values.
  std::vector<P> order;
  // The walk fixes the insertion order: the two coin entries come last although the crystal and
  // token entries would be natural neighbours by kind.
  for (const auto& [type, entry] : table) order.push_back(type);
  EXPECT_EQ(order, (std::vector<P>{P::WATCH_VIDEO_CRYSTAL, P::STARTER_PACK, P::STARTER_PACK_UP, P::STARTER_PACK_2,
                                   P::STARTER_PACK_2_UP, P::CARBONPACK1, P::CARBONPACK2, P::CARBONPACK3, P::CARBONPACK4,
                                   P::BIGFOOT_PACK, P::SPINSPACK1, P::LOTTERY_TICKET, P::CRYSTAL_PACK, P::CRYSTAL_SACK,
                                   P::CRYSTAL_BAG, P::CRYSTAL_TRUCK, P::CRYSTAL_MOUNTAIN, P::STARTS1, P::STARTS2,
                                   P::COINS_BAG, P::COINS_BOX}));

  EXPECT_EQ(CoreDataShop::LootCoins(), (std::map<BaseLootType, int>{
                                           {BaseLootType::Money01, 1}, {BaseLootType::Money03, 3}, {BaseLootType::Money05, 5}}));
  EXPECT_EQ(CoreDataShop::CoinsInDropBox(), 50);
  EXPECT_EQ(CoreDataShop::CountOfCoinsPerTime(), 5);
  EXPECT_EQ(CoreDataShop::CountOfCoinsForFlip(), 100);
  EXPECT_EQ(CoreDataShop::MostPopularCointPack(), P::NONE);
  EXPECT_EQ(CoreDataShop::HalloweenEquipment().size(), 30u);
  // A set drops repeated ids, so 30 elements in both the list and the set mean that no id is
  // listed twice.
  EXPECT_EQ(std::set<int>(CoreDataShop::HalloweenEquipment().begin(), CoreDataShop::HalloweenEquipment().end()).size(), 30u);
  // Duplicates in a pack list are separate copies.
  const auto& starter = CoreDataShop::PartsForStarterPack();
  EXPECT_EQ(std::count(starter.begin(), starter.end(), PT::corner_starterpack), 2);
  EXPECT_EQ(std::count(starter.begin(), starter.end(), PT::wheel_starterpack), 2);
  EXPECT_EQ(CoreDataShop::PartsForCarbonPack().size(), 10u);
  EXPECT_EQ(CoreDataShop::EquipmentsForStarterPack(), (std::vector<int>{262, 264, 263, 268}));
  EXPECT_EQ(CoreDataShop::EquipmentsForCarbonPack(), (std::vector<int>{242, 250, 249, 248}));

  // Only the 2016 Christmas event is run; the Halloween record stays outside, so never active.
  auto xmas = CoreDataShop::Xmas2016EventItem();
  auto halloween = CoreDataShop::Halloween2016EventItem();
  ASSERT_TRUE(xmas && halloween);
  // Shared pointers compare by identity. The list must therefore hold the very object that
  // Xmas2016EventItem returns, not an equal copy.
  EXPECT_EQ(CoreDataShop::SpecialEvents(), (std::vector<std::shared_ptr<SpecialEventItem>>{xmas}));
  EXPECT_EQ(CoreDataShop::XmasEvent(), xmas);
  EXPECT_EQ(xmas->IconID, 99);
  EXPECT_EQ(halloween->IconID, 321);
  EXPECT_EQ(Engine::DateTime(xmas->StartTime), Engine::DateTime(2016, 12, 12, 0, 0, 0));
  EXPECT_EQ(Engine::DateTime(xmas->EndTime), Engine::DateTime(2016, 12, 28, 23, 59, 0));
  EXPECT_EQ(Engine::DateTime(halloween->EndTime), Engine::DateTime(2016, 10, 30, 23, 59, 0));
  EXPECT_EQ(CoreDataShop::GetSpecialEventByName("Xmas2016"), xmas);
  // The search by name covers the events that are run, so the Halloween record is not found even
  // though it exists.
  EXPECT_EQ(CoreDataShop::GetSpecialEventByName("Halloween2016"), nullptr);
  ASSERT_TRUE(xmas->Loot);
  EXPECT_EQ(xmas->Loot->LootName, "Xmas2016Loot");
  EXPECT_EQ(xmas->Loot->SpecialLootNeeded(), 10);
  // Each token found adds one to the token balance, also a token found before.
  xmas->Loot->SetLootFounded("token_a");
  xmas->Loot->SetLootFounded("token_a");
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 2);
  // The same token was reported twice. The balance counted both reports and stands at 2, while the
  // number found and the stored list count distinct names and stay at 1.
  EXPECT_EQ(xmas->Loot->SpecialLootsFounded(), 1);
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("SpecialEvent_Xmas2016Loot"), (std::vector<std::string>{"token_a"}));
}

// The content the game ships: a record for every part kind of the part table and for every
// equipment id that the game names; all of them load without a warning.
TEST_F(CatalogueTest, TheContentRecordsLoadWhole) {
  // Opened before the load, so that the loader's warnings are caught.
  Engine::Log::Capture cap;
  CoreDataAssetLoader::LoadAll();
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Warning, "CoreDataAssetLoader"));
  for (PT t : CoreDataShop::AllPartTypes()) {
    // These four kinds are values of the enumeration without a record. For them the table must
    // have no entry; every other kind must have exactly one.
    const bool sold = t != PT::Locked && t != PT::None && t != PT::cabin && t != PT::L0_TEST;
    EXPECT_EQ(CoreDataShop::AllParts().count(t), sold ? 1u : 0u) << CoreDataShop::PartTypeName(t);
  }
  // The texts have to be loaded before a key can be looked up, or the check below would call good
  // keys missing.
  Engine::Localization::EnsureLoaded();
  // An empty key is accepted, since a record may go without a text. A key that is given must
  // exist.
  auto keyExists = [](const std::string& key) { return key.empty() || Engine::Localization::HasKey(key); };
  for (const auto& [type, part] : CoreDataShop::AllParts()) {
    SCOPED_TRACE(CoreDataShop::PartTypeName(type));
    EXPECT_EQ(part.PartType, type);
    EXPECT_GT(part.CountOfParts(), 0);
    EXPECT_NE(part.Category, CoreDataShop::PartCategory::None);
    EXPECT_GT(CoreDataShop::GetPartMass(type), 0);
    EXPECT_TRUE(keyExists(part.LocalizationCodeName)) << part.LocalizationCodeName;
    EXPECT_TRUE(keyExists(part.LocalizationCodeAnnotation)) << part.LocalizationCodeAnnotation;
    // -1 marks a copy that is not for sale and is the lowest price allowed.
    for (const auto& p : *part.CurrencyPrices) EXPECT_GE(p.Money, -1);
  }
  const int named[] = {120, 164, 162, 49,  95,  611, 612, 632, 200, 262, 242, 181, 556, 645, 264, 263, 268, 250, 249, 248,
                       96,  189, 481, 483, 484, 480, 475, 224, 522, 521, 523, 520, 431, 190, 485, 486, 482, 487, 476};
  for (int id : named) EXPECT_EQ(CoreDataShop::AllEquipComplect().count(id), 1u) << id;
  for (int id : CoreDataShop::HalloweenEquipment()) {
    // An assertion rather than an expectation, because the next line reads the record and would
    // throw if it were missing.
    ASSERT_EQ(CoreDataShop::AllEquipComplect().count(id), 1u) << id;
    EXPECT_EQ(CoreDataShop::AllEquipComplect().at(id)->EquipmentOfEvent, GE::Halloween2016) << id;
  }
  // The four items that a new player owns and wears, one for each slot. A default in the wrong
  // slot would leave another slot bare.
  const std::pair<int, EP> defaults[] = {{120, EP::helmet}, {164, EP::top_part}, {162, EP::bottom_part}, {49, EP::cockpit}};
  for (auto [id, pack] : defaults) EXPECT_EQ(CoreDataShop::AllEquipComplect().at(id)->PackType, pack);
  // The perks' cockpits are cockpits, and each cockpit carries a mass limit.
  for (int id : {200, 262, 242, 181, 95, 556, 611, 645}) EXPECT_EQ(CoreDataShop::AllEquipComplect().at(id)->PackType, EP::cockpit);
  for (const auto& [id, item] : CoreDataShop::AllEquipComplect()) {
    SCOPED_TRACE(id);
    EXPECT_EQ(item->ID, id);
    // Compares two truth values, so it works both ways: a cockpit without a mass limit fails, and
    // so does a helmet that has one.
    EXPECT_EQ(item->PackType == EP::cockpit, item->MassLimit > 0);
    EXPECT_GE(item->CurrencyPrice.Money, -1);
    EXPECT_FALSE(item->Parts.empty());
    EXPECT_TRUE(keyExists(item->LocalizationCodeName)) << item->LocalizationCodeName;
    EXPECT_TRUE(keyExists(item->LocalizationCodeAnnotation)) << item->LocalizationCodeAnnotation;
  }

  // The configuration's prices land in these records.
  auto sample = Engine::Resources::LoadText("Config/dunehopper_v2");
  ASSERT_TRUE(sample);
  // Has to follow LoadAll: the configuration sets prices on part and equipment records that are
  // already in the tables.
  ASSERT_TRUE(CoreDataConfigLoader::StartParsingConfig(*sample, false));
  EXPECT_EQ(CoreDataShop::AllParts().at(PT::wheel_base).CurrencyPrices->at(0), Coins(300));
  EXPECT_EQ(CoreDataShop::AllParts().at(PT::wheel_xmas).CurrencyPrices->at(0), CurrencyItem(25, CurrencyType::TOKENS));
  EXPECT_EQ(CoreDataShop::AllEquipComplect().at(632)->CurrencyPrice, CurrencyItem(60, CurrencyType::TOKENS));
  // The built-in amount was 80; the configuration replaces it with 90 and also names a most
  // popular pack, which was NONE before.
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 90);
  EXPECT_EQ(CoreDataShop::MostPopularCointPack(), P::CRYSTAL_BAG);
}

namespace {
// A content folder of the test's own.
class RecordFolderTest : public CatalogueTest {
 protected:
  // The folder is made after the game is set up and removed before the game is torn down, the
  // reverse order.
  void SetUp() override {
    CatalogueTest::SetUp();
    folder_.emplace("records");
  }
  void TearDown() override {
    folder_.reset();
    CatalogueTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) { folder_->Write(path, text); }
  // Optional so that the folder's life starts in SetUp and ends in TearDown, rather than with the
  // fixture object.
  std::optional<Testing::ContentFolder> folder_;
};
}  // namespace

TEST_F(RecordFolderTest, BadRecordsAreRefusedOneByOneAndTheRestLoad) {
  // Shared by the records below that need valid prices, so that each of those fails for its one
  // intended fault. The -1 also checks that a copy not for sale passes the loader.
  const std::string prices = R"("currencyPrices": [{"type": "COINS", "count": 100}, {"type": "COINS", "count": -1}],
                                "upgradeCurrencyPrices": [{"type": "CRYSTALS", "count": 5}])";
  // The two good records show both accepted spellings: good_wheel gives its type and category by
  // name, good_box by number, where 25 is box_base and 2 is Box. The other records have one thing
  // wrong each, mostly on the part jet, so one that slipped through would raise the number of
  // loaded parts.
  const std::pair<const char*, std::string> parts[] = {
      {"good_wheel", R"({"kind": "PartData", "partType": "wheel_base", "category": "Wheel", )" + prices +
                         R"(, "properties": [{"PartType": "Mass", "StartValue": 0.8, "UpgradeValue": 0}]})"},
      {"good_box", R"({"kind": "PartData", "partType": 25, "category": 2, )" + prices + "}"},
      {"no_category", R"({"kind": "PartData", "partType": "jet", )" + prices + "}"},
      {"no_prices", R"({"kind": "PartData", "partType": "jet", "category": "Special"})"},
      {"no_upgrades", R"({"kind": "PartData", "partType": "jet", "category": "Special", "currencyPrices": []})"},
      {"unknown_type", R"({"kind": "PartData", "partType": "wheel_banana", "category": "Wheel", )" + prices + "}"},
      {"unknown_value", R"({"kind": "PartData", "partType": 12345, "category": "Wheel", )" + prices + "}"},
      {"no_part", R"({"kind": "PartData", "partType": "None", "category": "Wheel", )" + prices + "}"},
      {"unknown_category", R"({"kind": "PartData", "partType": "jet", "category": "Rocket", )" + prices + "}"},
      {"unknown_currency", R"({"kind": "PartData", "partType": "jet", "category": 3, "currencyPrices": [{"type": "GOLD", "count": 1}], "upgradeCurrencyPrices": []})"},
      {"negative_price", R"({"kind": "PartData", "partType": "jet", "category": 3, "currencyPrices": [{"type": "COINS", "count": -50}], "upgradeCurrencyPrices": []})"},
      {"copy_price_without_amount", R"({"kind": "PartData", "partType": "jet", "category": 3, "currencyPrices": [{"type": "COINS", "count": 100}, {"type": "CRYSTALS"}], "upgradeCurrencyPrices": []})"},
      {"upgrade_price_without_amount", R"({"kind": "PartData", "partType": "jet", "category": 3, "currencyPrices": [], "upgradeCurrencyPrices": [{"type": "COINS", "count": null}]})"},
      {"unknown_property", R"({"kind": "PartData", "partType": "jet", "category": 3, )" + prices +
                               R"(, "properties": [{"PartType": "Magic", "StartValue": 1}]})"},
      {"unknown_event", R"({"kind": "PartData", "partType": "jet", "category": 3, )" + prices + R"(, "partOfEvent": "Easter"})"},
      {"wrong_kind", R"({"kind": "EquipmentData", "id": 1})"},
      {"not_json", "{ partType: jet"},
  };
  // The file's name without its ending is what the loader reports, so the names in the table serve
  // again below to find the warnings.
  for (const auto& [name, text] : parts) Write(std::string("DataStorage/Parts/") + name + ".json", text);
  // Same scheme as for the parts. The bad records that have an id all use 7, which no good record
  // uses, so the final count of 2 would become 3 if one of them were accepted.
  const std::pair<const char*, std::string> items[] = {
      {"a_helmet", R"({"kind": "EquipmentData", "id": 120, "packType": "helmet", "currencyPrice": {"type": "COINS", "count": 0},
                       "parts": {"hero_head": 120}})"},
      {"b_cockpit", R"({"kind": "EquipmentData", "id": 49, "packType": 3, "currencyPrice": {"type": "COINS", "count": -1}, "massLimit": 40})"},
      {"c_no_id", R"({"kind": "EquipmentData", "packType": "helmet", "currencyPrice": {"type": "COINS", "count": 0}})"},
      {"d_no_slot", R"({"kind": "EquipmentData", "id": 7, "currencyPrice": {"type": "COINS", "count": 0}})"},
      {"e_no_price", R"({"kind": "EquipmentData", "id": 7, "packType": "helmet"})"},
      {"f_unknown_slot", R"({"kind": "EquipmentData", "id": 7, "packType": "boots", "currencyPrice": {"type": "COINS", "count": 0}})"},
      {"g_unknown_figure_slot", R"({"kind": "EquipmentData", "id": 7, "packType": 0, "currencyPrice": {"type": "COINS", "count": 0},
                                    "parts": {"hero_tail": 3}})"},
      {"h_negative_price", R"({"kind": "EquipmentData", "id": 7, "packType": 0, "currencyPrice": {"type": "CANDY", "count": -2}})"},
      {"i_unknown_event", R"({"kind": "EquipmentData", "id": 7, "packType": 0, "currencyPrice": {"type": "COINS", "count": 1},
                              "equipmentOfEvent": 9})"},
      {"j_price_without_amount", R"({"kind": "EquipmentData", "id": 7, "packType": 0, "currencyPrice": {"type": "CRYSTALS"}})"},
  };
  for (const auto& [name, text] : items) Write(std::string("DataStorage/Equipment/") + name + ".json", text);

  Engine::Log::Capture cap;
  CoreDataAssetLoader::LoadAll();
  // Only good_wheel and good_box remain. A refused record neither ends the load nor leaves an
  // entry behind.
  EXPECT_EQ(CoreDataShop::AllParts().size(), 2u);
  ASSERT_TRUE(CoreDataShop::AllParts().count(PT::wheel_base));
  const auto& wheel = CoreDataShop::AllParts().at(PT::wheel_base);
  EXPECT_EQ(*wheel.CurrencyPrices, (std::vector<CurrencyItem>{Coins(100), Coins(-1)})) << "-1 is a price: not for sale";
  EXPECT_EQ(wheel.FirstNotNullCurrencyPrice, Coins(100));
  EXPECT_EQ(CoreDataShop::AllParts().at(PT::box_base).Category, CoreDataShop::PartCategory::Box);
  for (const auto& [name, text] : parts) {
    const std::string line = std::string("CoreDataAssetLoader.loadPartsAsset : Problem of loading and converting: ") + name;
    // rfind with position 0 tests whether the name starts with "good". Such a record must give no
    // warning, and each other one exactly one, which also shows that no record is reported twice.
    EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, line), std::string(name).rfind("good", 0) == 0 ? 0 : 1) << name;
  }
  // The warning gives the reason in brackets after the name. The lines checked from here on fix
  // that wording for a missing field, an unknown name and bad prices.
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "no_category (the field category is missing)"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "unknown_type (unknown part type \"wheel_banana\")"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "negative_price (copy prices: the price -50 is negative"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "copy_price_without_amount (copy prices: the price has no amount)"));
  EXPECT_TRUE(
      cap.Contains(Engine::LogLevel::Warning, "upgrade_price_without_amount (upgrade prices: the price has no amount)"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "CoreDataAssetLoader.loadEquiomentAsset : Problem of loading and converting: "
                           "j_price_without_amount (price: the price has no amount)"));

  // Helmet 120 is left with its figure part and cockpit 49 with its mass limit. The cockpit's
  // price of -1 did not stop it from loading.
  EXPECT_EQ(CoreDataShop::AllEquipComplect().size(), 2u);
  EXPECT_EQ(CoreDataShop::AllEquipComplect().at(120)->Parts.at(CoreDataShop::EquipmentElementType::hero_head), 120);
  EXPECT_FLOAT_EQ(CoreDataShop::AllEquipComplect().at(49)->MassLimit, 40);
  for (const auto& [name, text] : items) {
    const std::string line = std::string("CoreDataAssetLoader.loadEquiomentAsset : Problem of loading and converting: ") + name;
    // The names here start with a letter of their own, so the two good records are named outright
    // instead of being told by a prefix.
    const bool good = std::string(name) == "a_helmet" || std::string(name) == "b_cockpit";
    EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, line), good ? 0 : 1) << name;
  }
}

// The offer bonus stands on top of an entry's amount: a second reply of the same record does not
// add it again, and a configuration applied later keeps it on its new amount.
TEST_F(CatalogueTest, TheOfferBonusNeitherCompoundsNorGetsLost) {
  int raised = 0, updates = 0;
  auto sub = CoreDataShop::PurchasesWasUpdated().Subscribe([&] { ++raised; });
  // This handler hangs on the one entry, while the one above hangs on the whole table. Comparing
  // the two counts tells a reply that arrived from a reply that changed something.
  auto upd = CoreDataShop::Purchases().at(P::CRYSTAL_PACK)->onUpdate.Subscribe([&](PurchaseInfo&) { ++updates; });
  const nlohmann::json record = {{"crystals1", 20}};
  ASSERT_TRUE(CoreDataShop::UpdatePurchases(record));
  // 80 built in plus the bonus of 20.
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 100);
  ASSERT_TRUE(CoreDataShop::UpdatePurchases(record));
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 100) << "the same reply again";
  // Both replies are announced for the table, but the entry itself reports only the first, as the
  // second left its amount at 100.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(updates, 1);

  // The main configuration (crystals1 = 90) brings a new amount; the bonus stays on it.
  CoreDataAssetLoader::LoadAll();
  auto sample = Engine::Resources::LoadText("Config/dunehopper_v2");
  // Passing false here and true further down must make no difference to the bonus.
  ASSERT_TRUE(sample && CoreDataConfigLoader::StartParsingConfig(*sample, false));
  // The new base of 90 plus the kept bonus of 20. Adding the bonus to the old total, or dropping
  // it, would give 120 or 90.
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 110);
  EXPECT_EQ(Amount(P::CRYSTAL_SACK), 260) << "no bonus: the configuration's amount";
  ASSERT_TRUE(CoreDataShop::UpdatePurchases(record));
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 110);
  // A newer reply replaces the bonus.
  ASSERT_TRUE(CoreDataShop::UpdatePurchases(nlohmann::json{{"crystals1", "5"}, {"extra_crystals5_key", 100}}));
  // The configuration's 90 plus the new bonus of 5; the earlier 20 is gone. The bonus came as the
  // text "5", so a number written as text is accepted.
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 95);
  EXPECT_EQ(Amount(P::CRYSTAL_MOUNTAIN), 4500) << "a key containing the name counts";
  // The same configuration applied again (a new download) keeps them.
  ASSERT_TRUE(CoreDataConfigLoader::StartParsingConfig(*sample, true));
  // Still 90 + 5. If the bonus were added again on each configuration, this would read 100.
  EXPECT_EQ(Amount(P::CRYSTAL_PACK), 95);
  EXPECT_EQ(Amount(P::CRYSTAL_MOUNTAIN), 4500);
  // Bought: the amount and the bonus together, since the bonus is part of the amount.
  CurrencyManager::SetMoney(0, CurrencyType::CRYSTALS);
  // The crystal balance was set to 0 just before, so what it holds afterwards is what the purchase
  // granted.
  CoreDataShop::Purchases().at(P::CRYSTAL_PACK)->CompleteAction();
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(), 95);
}

TEST_F(CatalogueTest, TheConvertRatioPricesTheCoinEntriesAndTheCrystalCover) {
  // The bag costs 40 crystals, so at 100 coins per crystal it now holds 40 x 100 = 4000 coins
  // instead of 5000. The box goes from 25000 to 20000 in the same proportion.
  ASSERT_TRUE(CoreDataShop::UpdatePurchases(nlohmann::json{{"convert_ratio", 100}}));
  EXPECT_EQ(Amount(P::COINS_BAG), 4000);
  EXPECT_EQ(Amount(P::COINS_BOX), 20000);
  EXPECT_EQ(CoreDataShop::Purchases().at(P::COINS_BAG)->ButtonTextCode, "40" + std::string(TextPresets::CRYSTALS))
      << "the price stays";
  EXPECT_EQ(CurrencyItem::COINS_PER_CRYSTAL(), 100);
  // 150 coins at 100 per crystal would take 1.5 crystals. The cover is rounded up to 2, as 1 would
  // leave the player short.
  EXPECT_EQ(CurrencyItem(150, CurrencyType::COINS).NeedCrystalsForConversion(), Crystals(2));
  // A ratio that buys nothing is refused and the one in force stays.
  Engine::Log::Capture cap;
  // Refusing the ratio does not make the whole update fail: the call still returns true, and only
  // the error line tells of the refusal.
  EXPECT_TRUE(CoreDataShop::UpdatePurchases(nlohmann::json{{"convert_ratio", 0}}));
  EXPECT_EQ(CurrencyItem::COINS_PER_CRYSTAL(), 100);
  EXPECT_EQ(Amount(P::COINS_BAG), 4000);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "convert_ratio 0 buys no coins"));
}

TEST_F(CatalogueTest, AValueThatIsNoIntegerEndsTheUpdateThere) {
  int raised = 0;
  auto sub = CoreDataShop::PurchasesWasUpdated().Subscribe([&] { ++raised; });
  EXPECT_TRUE(CoreDataShop::UpdatePurchases(nlohmann::json::object()));
  EXPECT_EQ(raised, 1) << "an empty record still announces an update";
  // An ordered_json keeps its keys in the order they were put in, so the bad value clearly stands
  // between a good one that is applied and a good one that is not.
  nlohmann::ordered_json record;
  record["crystals2"] = 30;
  record["crystals3"] = "a lot";
  record["crystals4"] = 10;
  record["something_else"] = "ignored";
  Engine::Log::Capture cap;
  EXPECT_FALSE(CoreDataShop::UpdatePurchases(record));
  // An update that is broken off is not announced, even though its first value has taken effect.
  // The count stays at the 1 from the empty record.
  EXPECT_EQ(raised, 1);
  // 240 built in plus 30.
  EXPECT_EQ(Amount(P::CRYSTAL_SACK), 270) << "applied before the bad value";
  EXPECT_EQ(Amount(P::CRYSTAL_BAG), 560);
  EXPECT_EQ(Amount(P::CRYSTAL_TRUCK), 1600) << "not reached";
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "DH CoreDataShop.UpdatePurchases : the value of crystals3 is no integer"));
  // A fraction, a truth value, a null, text with trailing letters, a number too large for an int
  // and an array. "12x" must be refused as a whole and not read as 12.
  for (const nlohmann::json& bad : {nlohmann::json(2.5), nlohmann::json(true), nlohmann::json(nullptr), nlohmann::json("12x"),
                                   nlohmann::json("99999999999"), nlohmann::json::array()})
    EXPECT_FALSE(CoreDataShop::UpdatePurchases(nlohmann::json{{"crystals5", bad}})) << bad.dump();
  // None of the six tries may have touched the amount.
  EXPECT_EQ(Amount(P::CRYSTAL_MOUNTAIN), 4000);
  // The record itself has to be an object; an array is refused even when it is empty.
  EXPECT_FALSE(CoreDataShop::UpdatePurchases(nlohmann::json::array()));
}

TEST_F(CatalogueTest, RecordsPriceTheirExperience) {
  // One copy price for each case: free, plain coins, crystals, coins that do not divide evenly,
  // not for sale, and tokens.
  CoreDataShop::PartData part(PT::box_base, CoreDataShop::PartCategory::Box,
                              {Coins(0), Coins(1000), Crystals(10), Coins(999), Coins(-1), CurrencyItem(40, CurrencyType::TOKENS)},
                              {Coins(200)}, 140);
  EXPECT_EQ(part.FirstNotNullCurrencyPrice, Coins(1000));
  // The index is that of the copy. Coins earn a twentieth of the price, rounded down: 1000 gives
  // 50 and 999 gives 49. Ten crystals give 62, which is 6.25 each, rounded down. A free copy, one
  // not for sale and one priced in tokens give 0, as do the indexes -1 and 6 outside the list.
  const std::pair<int, int> copies[] = {{-1, 0}, {0, 0}, {1, 50}, {2, 62}, {3, 49}, {4, 0}, {5, 0}, {6, 0}};
  for (auto [index, xp] : copies) EXPECT_EQ(part.GetExperienceByAddPart(index), xp) << index;
  // The same twentieth for upgrades: 200 coins give 10. Index 1 lies past the single upgrade price
  // and gives 0.
  EXPECT_EQ(part.GetExperienceByUpgradePart(0), 10);
  EXPECT_EQ(part.GetExperienceByUpgradePart(1), 0);
  EXPECT_EQ(part.InVersion, 140);
  part.ID = 245;
  // Without an icon of its own the part shows the one with its ID; the field set below then takes
  // precedence.
  EXPECT_EQ(part.IconForMenuID(), 245);
  part.iconForMenuID = 12;
  EXPECT_EQ(part.IconForMenuID(), 12);
  CoreDataShop::PartData zeros(PT::box_base, {Coins(0), Coins(0)});
  // With nothing but free copies there is no first price to show and the value stays empty, so a
  // reader has to test it before use.
  EXPECT_FALSE(zeros.FirstNotNullCurrencyPrice);

  DataItem::EquipmentData item;
  // Equipment follows the same rates as parts: 2000 / 20 = 100 for coins and 20 x 6.25 = 125 for
  // crystals. Candy counts like coins, 40 / 20 = 2, while tokens earn nothing.
  const std::pair<CurrencyItem, int> items[] = {{Coins(2000), 100}, {Crystals(20), 125}, {Coins(-1), 0},
                                                {CurrencyItem(10, CurrencyType::TOKENS), 0},
                                                {CurrencyItem(40, CurrencyType::CANDY), 2}};
  for (auto [price, xp] : items) {
    // The same item gets a new price each round, so the experience must be worked out from the
    // current price on each call.
    item.CurrencyPrice = price;
    EXPECT_EQ(item.GetExperienceByEquipment(), xp) << price.FormattedValue();
  }
}

TEST_F(CatalogueTest, ThePriceOfTheNextCopy) {
  Part(PT::wheel_sport, {Coins(100), Coins(200), Coins(300)}, CoreDataShop::PartCategory::Wheel);
  // The owned count is the index of the next copy's price: with 1 owned the second price, 200,
  // applies. Once the count reaches the end of the list, the last price of 300 is given, also for
  // 7.
  const std::pair<int, int> owned[] = {{0, 100}, {1, 200}, {2, 300}, {3, 300}, {7, 300}};
  for (auto [count, price] : owned) {
    GamePartData::UserParts()[PT::wheel_sport] = count;
    EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_sport, false), Coins(price)) << count;
    // With true the query ignores the owned count and gives the first copy's price.
    EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_sport, true), Coins(100));
    // The last copy is bought when the count reaches the number of prices, here 3.
    EXPECT_EQ(CoreDataShop::IsLastPartPurchased(PT::wheel_sport), count >= 3);
  }
  Engine::Log::Capture cap;
  // The part is in neither table. The inventory is asked first, so the warning names UserParts;
  // the catalogue's warning comes only after the count is entered below.
  EXPECT_FALSE(CoreDataShop::GetCurrencyPriceOfPart(PT::jet, false));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "DH CoreDataShop: Can't get price of part jet. UserParts have not this key."));
  GamePartData::UserParts()[PT::jet] = 0;
  EXPECT_FALSE(CoreDataShop::GetCurrencyPriceOfPart(PT::jet, false));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "DH CoreDataShop: Can't get price of part jet. AllPartsInfo have not this key."));
  // Present in both tables but without prices. This case is logged as an error, where the missing
  // keys gave warnings, and the result is again empty.
  Part(PT::turbine, {}, CoreDataShop::PartCategory::Special);
  EXPECT_FALSE(CoreDataShop::GetCurrencyPriceOfPart(PT::turbine, true));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "of part turbine"));
}

TEST_F(CatalogueTest, EventLocksDiscountsAndAffordableCounts) {
  // Locks.
  const std::pair<GE, bool> locks[] = {{GE::None, false},         {GE::Locked, true},       {GE::Halloween2014, true},
                                       {GE::Halloween2015, true}, {GE::Halloween2016, true}, {GE::Xmas2014, true},
                                       {GE::Xmas2015, true},      {GE::Xmas2016, true}};
  // With no event running, an item is free of locks only if it belongs to no event at all.
  for (auto [event, locked] : locks) EXPECT_EQ(CoreDataShop::isItemLockedByEvent(event), locked) << static_cast<int>(event);
  // The loop above found Xmas2016 locked; after this call it no longer is.
  CoreDataShop::Xmas2016EventItem()->EventIsActive(false);
  EXPECT_FALSE(CoreDataShop::isItemLockedByEvent(GE::Xmas2016)) << "while its event runs";
  // An unknown part or item counts as locked, so it cannot be offered by mistake.
  EXPECT_TRUE(CoreDataShop::IsLockedPart(PT::jet)) << "not in the catalogue";
  EXPECT_TRUE(CoreDataShop::IsLockedEquip(9999));

  // Counts of what the player can buy now.
  CurrencyManager::SetMoney(750, CurrencyType::COINS);
  // Priced to be out of reach at 1000 with the 750 coins set above, yet exactly affordable with a
  // quarter off later in this test.
  Part(PT::box_base, {Coins(1000)}, CoreDataShop::PartCategory::Box);
  Part(PT::box_hardy, {Coins(-1)}, CoreDataShop::PartCategory::Box);          // not for sale
  Part(PT::corner_base, {Coins(0)}, CoreDataShop::PartCategory::Box);         // free
  Part(PT::box_skul, {Coins(10)}, CoreDataShop::PartCategory::Box).SubWin = 9;  // opens a dialog
  Part(PT::box_halloween, {Coins(10)}, CoreDataShop::PartCategory::Box).PartOfEvent = GE::Halloween2016;
  Part(PT::corner_triframe, {Coins(10)}, CoreDataShop::PartCategory::Box, 1);  // all copies owned
  Part(PT::wheel_base, {Coins(1000)}, CoreDataShop::PartCategory::Wheel);
  // Only the free corner_base counts. box_base is too dear, and the others are not for sale, open
  // a dialog, belong to an event that is not running or are owned in full.
  EXPECT_EQ(CoreDataShop::GetMaxPurchasePartsOfType(CoreDataShop::PartCategory::Box, Cat::frames), 1);
  EXPECT_EQ(CoreDataShop::GetMaxPurchasePartsOfType(CoreDataShop::PartCategory::Wheel, Cat::wheels), 0);
  Item(300, EP::helmet, Coins(700));
  Item(301, EP::helmet, Coins(-1));
  Item(302, EP::helmet, Coins(0));
  Item(303, EP::helmet, Coins(10)).SubWin = 9;
  Item(304, EP::helmet, Coins(10), GE::Xmas2015);
  Item(305, EP::cockpit, Coins(10));
  Item(306, EP::helmet, Coins(10));
  // Marks 306 as owned by writing the list directly, which avoids the purchase's announcement and
  // experience.
  CoreDataShop::ListPurchasedEquipmentId() = {306};
  // Items 300 at 700 coins and 302 for free. The rest are not for sale, open a dialog, are locked
  // by an event, belong to another slot or are owned.
  EXPECT_EQ(CoreDataShop::GetMaxPurchaseEquipmentOfType(EP::helmet, Cat::clothes), 2);

  // A quarter off for the listed shop category during a discount event: the frame at 1000 now
  // counts at 750, the wheel at the same moment at its full price; the catalogue is untouched.
  // The schedule holds the event on today's day (the test clock's 1st), for the whole day.
  auto scheduleToday = [](GameEvent::EventType type) {
    // Replaces the whole schedule, so no built-in event can add to the result. The second entry
    // has the type None and a length of 0 hours and gives no discount.
    GameEventsData::AllGameEvents() = {
        std::make_shared<GameEvent>(1, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, type,
                                    GameEvent::EventTarget::PlaneCategory,
                                    std::vector<PlaneGetEquipment::PlaneCategory>{Cat::frames}),
        std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), "EVENT_NO_DESCRIPTION", 0, GameEvent::EventType::None,
                                    GameEvent::EventTarget::None)};
  };
  scheduleToday(GameEvent::EventType::Discount25);
  // If the event were not running, the counts below would fail for a reason that has nothing to do
  // with prices.
  ASSERT_TRUE(GameEventsData::SomeGameEventIsActive());
  // Asked three times to show that the discount is worked out afresh: 1000 becomes 750 each time,
  // just within the balance. A discount written back into the record would leave the stored price
  // changed, which is checked below.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(CoreDataShop::GetMaxPurchasePartsOfType(CoreDataShop::PartCategory::Box, Cat::frames), 2);
  EXPECT_EQ(CoreDataShop::GetMaxPurchasePartsOfType(CoreDataShop::PartCategory::Wheel, Cat::wheels), 0);
  EXPECT_EQ(CoreDataShop::AllParts().at(PT::box_base).CurrencyPrices->at(0), Coins(1000));
  // A quarter off, rounded up to whole coins: 999 gives 749.25 and so 750, and 3 gives 2.25 and so
  // 3 again. Free stays free, and -1 stays -1, so an item not for sale does not turn into one with
  // a price.
  const std::pair<int, int> discounts[] = {{1000, 750}, {999, 750}, {3, 3}, {0, 0}, {-1, -1}, {4, 3}};
  for (auto [full, off] : discounts)
    EXPECT_EQ(CoreDataShop::changePriceIfSomeDiscountEventActive(Coins(full), Cat::frames), Coins(off)) << full;
  // The event lists the frames only, so a price asked for the wheels comes back unchanged.
  EXPECT_EQ(CoreDataShop::changePriceIfSomeDiscountEventActive(Crystals(40), Cat::wheels), Crystals(40));
  scheduleToday(GameEvent::EventType::DoubleCount);
  // An event of another type is running for the same category, and it leaves the price alone.
  EXPECT_EQ(CoreDataShop::changePriceIfSomeDiscountEventActive(Coins(1000), Cat::frames), Coins(1000));
}

TEST_F(CatalogueTest, PropertiesAtThePlayersLevelAndTheSkullFrameBonus) {
  using T = PartPropertyInfo::PartPropertyInfoType;
  auto& part = Part(PT::wheel_base, {Coins(1)}, CoreDataShop::PartCategory::Wheel);
  // Five equal upgrade prices, replacing the empty list that the helper gives a part.
  part.UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(5, Coins(10));
  *part.AllPartsPropertiesInfo = {{T::Power, 9, 9}, {T::Mass, 1, 0}, {T::Power, 40, 4}};
  GamePartData::PartsLevels()[PT::wheel_base] = 3;
  // Of the two Power lines the later one counts. The first would have given 9 + 9 x 2 = 27.
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartPropertyValue(PT::wheel_base, T::Power), 48) << "the last line: 40 + 4 x (3 - 1)";
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartMass(PT::wheel_base), 1);
  // A property without a line and, below, a part without a record both read as 0, with no
  // exception.
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartPropertyValue(PT::wheel_base, T::Friction), 0);
  EXPECT_FLOAT_EQ(CoreDataShop::GetPartMass(PT::jet), 0);

  // The distance is divided by 100, rounded to a whole number with halves going to the even one,
  // and paid at 50 coins each. So 150 gives 2 and 100 coins, 250 gives 2 as well, but 350 gives 4
  // and 200 coins; 50 rounds to 0. A result too large for an int is held at INT_MAX.
  const std::pair<float, int> bonus[] = {{149, 50}, {150, 100}, {250, 100}, {251, 150}, {350, 200},
                                         {0, 0},    {50, 0},    {49, 0},    {1e12f, INT_MAX}};
  for (auto [distance, coins] : bonus) EXPECT_EQ(CoreDataShop::GetBonusForSkulFrame(distance), coins) << distance;
}

TEST_F(CatalogueTest, OwnedAndWornEquipmentAreStoredAndReadBack) {
  CoreDataAssetLoader::LoadAll();
  CoreDataLoader::loadEquipFromPrefs();  // a new player: the four defaults, worn and owned
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(EP::cockpit), 49);
  // Of the four default items one is a cockpit and three are clothes: helmet, top and bottom.
  EXPECT_EQ(CoreDataShop::GetCountOfCocpits(), 1);
  EXPECT_EQ(CoreDataShop::GetCountOfClothes(), 3);
  int purchased = 0, active = 0;
  // The ids are added up, so a second announcement of 181 would show as 362.
  auto s1 = CoreDataShop::NewEquipmentWasPurchased().Subscribe([&](int id) { purchased += id; });
  auto s2 = CoreDataShop::NewEquipmentIsActive().Subscribe([&](EP, int id) { active += id; });
  // (The total counts the gain; the XP within the level starts again at each new level.)
  const int xp = ExperienceManager::ExperienceTotal();
  EXPECT_TRUE(CoreDataShop::PurchaseEquipment(181));  // the hi-tech cockpit, 40 crystals
  EXPECT_EQ(purchased, 181);
  // 40 crystals at 6.25 experience each make 250.
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), xp + 250);
  // Buying an owned item still returns true, so callers cannot tell from the result whether it was
  // new.
  EXPECT_TRUE(CoreDataShop::PurchaseEquipment(181));  // owned already: stored, nothing else
  EXPECT_EQ(purchased, 181);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), xp + 250);
  Engine::Log::Capture cap;
  EXPECT_FALSE(CoreDataShop::PurchaseEquipment(77777));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "Incorrect equipmentID: 77777"));

  CoreDataShop::ActivateEquipmentPack(EP::helmet, 121);  // not owned: nothing
  EXPECT_EQ(active, 0);
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(EP::helmet), 120);
  // Owned now, so the slot changes from 49 to 181 and the change is announced once.
  CoreDataShop::ActivateEquipmentPack(EP::cockpit, 181);
  EXPECT_EQ(active, 181);
  EXPECT_EQ(CoreDataShop::GetCountOfCocpits(), 2);
  // With the slot's entry removed, activating an owned item has nothing to replace: it is warned
  // about and announced, but not worn.
  CoreDataShop::ActiveEquipmentPack().erase(EP::top_part);
  CoreDataShop::ActivateEquipmentPack(EP::top_part, 164);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "DH CoreDataShop: new equipment top_part 164 not active."));
  EXPECT_EQ(active, 181 + 164) << "announced all the same";
  EXPECT_TRUE(CoreDataShop::EquipmentWasPurchased(181));
  // An empty list is trivially owned. One missing id, 200 below, is enough to turn the answer to
  // false.
  EXPECT_TRUE(CoreDataShop::AllEquipmentWasPurchased({}));
  EXPECT_TRUE(CoreDataShop::AllEquipmentWasPurchased({49, 181}));
  EXPECT_FALSE(CoreDataShop::AllEquipmentWasPurchased({49, 181, 200}));

  Prefs::Save();
  // The new game starts without the old one's memory, so what is read below comes from the
  // preferences. The protection check, the content and the equipment are then loaded in the same
  // order as at the beginning.
  Testing::RestartGame();
  CoreDataProtection::CheckData("start", "");
  CoreDataAssetLoader::LoadAll();
  CoreDataLoader::loadEquipFromPrefs();
  EXPECT_TRUE(CoreDataShop::EquipmentWasPurchased(181));
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(EP::cockpit), 181);
  // The slot that was erased in memory is back with its item after the restart.
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(EP::top_part), 164);
}

TEST_F(CatalogueTest, SmallGrantsTrophiesAndTheFreeTokensFlag) {
  CoreDataShop::provideTokens(5);
  // The balance of 1 checked below also fixes the size of this grant.
  CoreDataShop::provideTickets(CoreDataShop::LOTTERY_TICKET_COUNT());
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 5);
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TICKET).Balance(), 1);
  // Taking 50 from a balance of 5 stops at 0 and does not go negative.
  CoreDataShop::provideTokens(-50);
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 0);

  // Overrides the completion with a counter, so the test sees whether the trophy was reached
  // without running its tasks.
  struct CountingTrophy : TrophyData {
    int completed = 0;
    void MakeAllTaskComplate() override { ++completed; }
  };
  auto bigfoot = std::make_shared<CountingTrophy>();
  bigfoot->ID = 561;
  bigfoot->TaskList = {CoreDataShop::TrophyTask::MAKE_FLIP, CoreDataShop::TrophyTask::COMPLETE_TIER_9};
  CoreDataShop::AllTrophies()[561] = bigfoot;
  CoreDataShop::TrophyProvide(561);
  CoreDataShop::TrophyProvide(560);  // not in the catalogue: nothing
  // Exactly once: the call for the unknown id 560 must not have fallen back on another trophy.
  EXPECT_EQ(bigfoot->completed, 1);
  // A trophy is found by any task in its list, here the second one. A task that no trophy lists
  // gives null.
  EXPECT_EQ(CoreDataShop::GetTrophyDataGyTask(CoreDataShop::TrophyTask::COMPLETE_TIER_9), bigfoot);
  EXPECT_EQ(CoreDataShop::GetTrophyDataGyTask(CoreDataShop::TrophyTask::COMPLETE_TIER_1), nullptr);

  EXPECT_FALSE(CoreDataShop::HasFreeTokens());
  CoreDataShop::setHasFreeTokens(true);
  EXPECT_TRUE(CoreDataShop::HasFreeTokens());
  // The setter writes through to the preferences at once; the default of -1 would show a missing
  // key.
  EXPECT_EQ(Prefs::GetInt("Xmas2016_HasFreeTokens", -1), 1);
  Prefs::SetInt("Xmas2016_HasFreeTokens", 0);  // read once: the cache answers
  EXPECT_TRUE(CoreDataShop::HasFreeTokens());
}

TEST_F(CatalogueTest, TheAnswersFromAboveAreRegisteredOnceAndASecondRegistrationIsRefused) {
  // The inventory, the experience and the trophies answer the catalogue through what their
  // subsystems registered at start; another registration of one of them changes nothing.
  Part(PT::wheel_sport, {Coins(100), Coins(200)}, CoreDataShop::PartCategory::Wheel, 1);
  Engine::Log::Capture log;
  // The second inventory would answer false and 0 to everything, so if it took over, the price
  // further down would be that of the first copy.
  EXPECT_FALSE(CatalogueHooks::RegisterPartInventory("a second garage", {[](PT) { return false; }, [](PT) { return 0; },
                                                                         [](PT) { return 0; }}));
  EXPECT_FALSE(CatalogueHooks::RegisterExperience("a second ladder", [](int, const std::string&) {}));
  EXPECT_FALSE(CatalogueHooks::RegisterTrophies("a second cabinet", {}));
  for (const char* line : {"catalogue answer part inventory is registered by vehicle and again by a second garage",
                           "catalogue answer experience is registered by progression and again by a second ladder",
                           "catalogue answer trophies is registered by progression and again by a second cabinet"})
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, line)) << line;

  // One copy is owned, so the next costs 200. The refused inventory's count of 0 would have given
  // 100.
  EXPECT_EQ(CoreDataShop::GetCurrencyPriceOfPart(PT::wheel_sport, false), Coins(200)) << "the garage's count holds";
  GamePartData::UserParts()[PT::wheel_sport] = 2;
  // Two owned and two prices, so no further copy is left. The count just written to UserParts is
  // seen at once.
  EXPECT_TRUE(CoreDataShop::IsLastPartPurchased(PT::wheel_sport));
  const int xp = ExperienceManager::ExperienceTotal();
  Item(9001, EP::helmet, Coins(1000));
  EXPECT_TRUE(CoreDataShop::PurchaseEquipment(9001));
  // The refused experience hook does nothing with what it is given, so any gain proves that the
  // first one is still in effect.
  EXPECT_GT(ExperienceManager::ExperienceTotal(), xp) << "the purchase still earns its experience";
}
