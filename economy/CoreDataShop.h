#pragma once
// The static catalogue of the economy: the enumerations by which the whole game keys its content
// (part kinds, part categories, equipment slots and sprite slots, shop entries, seasonal events,
// trophy ids and trophy task ids), the catalogue's constants, and its tables: the shop entries
// with their amounts and prices, the coin values of loot, the contents of packs, the seasonal
// event records, and the tables that the content and profile loaders fill (parts, equipment,
// planets, trophies, owned and worn equipment). Below them, the queries over these tables and the
// equipment operations.
//
// Prices handed out by the tables are the tables' own records: callers read them and never
// change them (a seasonal discount works on a copy).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/context.h"
#include "core/state/GameKeys.h"
#include "ui/util/CurrencyItem.h"
#include "economy/EntryTable.h"
#include "economy/loot/LootType.h"
#include "economy/shop/PlaneGetEquipment.h"
#include "core/state/Level.h"
#include "platform/events.h"
#include "core/state/PartPropertyInfo.h"

namespace DH {

class SpecialEventItem;
class LevelInfo;
class LevelConfigurations;
class PurchaseInfo;
namespace DataItem {
class EquipmentData;
}  // namespace DataItem
class TrophyData;
class BaseTrophyTask;

class CoreDataShop {
 public:
  struct Tuning;  // the built-in tables and the values the configuration may replace
  struct Live;    // what changes while the game runs
  struct Cache;   // what is read again from the stored settings
  // Part kinds, stored and exchanged as integers (core/state/GameKeys.h).
  using PartType = ::DH::PartType;

  enum class PartCategory : int { None = 0, Wheel = 1, Box = 2, Special = 3, Energy = 4, Buff = 5 };

  // The pilot's equipment slots, and the sprite slots of the pilot figure that an equipment item
  // dresses (core/state/GameKeys.h).
  using EquipmentPackType = ::DH::EquipmentPackType;
  using EquipmentElementType = ::DH::EquipmentElementType;

  // The shop entries.
  enum class PurchaseType : int {
    NONE = 0, TOKENS_10 = 1, FACEBOOK_LIKE = 2, COINS_PACK_1 = 3, COINS_PACK_2 = 4, COINS_PACK_3 = 5,
    COINS_PACK_4 = 6, STARTER_PACK = 7, STARTER_PACK_UP = 8, STARTER_PACK_2 = 9, STARTER_PACK_2_UP = 10,
    CARBONPACK1 = 11, CARBONPACK2 = 12, CARBONPACK3 = 13, CARBONPACK4 = 14, SPINSPACK1 = 15, COINS_PACK_5 = 16,
    DAY_TIER_1 = 17, DAY_TIER_2 = 18, DAY_TIER_3 = 19, DAY_TIER_4 = 20, DAY_TIER_5 = 21, DAY_TIER_6 = 22,
    DAY_TIER_7 = 23, DAY_TIER_8 = 24, DAY_TIER_9 = 25, DAY_TIER_10 = 26, DAY_TIER_11 = 27, DAY_TIER_12 = 28,
    DAY_TIER_13 = 29, DAY_TIER_14 = 30, CANDY1 = 31, CANDY2 = 32, STARTS1 = 33, STARTS2 = 34, BIGFOOT_PACK = 35,
    CRYSTAL_PACK = 36, CRYSTAL_SACK = 37, CRYSTAL_BAG = 38, CRYSTAL_TRUCK = 39, CRYSTAL_MOUNTAIN = 40,
    COINS_BAG = 41, COINS_BOX = 42, WATCH_VIDEO_CRYSTAL = 43, LOTTERY_TICKET = 44,
  };
  // The shop entries by kind, in the order they were put in.
  using PurchaseTable = EntryTable<PurchaseType, std::shared_ptr<PurchaseInfo>>;

  // The seasonal event an item belongs to (core/state/GameKeys.h).
  using GameSpecialEvents = ::DH::GameSpecialEvents;

