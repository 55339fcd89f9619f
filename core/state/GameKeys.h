#pragma once
// The enumerations the game's records are keyed by and the core state names: part kinds and
// planets, challenge level states, trophy tasks and the pilot's equipment slots. Their owners give
// them their usual names (`CoreDataShop::PartType`, `Level::LevelName`,
// `ChallengeData::ChallengeStatus`, `CoreDataShop::TrophyTask`, ...); they are kept apart in this
// small header so that the core state and the profile store need neither the shop catalogue, the
// levels nor the challenges.
namespace DH {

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

// Level ids. A planet's id is its LevelName value, and stored records are keyed by it.
enum class LevelName : int {
  None = 0,
  Polygon = 1000,
  SpecialEvent = 9000,
  Tournament = 8000,
  Earth = 1,
  Mars = 2,
  PSO318 = 3,
  Charon = 4,
  Cyber931 = 5,
  Mercury = 6,
  Pandora = 7,
  Venus = 8,
  Moon = 9,
  Uranus = 10,
  Neptune = 11,
  Polaris = 12,
  Steamcraft = 13,
  Enceladus = 15,
  Comet = 16,
  HalloweenPlanet = 17,
  XmasPlanet = 18,
  Tutorial = 19,
};

// The seasonal event an item belongs to (`CoreDataShop::GameSpecialEvents`); the configuration
// names it for parts and equipment.
enum class GameSpecialEvents : int {
  Locked = -1, None = 0, Halloween2014 = 1, Halloween2015 = 2, Halloween2016 = 3, Xmas2014 = 4, Xmas2015 = 5,
  Xmas2016 = 6,
};

// The state of a challenge or event level, stored as an integer per level.
enum class ChallengeStatus : int { LOCKED = 0, UNLOCKED = 1, COMPLETED = 2 };

// Trophy task ids; stored and exchanged as integers.
enum class TrophyTask : int {
  none = 0,
  COMPLETE_MERCURY_PLANET = 1,
  COMPLETE_5TASK_IN_SOMETIR = 2,
  SET_SPEED_50_SOMEPLANET = 3,
  SET_M_350_TITAN = 4,
  COMPLETE_EARTH_ON_3_DEF_WHEEL = 5,
  COMPLETE_TIER_5 = 6,
  COMPLETE_CHARON_WITHOUT_TURBINE = 7,
  SET_M_600_TITAN = 8,
  COMPLETE_CYBER_PLANET_NOT_BROKEN = 9,
  COMPLETE_NEPTUNE_WITHOUT_WHEELS = 10,
  COMPLETE_TIER_6 = 11,
  COMPLETE_MARS_WITH_1_ENERGY = 12,
  MAKE_FLIP = 13,
  COMPLETE_TIER_3 = 14,
  COMPLETE_EARTH_WITH_1400_MONEY = 15,
  COMPLETE_TIER_1 = 16,
  COMPLETE_VENUS_WITH_4_ROLL = 17,
  BUY_2_EXHAUST_UP_TO_MAX_LVL = 18,
  COMPLETE_CYBER_WITHOUT_CHECKPOINT = 19,
  COMPLETE_TIER_9 = 20,
};

// The pilot's equipment slots; stored as integers.
enum class EquipmentPackType : int { helmet = 0, top_part = 1, bottom_part = 2, cockpit = 3 };

// The sprite slots of the pilot figure that an equipment item dresses.
enum class EquipmentElementType : int {
  hero_head = 0, hero_neck = 1, hero_arm = 2, hero_backarm = 3, hero_foot = 4, hero_backfoot = 5,
  hero_forearm = 6, hero_backforearm = 7, hero_leg = 8, hero_backleg = 9, hero_belly = 10, hero_ass = 11,
  hero_torso = 12, hero_cockpit = 13, hero_top = 14, hero_bottom = 15
};

}  // namespace DH
