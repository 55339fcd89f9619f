#pragma once
// The shop catalogue's enumerations and tables that the rest of the game keys its data by.
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "core/context/GameContext.h"
#include "core/state/GameKeys.h"
#include "economy/CurrencyItem.h"
#include "platform/events.h"
#include "gameplay/level/Level.h"
#include "vehicle/parts/PartPropertyInfo.h"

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
  // The Christmas 2016 event's cabin, prices and token rewards.
  static constexpr int XMAS2016_SNOWMOBILE_CABIN = 632;
  static constexpr int XMAS2016_TOKENS_BOX_PRICE = 40;
  static constexpr int XMAS2016_TOKENS_REWARDED_AD = 5;
  static constexpr int XMAS2016_TOKENS_FREE_TOKENS = 5;
  static constexpr int XMAS2016_TOKENS_LOOT = 1;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_EASY = 5;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_MEDIUM = 10;
  static constexpr int XMAS2016_TOKENS_CHALLENGE_REWARD_HARD = 15;
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  // Part kinds, stored and exchanged as integers (core/state/GameKeys.h).
  using PartType = ::DH::PartType;

  enum class PartCategory : int { None = 0, Wheel = 1, Box = 2, Special = 3, Energy = 4, Buff = 5 };

  // The seasonal event an item belongs to.
  enum class GameSpecialEvents : int {
    Locked = -1, None = 0, Halloween2014 = 1, Halloween2015 = 2, Halloween2016 = 3, Xmas2014 = 4, Xmas2015 = 5,
    Xmas2016 = 6,
  };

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

  static int& CountOfCoinsPerTime();
  static int& CoinsInDropBox();
  static PurchaseType& MostPopularCointPack();
  // The catalogue tables; the content loader fills them (and AllParts below), the class builds the
  // shop entries.
  static std::map<int, std::shared_ptr<DataItem::EquipmentData>>& AllEquipComplect();
  static std::map<Level::LevelName, std::shared_ptr<LevelInfo>>& AllLevelsInfo();
  static std::map<PurchaseType, std::shared_ptr<PurchaseInfo>>& Purchases();
  // The backdrop record of the level being played, or null.
  static std::shared_ptr<LevelConfigurations>& LevelConfig();

  // Every part type in declaration order.
  static const std::vector<PartType>& AllPartTypes();
  // The member name of a part type ("cabin"), or "" for a value that is not a member.
  static std::string PartTypeName(PartType t);
  // The part type of an integer, when the integer is a member's value.
  static bool TryPartType(int value, PartType& out);

  enum class EquipmentPackType : int { helmet = 0, top_part = 1, bottom_part = 2, cockpit = 3 };
  // The sprite slots of the pilot figure that an equipment item dresses.
  enum class EquipmentElementType : int {
    hero_head = 0, hero_neck = 1, hero_arm = 2, hero_backarm = 3, hero_foot = 4, hero_backfoot = 5,
    hero_forearm = 6, hero_backforearm = 7, hero_leg = 8, hero_backleg = 9, hero_belly = 10, hero_ass = 11,
    hero_torso = 12, hero_cockpit = 13, hero_top = 14, hero_bottom = 15
  };
  // Trophy task ids; stored and exchanged as integers.
  enum class TrophyTask : int {};

  // One part kind of the catalogue (least form: what the inventory and profile use).
  struct PartData {
    PartData() = default;
    // A record whose `countOfParts` copies cost nothing (a catalogue without prices yet); the copy
    // count is always the length of the price list.
    PartData(CoreDataShop::PartType type, CoreDataShop::PartCategory category, int countOfParts)
        : PartType(type), Category(category),
          CurrencyPrices(std::make_shared<std::vector<CurrencyItem>>(static_cast<size_t>(countOfParts < 0 ? 0 : countOfParts),
                                                                     CurrencyItem(0, ::DH::CurrencyType::COINS))) {}
    CoreDataShop::PartType PartType = CoreDataShop::PartType::None;
    CoreDataShop::PartCategory Category = CoreDataShop::PartCategory::None;
    // Set by the content and replaced by each applied configuration (new lists, never edits).
    std::string Name;
    float InShopPosition = 0;
    GameSpecialEvents PartOfEvent = GameSpecialEvents::None;
    std::shared_ptr<std::vector<CurrencyItem>> CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
    std::shared_ptr<std::vector<CurrencyItem>> UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>();
    std::shared_ptr<std::vector<PartPropertyInfo>> AllPartsPropertiesInfo =
        std::make_shared<std::vector<PartPropertyInfo>>();
    int IconForMenuID = -1;             // sprite id of the part's menu icon
    std::string LocalizationCodeName;   // text key of the part's name

    // The most copies a player can own: the length of the per-copy price list, whatever set it.
    int CountOfParts() const { return CurrencyPrices ? static_cast<int>(CurrencyPrices->size()) : 0; }
    // The top level: the length of the upgrade price list.
    int CountOfUpgrades() const { return UpgradeCurrencyPrices ? static_cast<int>(UpgradeCurrencyPrices->size()) : 0; }
    // Experience for buying the copy with index `countOfPart`; 0 outside the price list.
    int GetExperienceByAddPart(int countOfPart) const;
    // Experience for the upgrade step from `upgradeLevel`; 0 outside the upgrade list.
    int GetExperienceByUpgradePart(int upgradeLevel) const;
  };

  // The part catalogue; its keys are every part type that the profile loader reads.
  static std::map<PartType, PartData>& AllParts();
  // Owned equipment ids in order of purchase, and the worn item of each pack.
  static std::vector<int>& ListPurchasedEquipmentId();
  static std::map<EquipmentPackType, int>& ActiveEquipmentPack();
  static std::map<int, std::shared_ptr<TrophyData>>& AllTrophies();
  static std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>>& AllTrophyTask();

  // The dated seasonal events of the catalogue, in catalogue order.
  static std::vector<std::shared_ptr<SpecialEventItem>>& SpecialEvents();

  // --- what the vehicle asks of the part catalogue ---
  // The record of a kind, or null when the catalogue lacks it.
  static const PartData* FindPart(PartType partType);
  // The price of the next copy (or, with isFirstPrice, of the first); nothing when the kind has
  // no inventory entry or no catalogue record. The last price once all copies are owned.
  static std::optional<CurrencyItem> GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice);
  // A property of a kind at the player's level; 0 without a catalogue record or such a line.
  static float GetPartPropertyValue(PartType partType, PartPropertyInfo::PartPropertyInfoType propertyType);
  static float GetPartMass(PartType partType);
  // The starter pack's content.
  static std::vector<PartType>& PartsForStarterPack();
  static std::vector<int>& EquipmentsForStarterPack();
  static Engine::Event<int>& NewEquipmentWasPurchased();
  // Raised when an item is put on: its pack type and id.
  static Engine::Event<EquipmentPackType, int>& NewEquipmentIsActive();
  // Adds an owned item and stores the owned list; false (and a warning) for an id the catalogue
  // lacks.
  static bool PurchaseEquipment(int equipmentID);
  // Puts an owned item on in the given pack type's slot, raises NewEquipmentIsActive and stores
  // the worn items; an item not owned changes nothing, and a slot that has no worn item yet stays
  // empty (with a warning).
  static void ActivateEquipmentPack(EquipmentPackType type, int equipmentID);

 private:
  static std::map<PurchaseType, std::shared_ptr<PurchaseInfo>> BuiltInPurchases();
};