  // The trophies that other code names.
  enum class TrophyIDs : int { Alien = 560, Bigfoot = 561, Dino = 559 };

  // Trophy task ids; stored and exchanged as integers (core/state/GameKeys.h).
  using TrophyTask = ::DH::TrophyTask;

  // --- constants -------------------------------------------------------------------------------
  static constexpr int COMPLETE_LEVEL_DONATE = 1000;
  // The skull-frame bonus: coins per step of metres.
  static constexpr int BOX_SKUL_DISTANCE = 100;
  static constexpr int BOX_SKUL_BONUS = 50;
  static constexpr int XMAS2015_XMAS1_CABIN = 95;
  static constexpr const char* Halloween2016 = "Halloween2016";
  static constexpr int HALLOWEEN2016_EQUIP_HERO_CABIN = 611;
  static constexpr int HALLOWEEN2016_EQUIP_HERO_HEAD = 612;
  static constexpr const char* Xmas2016 = "Xmas2016";
  static constexpr int XMAS2016_MAX_ATTEMPTS = 20;
  static constexpr int XMAS2016_ATTEMPTS_PRICE = 1000;
  static constexpr int XMAS2016_SNOWMOBILE_CABIN = 632;
  static constexpr int XMAS2016_TOKENS_BOX_PRICE = 40;
  static constexpr int XMAS2016_TOKENS_REWARDED_AD = 5;
  static constexpr int XMAS2016_TOKENS_FREE_TOKENS = 5;
  static constexpr int XMAS2016_TOKENS_LOOT = 1;
  static constexpr int XMAS2016_TOKENS_IAP_STARTS1 = 50;
  static constexpr int XMAS2016_TOKENS_IAP_STARTS2 = 300;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_EASY = 5;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_MEDIUM = 10;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_HARD = 15;
  // The default item of each slot, worn and owned when the profile has none.
  static constexpr int DEFAULT_HELMET = 120;
  static constexpr int DEFAULT_TOP_PART = 164;
  static constexpr int DEFAULT_BOTTOM_PART = 162;
  static constexpr int DEFAULT_COCKPIT = 49;

  // --- one part kind of the catalogue (DataItem::PartData names it) ----------------------------
  struct PartData;

  // --- the tables --------------------------------------------------------------------------------
  static int& CountOfCoinsPerTime();
  static int& CountOfCoinsForFlip();
  static std::map<Level::LevelName, std::shared_ptr<LevelInfo>>& AllLevelsInfo();
  // Coins of each coin pickup.
  static std::map<BaseLootType, int>& LootCoins();
  static int& CoinsInDropBox();
  static int& AdWatchesForSpins();
  static int& COINS_FOR_HLOOT();
  static int& LOTTERY_TICKET_COUNT();
  static int& IapCarbonpackOptions();
  static PurchaseType& MostPopularCointPack();
  // Raised when the offer configuration has changed entry amounts.
  static Engine::Event<>& PurchasesWasUpdated();
  static PurchaseTable& Purchases();
  static std::map<int, std::shared_ptr<DataItem::EquipmentData>>& AllEquipComplect();
  // The worn item of each slot, and the owned items in order of acquisition.
  static std::map<EquipmentPackType, int>& ActiveEquipmentPack();
  static std::vector<int>& ListPurchasedEquipmentId();
  static Engine::Event<EquipmentPackType, int>& NewEquipmentIsActive();
  static Engine::Event<int>& NewEquipmentWasPurchased();
  static std::vector<int>& HalloweenEquipment();
  static std::vector<int>& EquipmentsForStarterPack();
  static std::vector<int>& EquipmentsForCarbonPack();
  // The part catalogue; its keys are every part type that the profile loader reads.
  static std::map<PartType, PartData>& AllParts();
  // Pack contents, one entry per copy.
  static std::vector<PartType>& PartsForStarterPack();
  static std::vector<PartType>& PartsForCarbonPack();
  static std::shared_ptr<SpecialEventItem>& Halloween2016EventItem();
  static std::shared_ptr<SpecialEventItem>& Xmas2016EventItem();
  // The seasonal events that the game runs, walked by the seasonal-event scan; Halloween 2016 is
  // not among them.
  static std::vector<std::shared_ptr<SpecialEventItem>>& SpecialEvents();
  static std::shared_ptr<SpecialEventItem>& XmasEvent();
  static std::map<int, std::shared_ptr<TrophyData>>& AllTrophies();
  static std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>>& AllTrophyTask();
  // The backdrop record of the level being played, or null.
  static std::shared_ptr<LevelConfigurations>& LevelConfig();

