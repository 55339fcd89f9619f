#pragma once
// The downloaded configuration as typed records, read from its JSON text.
//
// Reading is strict about shape and lenient about presence: a missing key or a JSON null leaves
// the field at its default, a value of the wrong kind fails. Enumerations are given by member
// name (their integer value is accepted too). Records that a price, award or reward needs are
// optional here; Validate() refuses a packet that leaves one out where an apply step reads it,
// so that applying a validated packet can no longer fail half-way.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/CurrencyItem.h"
#include "gameplay/level/Level.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "vehicle/parts/PartPropertyInfo.h"

namespace DH {

// A configuration that cannot be read or applied. `section` names the top-level field that failed
// ("" for the text as a whole).
class ConfigError : public std::runtime_error {
 public:
  ConfigError(std::string section, const std::string& message)
      : std::runtime_error(message), section_(std::move(section)) {}
  const std::string& section() const { return section_; }

 private:
  std::string section_;
};

class ConfigDataPacket {
 public:
  using PrizeCategory = MiniGame::LotteryPrize::PrizeCategory;
  using PrizeRarities = MiniGame::LotteryPrize::PrizeRarities;

  struct CurrencyConfigItem {
    CurrencyType type = CurrencyType::COINS;
    int count = 0;
    CurrencyItem ToCurrencyItem() const { return CurrencyItem(count, type); }
  };
  struct PartConfigData {
    CoreDataShop::PartType partType = CoreDataShop::PartType::None;
    int id = 0;
    float inShopPosition = 0;
    CoreDataShop::GameSpecialEvents partOfEvent = CoreDataShop::GameSpecialEvents::None;
    std::optional<std::vector<CurrencyConfigItem>> currencyPrices;
    std::optional<std::vector<CurrencyConfigItem>> upgradeCurrencyPrices;
    std::vector<PartPropertyInfo> properties;
  };
  struct EquipmentConfigData {
    std::string equipmentName;
    int id = 0;
    float inShopPosition = 0;
    CoreDataShop::GameSpecialEvents equipmentOfEvent = CoreDataShop::GameSpecialEvents::None;
    std::optional<CurrencyConfigItem> currencyPrice;
  };
  struct PlanetConfigData {
    Level::LevelName levelName = Level::LevelName::None;
    int position = 0;
    float gravity = 0;
    std::optional<CurrencyConfigItem> awardFirstComplete;
    std::optional<CurrencyConfigItem> awardOtherComplete;
    float expCoeff = 0;
    int userLevelUnlocked = 0;
    std::vector<CoreDataShop::PartType> excludeParts;
  };
  struct LotteryPrizesConfigData {
    PrizeCategory prizeCategory = PrizeCategory::None;
    int count = -1;
    PrizeRarities prizeRarity = PrizeRarities::None;
  };
  struct LotteryPoolsConfigData {
    int poolNumber = 0;
    std::vector<LotteryPrizesConfigData> prizes;
  };
  struct LotteryItemsConfigData {
    PrizeCategory type = PrizeCategory::None;
    int id = 0;
  };
  struct LotteryFakePrizeConfigData {
    int prize_id = 0;
    float prob = 0;
  };
  struct LotteryConfigData {
    std::vector<LotteryPoolsConfigData> pools;
    std::vector<LotteryItemsConfigData> itemsCommon;
    std::vector<LotteryItemsConfigData> itemsRare;
    std::vector<LotteryFakePrizeConfigData> fakePrizeProb;
  };
  struct ChallengeConfigData {
    int tierNumber = 0;
    int userLevelUnlocked = 0;
    std::optional<CurrencyConfigItem> reward;
  };
  struct RouletteSectorConfigData {
    int id = 0;
    float prob = 0;
    int reward = 0;
  };
  struct RouletteConfigData {
    std::vector<RouletteSectorConfigData> sectors;
    std::vector<int> spinHours;
  };
  struct GarageSlotConfigData {
    int id = 0;
    std::optional<CurrencyConfigItem> currencyPrice;
  };
  // Network key words: 1 "applovin", 2 "engineads" (the engine maker's own network), 3 "supersonic".
  struct AdvertisingConfigData {
    int ad_before_starts = 0;
    int ad_before_hours = 0;
    int ad_timer = 0;
    int ad_warmup = 0;
    bool ad_supersonic_enabled = false;
    bool ad_supersonic_interstitial_enabled = false;
    bool ad_supersonic_rewarded_enabled = false;
    bool ad_applovin_enabled = false;
    bool ad_applovin_interstitial_enabled = false;
    bool ad_applovin_rewarded_enabled = false;
    bool ad_engineads_enabled = false;
    bool ad_engineads_interstitial_enabled = false;
    bool ad_engineads_rewarded_enabled = false;
    int ad_mediate_applovin_ratio = 0;
    int ad_mediate_engineads_ratio = 0;
    int ad_mediate_supersonic_ratio = 0;
    int ad_offer_when = 0;
  };
  struct IngameCoeffConfigData {
    int game_airtime_bonus = 0;
    int game_coins_for_video = 0;
    int game_coins_for_videoadd = 0;
    int game_coins_for_videocap = 0;
    int game_coins_in_box = 0;
    int game_coins_starting_balance = 0;
    int game_refuel_coef = 0;
    int game_crystal_coins_coef = 0;
    int game_runs_before_rateme_dialog = 0;
    int game_roulette_max_free_spins = 0;
    float game_coins_rewardvideo_coef = 0;
    float game_coins_xp_coef = 0;
    float game_challenge_xp_coef = 0;
  };
  struct IngameParamConfigData {
    bool sync_enabled_android = false;
    bool tournament_enable_android = false;
    bool sync_enabled_ios = false;
    bool tournament_enable_ios = false;
    bool everyplay_enabled = false;  // read, never applied: recording is off in this edition
    bool noads_text_enabled = false;
    bool lottery_enabled = false;
  };
  struct DailyChallangeConfigData {
    float dc_life_spawntime_seconds = 0;
    int dc_maxlives = 0;
    int dc_life_price = 0;
    int dc_life_priceadd = 0;
    int dc_reward = 0;
    float dc_xp_coef = 0;
  };
  struct IAPConfigData {
    std::optional<CurrencyConfigItem> crystals1, crystals2, crystals3, crystals4, crystals5;
    int mostPopularIAP = 0;
  };
  struct ExperienceConfigData {
    int experienceToLevel = 0;
    std::optional<CurrencyConfigItem> reward;
  };

