#pragma once
// The shop catalogue's enumerations and tables that the rest of the game keys its data by.
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "platform/events.h"

namespace DH {

class SpecialEventItem;
class PartData;
class CurrencyItem;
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

  // One part kind of the catalogue (economy/PartData.h).
  using PartData = DH::PartData;

  // Owned equipment ids in order of purchase, and the worn item of each pack.
  static inline std::vector<int> ListPurchasedEquipmentId;
  static inline std::map<EquipmentPackType, int> ActiveEquipmentPack;
  static inline std::map<int, std::shared_ptr<TrophyData>> AllTrophies;
  static inline std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>> AllTrophyTask;

  // The dated seasonal events of the catalogue, in catalogue order.
  static std::vector<std::shared_ptr<SpecialEventItem>> SpecialEvents;
  // The background description of the level being played, or none.
  static inline std::shared_ptr<LevelConfigurations> LevelConfig;

  // --- parts ---
  // The part catalogue by kind; its keys are every part type that the profile loader reads
  // (include "economy/PartData.h" to use it).
  static std::map<PartType, PartData> AllParts;
  // The record of a kind, or null when the catalogue lacks it.
  static const PartData* FindPart(PartType partType);
  // The price of the next copy (or, with isFirstPrice, of the first); nothing when the kind has
  // no inventory entry or no catalogue record. The last price once all copies are owned.
  static std::optional<CurrencyItem> GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice);
  // A property of a kind at the player's level; 0 without a catalogue record or such a line.
  static float GetPartPropertyValue(PartType partType, int propertyType);
  static float GetPartMass(PartType partType);
  static inline std::vector<PartType> PartsForStarterPack;

  // --- equipment (the parts of it the vehicle needs) ---
  struct EquipmentData {
    int ID = 0;
    float MassLimit = 0;
  };
  static inline std::map<int, EquipmentData> AllEquipComplect;
  static inline std::vector<int> EquipmentsForStarterPack;
  static inline Engine::Event<int> NewEquipmentWasPurchased;
  // Adds an owned item; false (and a warning) for an id the catalogue lacks.
  static bool PurchaseEquipment(int equipmentID);

  // --- offers (the starter-pack entries carry the key of their once-only flag) ---
  enum class PurchaseType : int { STARTER_PACK = 7, STARTER_PACK_UP = 8, STARTER_PACK_2 = 9, STARTER_PACK_2_UP = 10 };
  struct PurchaseEntry {
    std::string ProductID;
  };
  static inline std::map<PurchaseType, PurchaseEntry> Purchases{
      {PurchaseType::STARTER_PACK, {"starter_pack"}},
      {PurchaseType::STARTER_PACK_UP, {"starter_pack_up"}},
      {PurchaseType::STARTER_PACK_2, {"starter_pack_2"}},
      {PurchaseType::STARTER_PACK_2_UP, {"starter_pack_2_up"}}};

  // Back to the built-in tables (tests).
  static void ResetForTests();
};

}  // namespace DH