  // --- names -------------------------------------------------------------------------------------
  // Every part type in declaration order.
  static const std::vector<PartType>& AllPartTypes();
  // The member name of a part type ("cabin"), or "" for a value that is not a member.
  static std::string PartTypeName(PartType t);
  // The part type of an integer, when the integer is a member's value.
  static bool TryPartType(int value, PartType& out);
  static std::optional<PartType> PartTypeByName(const std::string& name);
  static std::string EquipmentPackTypeName(EquipmentPackType t);
  static std::optional<EquipmentPackType> EquipmentPackTypeByName(const std::string& name);
  static std::optional<EquipmentElementType> EquipmentElementTypeByName(const std::string& name);
  static std::optional<GameSpecialEvents> GameSpecialEventsByName(const std::string& name);
  static std::optional<PartCategory> PartCategoryByName(const std::string& name);

  // --- the offer configuration ----------------------------------------------------------------
  // Applies a reward record of the offer configuration: a key containing "crystals1" ...
  // "crystals5" gives the crystal entries CRYSTAL_PACK ... CRYSTAL_MOUNTAIN that bonus on top of
  // their amount (the configuration's or the table's); "convert_ratio" sets the coins of COINS_BAG
  // and COINS_BOX to their crystal cost times the ratio and becomes the coins per crystal. A
  // newer record's bonus replaces the older one; it never adds up. Then PurchasesWasUpdated.
  // A value that is no integer ends the update there (with an error line, false, no event).
  static bool UpdatePurchases(const nlohmann::ordered_json& iapRewardConfig);
  static bool UpdatePurchases(const nlohmann::json& iapRewardConfig);
  // The main configuration's amount of an entry; the offer bonus in force stays on top of it.
  static void SetConfiguredGameCurrency(PurchaseType type, const CurrencyItem& amount);

  // --- queries ---------------------------------------------------------------------------------
  // The record of a kind, or null when the catalogue lacks it.
  static const PartData* FindPart(PartType partType);
  // The price of the next copy (or, with isFirstPrice, of the first); nothing, with a warning,
  // when the kind has no inventory entry or no catalogue record, and with an error line when its
  // price list is empty. The last price once all copies are owned.
  static std::optional<CurrencyItem> GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice);
  static bool IsLastPartPurchased(PartType partType);
  // Not in the catalogue, or locked by its seasonal event.
  static bool IsLockedPart(PartType partType);
  static bool IsLockedEquip(int equipmentID);
  static bool isItemLockedByEvent(GameSpecialEvents specialEvent);
  // A quarter off during a discount game event of the category, else the item itself.
  static CurrencyItem changePriceIfSomeDiscountEventActive(const CurrencyItem& item, PlaneGetEquipment::PlaneCategory category);
  // How many parts of the category / equipment items of the slot the player can buy now.
  static int GetMaxPurchasePartsOfType(PartCategory partCategory, PlaneGetEquipment::PlaneCategory category);
  static int GetMaxPurchaseEquipmentOfType(EquipmentPackType packType, PlaneGetEquipment::PlaneCategory category);
  // A property of a kind at the player's level; 0 without a catalogue record or such a line.
  static float GetPartPropertyValue(PartType partType, PartPropertyInfo::PartPropertyInfoType propertyType);
  static float GetPartMass(PartType partType);
  // Coins of the skull-frame bonus per skull frame for a distance in metres.
  static int GetBonusForSkulFrame(float distance);
  // Gives the item to the player (free: a buyer charges first); false, with a warning, for an id
  // the catalogue lacks.
  static bool PurchaseEquipment(int equipmentID);
  // Puts an owned item on in a slot.
  static void ActivateEquipmentPack(EquipmentPackType type, int equipmentID);
  static bool EquipmentWasPurchased(int equipmentID);
  static bool AllEquipmentWasPurchased(const std::vector<int>& ids);
  static int GetCountOfCocpits();
  static int GetCountOfClothes();
  // The entry's GameCurrency; 0 coins for a type without entry.
  static CurrencyItem GetGameCurrencyByPurchaseType(PurchaseType type);
  static void provideTokens(int delta);
  static void provideTickets(int delta);
  static void TrophyProvide(int trophyID);
  static std::shared_ptr<TrophyData> GetTrophyDataGyTask(TrophyTask task);
  static std::shared_ptr<SpecialEventItem> GetSpecialEventByName(const std::string& name);
  // The stored flag "Xmas2016_HasFreeTokens", read once.
  static bool HasFreeTokens();
  static void setHasFreeTokens(bool value);