struct CoreDataShop::Tuning {
  int CountOfCoinsPerTime = 5;
  int CoinsInDropBox = 50;
  PurchaseType MostPopularCointPack = PurchaseType::NONE;
  std::map<int, std::shared_ptr<DataItem::EquipmentData>> AllEquipComplect{};
  std::map<Level::LevelName, std::shared_ptr<LevelInfo>> AllLevelsInfo{};
  std::map<PurchaseType, std::shared_ptr<PurchaseInfo>> Purchases = BuiltInPurchases();
  std::map<PartType, PartData> AllParts{};
  std::vector<std::shared_ptr<SpecialEventItem>> SpecialEvents{};
  std::vector<PartType> PartsForStarterPack{};
  std::vector<int> EquipmentsForStarterPack{};
};

struct CoreDataShop::Live {
  std::shared_ptr<LevelConfigurations> LevelConfig{};
  std::vector<int> ListPurchasedEquipmentId{};
  std::map<EquipmentPackType, int> ActiveEquipmentPack{};
  std::map<int, std::shared_ptr<TrophyData>> AllTrophies{};
  std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>> AllTrophyTask{};
  Engine::Event<int> NewEquipmentWasPurchased{};
  Engine::Event<EquipmentPackType, int> NewEquipmentIsActive{};
};

