#pragma once
// The downloaded configuration as typed records, read from its JSON text.
//
// Reading is strict about shape and lenient about presence: a value of the wrong kind fails the
// whole text, while a missing key or a JSON null is held as "not given" (an empty optional), so
// that applying keeps the built-in or previously applied value there instead of a zero.
// Enumerations are given by member name (their integer value is accepted too). Check() lists the
// sections that cannot be applied whole (a price, award or reward left out where an apply step
// reads it, a table shorter than its readers index); applying skips those sections alone.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "ui/util/CurrencyItem.h"
#include "core/state/Level.h"
#include "core/state/LotteryPrizeKinds.h"
#include "core/state/PartPropertyInfo.h"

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
  using PrizeCategory = MiniGame::PrizeCategory;
  using PrizeRarities = MiniGame::PrizeRarities;

  // {type, count}; made from a price by CurrencyItem::ToCurrencyConfigItem.
  using CurrencyConfigItem = ::DH::CurrencyConfigItem;
  struct PartConfigData {
    PartType partType = PartType::None;
    int id = 0;
    std::optional<float> inShopPosition;
    std::optional<GameSpecialEvents> partOfEvent;
    std::optional<std::vector<CurrencyConfigItem>> currencyPrices;
    std::optional<std::vector<CurrencyConfigItem>> upgradeCurrencyPrices;
    std::optional<std::vector<PartPropertyInfo>> properties;
  };
  struct EquipmentConfigData {
    std::string equipmentName;
    int id = 0;
    std::optional<float> inShopPosition;
    std::optional<GameSpecialEvents> equipmentOfEvent;
    std::optional<CurrencyConfigItem> currencyPrice;
  };
  struct PlanetConfigData {
    Level::LevelName levelName = Level::LevelName::None;
    std::optional<int> position;
    std::optional<float> gravity;
    std::optional<CurrencyConfigItem> awardFirstComplete;
    std::optional<CurrencyConfigItem> awardOtherComplete;
    std::optional<float> expCoeff;
    std::optional<int> userLevelUnlocked;
    std::optional<std::vector<PartType>> excludeParts;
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
    std::optional<std::vector<LotteryPoolsConfigData>> pools;
    std::optional<std::vector<LotteryItemsConfigData>> itemsCommon;
    std::optional<std::vector<LotteryItemsConfigData>> itemsRare;
    std::optional<std::vector<LotteryFakePrizeConfigData>> fakePrizeProb;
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
    std::optional<std::vector<RouletteSectorConfigData>> sectors;
    std::optional<std::vector<int>> spinHours;
  };
  struct GarageSlotConfigData {
    int id = 0;
    std::optional<CurrencyConfigItem> currencyPrice;
  };
  // Network key words: "net1", "net2" and "net3", by the networks' numbers.
  struct AdvertisingConfigData {
    std::optional<int> ad_before_starts;
    std::optional<int> ad_before_hours;
    std::optional<int> ad_timer;
    std::optional<int> ad_warmup;
    std::optional<bool> ad_net3_enabled;
    std::optional<bool> ad_net3_interstitial_enabled;
    std::optional<bool> ad_net3_rewarded_enabled;
    std::optional<bool> ad_net1_enabled;
    std::optional<bool> ad_net1_interstitial_enabled;
    std::optional<bool> ad_net1_rewarded_enabled;
    std::optional<bool> ad_net2_enabled;
    std::optional<bool> ad_net2_interstitial_enabled;
    std::optional<bool> ad_net2_rewarded_enabled;
    std::optional<int> ad_mediate_net1_ratio;
    std::optional<int> ad_mediate_net2_ratio;
    std::optional<int> ad_mediate_net3_ratio;
    std::optional<int> ad_offer_when;
  };
  struct IngameCoeffConfigData {
    std::optional<int> game_airtime_bonus;
    std::optional<int> game_coins_for_video;
    std::optional<int> game_coins_for_videoadd;
    std::optional<int> game_coins_for_videocap;
    std::optional<int> game_coins_in_box;
    std::optional<int> game_coins_starting_balance;
    std::optional<int> game_refuel_coef;
    std::optional<int> game_crystal_coins_coef;
    std::optional<int> game_runs_before_rateme_dialog;
    std::optional<int> game_roulette_max_free_spins;
    std::optional<float> game_coins_rewardvideo_coef;
    std::optional<float> game_coins_xp_coef;
    std::optional<float> game_challenge_xp_coef;
  };
  struct IngameParamConfigData {
    std::optional<bool> sync_enabled_android;
    std::optional<bool> tournament_enable_android;
    std::optional<bool> sync_enabled_ios;
    std::optional<bool> tournament_enable_ios;
    std::optional<bool> video_recording_enabled;  // read, never applied: recording is off in this edition
    std::optional<bool> noads_text_enabled;
    std::optional<bool> lottery_enabled;
  };
  struct DailyChallangeConfigData {
    std::optional<float> dc_life_spawntime_seconds;
    std::optional<int> dc_maxlives;
    std::optional<int> dc_life_price;
    std::optional<int> dc_life_priceadd;
    std::optional<int> dc_reward;
    std::optional<float> dc_xp_coef;
  };
  struct IAPConfigData {
    std::optional<CurrencyConfigItem> crystals1, crystals2, crystals3, crystals4, crystals5;
    std::optional<int> mostPopularIAP;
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
  std::optional<std::vector<ChallengeConfigData>> Challenges;
  RouletteConfigData Roulette;
  std::vector<GarageSlotConfigData> Garage;
  AdvertisingConfigData Advertising;
  IngameCoeffConfigData IngameCoeff;
  IngameParamConfigData IngameParam;
  DailyChallangeConfigData DailyChallange;
  std::optional<IAPConfigData> MoneyIAP;
  std::optional<std::vector<ExperienceConfigData>> Experience;

  // Smallest lists the readers of the applied tables index into.
  static constexpr int MIN_ROULETTE_SECTORS = 16;
  static constexpr int MIN_EXPERIENCE_ROWS = 2;  // the table's entry 0 and level 1
  static constexpr int MAX_JSON_DEPTH = 32;

  // Reads the JSON text of an object. nullopt for the text "null" or no text; ConfigError for
  // anything that is not such an object or has a value of the wrong kind.
  static std::optional<ConfigDataPacket> Parse(const std::string& json);
  // The sections that an apply step could not apply whole, each as a ConfigError naming it, in
  // the order of the apply steps: the packet's own checks, then the check the section's owner
  // registered (core/config/ConfigSections.h). Applying skips exactly these.
  std::vector<ConfigError> Check() const;
  // Throws the first refusal of Check(), if any (the configuration tool's check).
  void Validate() const;
};

// Member names of the enumerations the configuration uses (for readers and writers of files).
namespace ConfigNames {
std::optional<CurrencyType> Currency(const std::string& name);
std::optional<GameSpecialEvents> SpecialEvent(const std::string& name);
std::optional<Level::LevelName> LevelName(const std::string& name);
std::optional<::DH::PartType> PartType(const std::string& name);
// Every part type in declaration order, a part type's member name ("cabin", "" for a value that is
// no member), and the part type of an integer when the integer is a member's value.
const std::vector<::DH::PartType>& AllPartTypes();
std::string PartTypeName(::DH::PartType type);
bool TryPartType(int value, ::DH::PartType& out);
std::optional<PartPropertyInfo::PartPropertyInfoType> PropertyType(const std::string& name);
// Whether an integer is the value of a property type.
bool IsPropertyType(int value);
std::optional<ConfigDataPacket::PrizeCategory> PrizeCategory(const std::string& name);
std::optional<ConfigDataPacket::PrizeRarities> PrizeRarity(const std::string& name);
}  // namespace ConfigNames

}  // namespace DH