 private:
  static PurchaseTable BuiltInPurchases();
  static void BuildSpecialEvents(Live& live);
  static void ApplyGameCurrency(PurchaseType type);
};

struct CoreDataShop::PartData {
  PartData() = default;
  // A record with that kind and copy price list; FirstNotNullCurrencyPrice computed.
  PartData(CoreDataShop::PartType partType, std::vector<CurrencyItem> currencyPrices);
  PartData(CoreDataShop::PartType partType, CoreDataShop::PartCategory category, std::vector<CurrencyItem> currencyPrices,
           std::vector<CurrencyItem> upgradeCurrencyPrices, int gameVersion);
  // A record whose `countOfParts` copies cost nothing (a catalogue without prices yet).
  PartData(CoreDataShop::PartType type, CoreDataShop::PartCategory category, int countOfParts);

  // Editor values.
  int ID = 0;
  int iconForMenuID = -1;  // -1: ID serves
  std::string Name;
  std::string Style;
  CoreDataShop::PartType PartType = CoreDataShop::PartType::None;
  CoreDataShop::PartCategory Category = CoreDataShop::PartCategory::None;
  // Entry n is the price of copy n + 1 (the length is how many copies a player may own), and of
  // raising the level from n. -1 marks a copy or an upgrade that is not for sale. Each applied
  // configuration replaces the lists (new lists, never edits of the old ones).
  std::shared_ptr<std::vector<CurrencyItem>> CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
  std::shared_ptr<std::vector<CurrencyItem>> UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
  std::shared_ptr<std::vector<PartPropertyInfo>> AllPartsPropertiesInfo =
      std::make_shared<std::vector<PartPropertyInfo>>();
  // The first copy price whose amount is not 0 (set by the constructors that take prices).
  std::optional<CurrencyItem> FirstNotNullCurrencyPrice;
  std::string LocalizationCodeName;
  std::string LocalizationCodeAnnotation;
  std::string LocalizationCodeFullAnnotation;
  int InVersion = 0;          // the game version that introduced the part
  int SubWin = SUB_WIN_NULL;  // a SplashController::SplashNames value the tile opens instead
  bool IsViewed = false;
  CoreDataShop::GameSpecialEvents PartOfEvent = CoreDataShop::GameSpecialEvents::None;
  float InShopPosition = 0;

  static constexpr int SUB_WIN_NULL = 29;  // SplashNames::Null: a plain purchase