inline auto CoreDataShop::CountOfCoinsPerTime() -> int& { return DH::Ctx<Tuning>().CountOfCoinsPerTime; }
inline auto CoreDataShop::CoinsInDropBox() -> int& { return DH::Ctx<Tuning>().CoinsInDropBox; }
inline auto CoreDataShop::MostPopularCointPack() -> PurchaseType& { return DH::Ctx<Tuning>().MostPopularCointPack; }
inline auto CoreDataShop::AllEquipComplect() -> std::map<int, std::shared_ptr<DataItem::EquipmentData>>& { return DH::Ctx<Tuning>().AllEquipComplect; }
inline auto CoreDataShop::AllLevelsInfo() -> std::map<Level::LevelName, std::shared_ptr<LevelInfo>>& { return DH::Ctx<Tuning>().AllLevelsInfo; }
inline auto CoreDataShop::Purchases() -> std::map<PurchaseType, std::shared_ptr<PurchaseInfo>>& { return DH::Ctx<Tuning>().Purchases; }
inline auto CoreDataShop::LevelConfig() -> std::shared_ptr<LevelConfigurations>& { return DH::Ctx<Live>().LevelConfig; }
inline auto CoreDataShop::AllParts() -> std::map<PartType, PartData>& { return DH::Ctx<Tuning>().AllParts; }
inline auto CoreDataShop::ListPurchasedEquipmentId() -> std::vector<int>& { return DH::Ctx<Live>().ListPurchasedEquipmentId; }
inline auto CoreDataShop::ActiveEquipmentPack() -> std::map<EquipmentPackType, int>& { return DH::Ctx<Live>().ActiveEquipmentPack; }
inline auto CoreDataShop::AllTrophies() -> std::map<int, std::shared_ptr<TrophyData>>& { return DH::Ctx<Live>().AllTrophies; }
inline auto CoreDataShop::AllTrophyTask() -> std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>>& { return DH::Ctx<Live>().AllTrophyTask; }
inline auto CoreDataShop::SpecialEvents() -> std::vector<std::shared_ptr<SpecialEventItem>>& { return DH::Ctx<Tuning>().SpecialEvents; }
inline auto CoreDataShop::PartsForStarterPack() -> std::vector<PartType>& { return DH::Ctx<Tuning>().PartsForStarterPack; }
inline auto CoreDataShop::EquipmentsForStarterPack() -> std::vector<int>& { return DH::Ctx<Tuning>().EquipmentsForStarterPack; }
inline auto CoreDataShop::NewEquipmentWasPurchased() -> Engine::Event<int>& { return DH::Ctx<Live>().NewEquipmentWasPurchased; }
inline auto CoreDataShop::NewEquipmentIsActive() -> Engine::Event<EquipmentPackType, int>& { return DH::Ctx<Live>().NewEquipmentIsActive; }

}  // namespace DH