  std::string hash;
  std::vector<PartConfigData> Parts;
  std::vector<EquipmentConfigData> Equipments;
  std::vector<PlanetConfigData> Planets;
  LotteryConfigData Lottery;
  std::vector<ChallengeConfigData> Challenges;
  RouletteConfigData Roulette;
  std::vector<GarageSlotConfigData> Garage;
  AdvertisingConfigData Advertising;
  IngameCoeffConfigData IngameCoeff;
  IngameParamConfigData IngameParam;
  DailyChallangeConfigData DailyChallange;
  IAPConfigData MoneyIAP;
  std::vector<ExperienceConfigData> Experience;

  // Smallest lists the readers of the applied tables index into.
  static constexpr int MIN_ROULETTE_SECTORS = 16;
  static constexpr int MIN_EXPERIENCE_ROWS = 2;  // the table's entry 0 and level 1
  static constexpr int MAX_JSON_DEPTH = 32;

  // Reads the JSON text of an object. nullopt for the text "null" or no text; ConfigError for
  // anything that is not such an object or has a value of the wrong kind.
  static std::optional<ConfigDataPacket> Parse(const std::string& json);
  // Refuses, with a ConfigError naming the section, what an apply step could not apply whole.
  void Validate() const;
};

// Member names of the enumerations the configuration uses (for readers and writers of files).
namespace ConfigNames {
std::optional<CurrencyType> Currency(const std::string& name);
std::optional<CoreDataShop::GameSpecialEvents> SpecialEvent(const std::string& name);
std::optional<Level::LevelName> LevelName(const std::string& name);
std::optional<CoreDataShop::PartType> PartType(const std::string& name);
std::optional<PartPropertyInfo::PartPropertyInfoType> PropertyType(const std::string& name);
std::optional<ConfigDataPacket::PrizeCategory> PrizeCategory(const std::string& name);
std::optional<ConfigDataPacket::PrizeRarities> PrizeRarity(const std::string& name);
}  // namespace ConfigNames

}  // namespace DH