  int IconForMenuID() const { return iconForMenuID == -1 ? ID : iconForMenuID; }
  // The most copies a player can own: the length of the copy price list.
  int CountOfParts() const { return CurrencyPrices ? static_cast<int>(CurrencyPrices->size()) : 0; }
  // The top level: the length of the upgrade price list.
  int CountOfUpgrades() const { return UpgradeCurrencyPrices ? static_cast<int>(UpgradeCurrencyPrices->size()) : 0; }
  // Experience for buying the copy priced by entry `countOfPart`; 0 outside the list.
  int GetExperienceByAddPart(int countOfPart) const;
  // Experience for the upgrade priced by entry `upgradeLevel`; 0 outside the list.
  int GetExperienceByUpgradePart(int upgradeLevel) const;

 private:
  void ComputeFirstNotNullPrice();
};

struct CoreDataShop::Tuning {
  int CountOfCoinsPerTime = 5;
  int CountOfCoinsForFlip = 100;
  std::map<Level::LevelName, std::shared_ptr<LevelInfo>> AllLevelsInfo{};
  std::map<BaseLootType, int> LootCoins{{BaseLootType::Money01, 1}, {BaseLootType::Money03, 3}, {BaseLootType::Money05, 5}};
  int CoinsInDropBox = 50;
  int AdWatchesForSpins = 1;
  int COINS_FOR_HLOOT = 10;
  int LOTTERY_TICKET_COUNT = 1;
  int IapCarbonpackOptions = 1;
  PurchaseType MostPopularCointPack = PurchaseType::NONE;
  PurchaseTable Purchases = BuiltInPurchases();
  // The amount each entry has without the offer bonus: the table's, then the configuration's.
  std::map<PurchaseType, CurrencyItem> ConfiguredGameCurrency{};
  // The bonus of the offer configuration's latest reply, by entry.
  std::map<PurchaseType, int> OfferBonus{};
  std::map<int, std::shared_ptr<DataItem::EquipmentData>> AllEquipComplect{};
  std::vector<int> HalloweenEquipment{431, 435, 423, 426, 436, 432, 430, 428, 425, 424, 475, 329, 333, 342, 327,
                                      326, 334, 331, 339, 343, 476, 328, 330, 340, 332, 335, 341, 337, 338, 336};
  std::vector<int> EquipmentsForStarterPack{262, 264, 263, 268};
  std::vector<int> EquipmentsForCarbonPack{242, 250, 249, 248};
  std::map<PartType, PartData> AllParts{};
  std::vector<PartType> PartsForStarterPack{PartType::box_starterpack,     PartType::corner_starterpack,
                                            PartType::corner_starterpack,  PartType::battery_starterpack,
                                            PartType::wheel_starterpack,   PartType::wheel_starterpack};
  std::vector<PartType> PartsForCarbonPack{PartType::wheel_carbon,   PartType::wheel_carbon,   PartType::box_carbon,
                                           PartType::box_carbon,     PartType::corner_carbon,  PartType::corner_carbon,
                                           PartType::battery_carbon, PartType::battery_carbon,
                                           PartType::wheel_carbon_generator, PartType::spoiler_carbon};
};

struct CoreDataShop::Live {
  Live();
  std::shared_ptr<LevelConfigurations> LevelConfig{};
  Engine::Event<> PurchasesWasUpdated{};
  std::map<EquipmentPackType, int> ActiveEquipmentPack{};
  std::vector<int> ListPurchasedEquipmentId{};
  Engine::Event<EquipmentPackType, int> NewEquipmentIsActive{};
  Engine::Event<int> NewEquipmentWasPurchased{};
  std::shared_ptr<SpecialEventItem> Halloween2016EventItem{};
  std::shared_ptr<SpecialEventItem> Xmas2016EventItem{};
  std::vector<std::shared_ptr<SpecialEventItem>> SpecialEvents{};
  std::shared_ptr<SpecialEventItem> XmasEvent{};
  std::map<int, std::shared_ptr<TrophyData>> AllTrophies{};
  std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>> AllTrophyTask{};
};

struct CoreDataShop::Cache {
  int hasFreeTokensCache = -1;  // not read yet
};

}  // namespace DH
