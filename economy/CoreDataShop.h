#pragma once
// The shop catalogue's enumerations and tables that the rest of the game keys its data by.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DH {

class SpecialEventItem;
class LevelConfigurations;
class TrophyData;
class BaseTrophyTask;

enum class CurrencyType : int { COINS = 0, TOKENS = 1, CRYSTALS = 2, CANDY = 3, TICKET = 4 };

class CoreDataShop {
 public:
  // Part kinds, stored and exchanged as integers; the values are not in declaration order.
  enum class PartType : int {
    Locked = -1,
    None = 0,
    box_base = 25,
    gyroscope = 33,
    battery_base = 29,
    turbine = 32,
    wheel_roller = 101,
    wheel_base = 30,
    wheel_nofriction = 24,
    wheel_steel = 31,
    cabin = 49,
    battery_accumulator = 166,
    L0_TEST = 26,
    corner_triframe = 15,
    wheel_sport = 16,
    box_skul = 80,
    box_hardy = 77,
    exhaust = 191,
    jet = 109,
    corner_base = 110,
    box_starterpack = 10,
    corner_starterpack = 13,
    battery_starterpack = 11,
    wheel_starterpack = 36,
    box_xmas_ho = 74,
    wheel_xmas = 75,
    corner_xmas = 97,
    box_xmas_lights = 98,
    wheel_carbon_generator = 234,
    wheel_carbon = 4,
    battery_carbon = 241,
    box_carbon = 240,
    corner_carbon = 239,
    spoiler_carbon = 247,
    exhaust_bigfoot = 541,
    tank_bigfoot = 310,
    bumper_bigfoot = 553,
    corner_bigfoot = 245,
    halfBox_bigfoot = 309,
    box_bigfoot = 244,
    wheel_bigfoot_front = 546,
    wheel_bigfoot_back = 547,
    wheel_halloween_front = 614,
    wheel_halloween_back = 613,
    battery_halloween = 607,
    exhaust_halloween = 606,
    corner_halloween = 608,
    box_halloween = 610,
    corner_halloween_light = 609,
    wheel_track_snowmobile = 631,
    box_snowmobile = 639,
    corner_snowmobile = 644,
    corner_snowmobile_windshield = 638,
    battery_snowmobile = 635,
    wheel_ski_snowmobile = 642,
    corner2_snowmobile = 643,
    box_spXmas = 647,
    corner_spXmas = 646,
    battery_spXmas = 621,
    wheel_spXmas = 622,
    wheel_monster = 652,
    wheel_moto = 661,
  };

  enum class PartCategory : int { None = 0, Wheel = 1, Box = 2, Special = 3, Energy = 4, Buff = 5 };

  // Every part type in declaration order.
  static const std::vector<PartType>& AllPartTypes();
  // The member name of a part type ("cabin"), or "" for a value that is not a member.
  static std::string PartTypeName(PartType t);
  // The part type of an integer, when the integer is a member's value.
  static bool TryPartType(int value, PartType& out);

  enum class EquipmentPackType : int { helmet = 0, top_part = 1, bottom_part = 2, cockpit = 3 };
  // Trophy task ids; stored and exchanged as integers.
  enum class TrophyTask : int {};

  // One part kind of the catalogue (least form: what the inventory and profile use).
  struct PartData {
    CoreDataShop::PartType PartType = CoreDataShop::PartType::None;
    CoreDataShop::PartCategory Category = CoreDataShop::PartCategory::None;
    // The most copies a player can own (the length of the per-copy price list).
    int CountOfParts = 0;
  };

  // The part catalogue; its keys are every part type that the profile loader reads.
  static inline std::map<PartType, PartData> AllParts;
  // Owned equipment ids in order of purchase, and the worn item of each pack.
  static inline std::vector<int> ListPurchasedEquipmentId;
  static inline std::map<EquipmentPackType, int> ActiveEquipmentPack;
  static inline std::map<int, std::shared_ptr<TrophyData>> AllTrophies;
  static inline std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>> AllTrophyTask;

  // The dated seasonal events of the catalogue, in catalogue order.
  static std::vector<std::shared_ptr<SpecialEventItem>> SpecialEvents;
  // The background description of the level being played, or none.
  static inline std::shared_ptr<LevelConfigurations> LevelConfig;
};

}  // namespace DH
