/*
 * Turns a configuration text into a typed packet and checks that its sections can be applied.
 * `Parse` walks the document: `section` starts a path, `field` picks a key, and the `read`
 * overloads convert the value, calling `field` again for nested records. A value of the wrong kind
 * throws `ConfigError` with its path and ends the whole parse, while an absent one keeps its
 * default. `Check` is a separate step that `Parse` does not run: it collects at most one reason
 * per section, and `Validate` throws the first of them.
 */
#include "core/config/ConfigDataPacket.h"

#include "core/state/PartTypes.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/config/ConfigSections.h"

namespace DH {

using json = nlohmann::json;

// --- enumeration names ------------------------------------------------------------------------
namespace {

// One row serves both directions, name to member and value to member, so the two lookups cannot
// disagree about a member.
template <class E>
struct Named {
  E value;
  const char* name;
};

// The text is the member's own spelling, so renaming an enumerator also changes the name that the
// configuration has to use for it.
#define DH_NAMED(E, m) Named<E>{E::m, #m}

const Named<CurrencyType> kCurrencies[] = {
    DH_NAMED(CurrencyType, COINS), DH_NAMED(CurrencyType, TOKENS), DH_NAMED(CurrencyType, CRYSTALS),
    DH_NAMED(CurrencyType, CANDY), DH_NAMED(CurrencyType, TICKET)};

using GSE = GameSpecialEvents;
const Named<GSE> kEvents[] = {DH_NAMED(GSE, Locked),        DH_NAMED(GSE, None),     DH_NAMED(GSE, Halloween2014),
                              DH_NAMED(GSE, Halloween2015), DH_NAMED(GSE, Halloween2016), DH_NAMED(GSE, Xmas2014),
                              DH_NAMED(GSE, Xmas2015),      DH_NAMED(GSE, Xmas2016)};

using LN = Level::LevelName;
// A level left out of this table is refused by name and by number alike, so a new member needs its
// row here before a configuration can mention it.
const Named<LN> kLevels[] = {
    DH_NAMED(LN, None),       DH_NAMED(LN, Polygon),  DH_NAMED(LN, SpecialEvent), DH_NAMED(LN, Tournament),
    DH_NAMED(LN, Earth),      DH_NAMED(LN, Mars),     DH_NAMED(LN, PSO318),       DH_NAMED(LN, Charon),
    DH_NAMED(LN, Cyber931),   DH_NAMED(LN, Mercury),  DH_NAMED(LN, Pandora),      DH_NAMED(LN, Venus),
    DH_NAMED(LN, Moon),       DH_NAMED(LN, Uranus),   DH_NAMED(LN, Neptune),      DH_NAMED(LN, Polaris),
    DH_NAMED(LN, Steamcraft), DH_NAMED(LN, Enceladus), DH_NAMED(LN, Comet),       DH_NAMED(LN, HalloweenPlanet),
    DH_NAMED(LN, XmasPlanet), DH_NAMED(LN, Tutorial)};

using PPT = PartPropertyInfo::PartPropertyInfoType;
const Named<PPT> kProperties[] = {DH_NAMED(PPT, Durability), DH_NAMED(PPT, Mass),       DH_NAMED(PPT, Consumption),
                                  DH_NAMED(PPT, Capacity),   DH_NAMED(PPT, Power),      DH_NAMED(PPT, Efficiency),
                                  DH_NAMED(PPT, Friction)};

using PC = ConfigDataPacket::PrizeCategory;
const Named<PC> kCategories[] = {DH_NAMED(PC, None), DH_NAMED(PC, part), DH_NAMED(PC, equip), DH_NAMED(PC, coins)};
using PR = ConfigDataPacket::PrizeRarities;
const Named<PR> kRarities[] = {DH_NAMED(PR, None), DH_NAMED(PR, common), DH_NAMED(PR, rare), DH_NAMED(PR, coins)};

#undef DH_NAMED

template <class E, std::size_t N>
std::optional<E> byName(const Named<E> (&table)[N], const std::string& name) {
  // The comparison is exact, including case: "COINS" is found and "coins" is not.
  for (const auto& n : table)
    if (name == n.name) return n.value;
  return std::nullopt;
}
template <class E, std::size_t N>
std::optional<E> byValue(const Named<E> (&table)[N], long long value) {
  // Compares as `long long`, so a number too large for the enumeration finds no row, where
  // narrowing it first could have turned it into a valid member.
  for (const auto& n : table)
    if (static_cast<long long>(n.value) == value) return n.value;
  return std::nullopt;
}

}  // namespace

namespace ConfigNames {
std::optional<CurrencyType> Currency(const std::string& name) { return byName(kCurrencies, name); }
std::optional<GameSpecialEvents> SpecialEvent(const std::string& name) { return byName(kEvents, name); }
std::optional<Level::LevelName> LevelName(const std::string& name) { return byName(kLevels, name); }
// The part kinds' names are the core state's one table.
std::optional<::DH::PartType> PartType(const std::string& name) { return PartTypes::ByName(name); }
const std::vector<::DH::PartType>& AllPartTypes() { return PartTypes::All(); }
std::string PartTypeName(::DH::PartType type) { return PartTypes::Name(type); }
bool TryPartType(int value, ::DH::PartType& out) { return PartTypes::TryFrom(value, out); }
std::optional<PartPropertyInfo::PartPropertyInfoType> PropertyType(const std::string& name) {
  return byName(kProperties, name);
}
// Lets the asset records test a property number against the same table that the configuration is
// read with.
bool IsPropertyType(int value) { return byValue(kProperties, value).has_value(); }
std::optional<ConfigDataPacket::PrizeCategory> PrizeCategory(const std::string& name) {
  return byName(kCategories, name);
}
std::optional<ConfigDataPacket::PrizeRarities> PrizeRarity(const std::string& name) { return byName(kRarities, name); }
}  // namespace ConfigNames

// --- typed reading ----------------------------------------------------------------------------
namespace {

// Where a value sits: its top-level section and its full path, for the error line.
struct At {
  // Only a reference, so the section's name must outlive each `At` made from it; `section` keeps
  // it in a local for that reason. The path is an own copy, which grows on the way down.
  const std::string& section;
  std::string path;
  At operator/(const char* key) const { return {section, path + "." + key}; }
  // Both operators return a longer copy and leave the parent as it is, so siblings can share it.
  // Starting from Parts, index 2 and then the key id give Parts[2].id.
  At operator[](std::size_t i) const { return {section, path + "[" + std::to_string(i) + "]"}; }
};

// Never returns, which is why the readers can use a value right after the check that calls this.
[[noreturn]] void fail(const At& at, const std::string& what) { throw ConfigError(at.section, at.path + ": " + what); }

const char* kindOf(const json& v) { return v.type_name(); }

// Accepts a whole number however it is written: 5 and 5.0 both give 5, while 5.5 and the text "5"
// give nothing.
std::optional<long long> integerOf(const json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<unsigned long long>();
      // The JSON library keeps non-negative integers as unsigned, so the upper half of that range
      // would turn negative in the cast.
      if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
      return static_cast<long long>(u);
    }
    return v.get<long long>();
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bound lies a little below the largest `long long`, about 9.22e18, so the cast is
    // defined. It also stops infinity, which equals its own truncation; a NaN fails the first
    // comparison.
    if (std::trunc(d) == d && std::abs(d) < 9.0e18) return static_cast<long long>(d);
  }
  return std::nullopt;
}

void read(const json& v, int& out, const At& at) {
  auto n = integerOf(v);
  if (!n) fail(at, std::string("expected an integer, found ") + kindOf(v));
  // A whole number can still be too large for the field: 3000000000 is above 2147483647 and is
  // refused, not wrapped round.
  if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) fail(at, "integer out of range");
  out = static_cast<int>(*n);
}
void read(const json& v, float& out, const At& at) {
  if (!v.is_number()) fail(at, std::string("expected a number, found ") + kindOf(v));
  double d = v.get<double>();
  // The range is checked while the number is still a `double`, because casting one beyond the
  // `float` range is undefined. 1e39 is refused; digits that a `float` cannot hold are rounded
  // without an error.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) fail(at, "number out of range");
  out = static_cast<float>(d);
}
void read(const json& v, bool& out, const At& at) {
  // The numbers 0 and 1 do not pass as false and true.
  if (!v.is_boolean()) fail(at, std::string("expected true or false, found ") + kindOf(v));
  out = v.get<bool>();
}
void read(const json& v, std::string& out, const At& at) {
  // A number is not converted: 12 without quotes is refused where a text is expected.
  if (!v.is_string()) fail(at, std::string("expected a text, found ") + kindOf(v));
  out = v.get<std::string>();
}

// An enumeration: a member's name, or a member's integer value.
template <class E, class ByName, class ByValue>
void readEnum(const json& v, E& out, const At& at, ByName byNameFn, ByValue byValueFn) {
  std::optional<E> e;
  // A text is looked up as a name only, so "2" in quotes is not the member with the value 2. A
  // number goes through `integerOf`, so 2.0 is.
  if (v.is_string()) {
    e = byNameFn(v.get<std::string>());
    if (!e) fail(at, "no member named \"" + v.get<std::string>() + "\"");
  } else if (auto n = integerOf(v)) {
    e = byValueFn(*n);
    if (!e) fail(at, "no member with the value " + std::to_string(*n));
  } else {
    fail(at, std::string("expected a member name, found ") + kindOf(v));
  }
  out = *e;
}
void read(const json& v, CurrencyType& out, const At& at) {
  readEnum(v, out, at, ConfigNames::Currency, [](long long n) { return byValue(kCurrencies, n); });
}
void read(const json& v, GameSpecialEvents& out, const At& at) {
  readEnum(v, out, at, ConfigNames::SpecialEvent, [](long long n) { return byValue(kEvents, n); });
}
void read(const json& v, Level::LevelName& out, const At& at) {
  readEnum(v, out, at, ConfigNames::LevelName, [](long long n) { return byValue(kLevels, n); });
}
void read(const json& v, PartType& out, const At& at) {
  readEnum(v, out, at, ConfigNames::PartType, [](long long n) -> std::optional<PartType> {
    PartType t;
    // Must come before the cast: 4294967297 would typically narrow to 1 and could pass for a real
    // part type.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    if (!ConfigNames::TryPartType(static_cast<int>(n), t)) return std::nullopt;
    return t;
  });
}
void read(const json& v, PPT& out, const At& at) {
  readEnum(v, out, at, ConfigNames::PropertyType, [](long long n) { return byValue(kProperties, n); });
}
void read(const json& v, PC& out, const At& at) {
  readEnum(v, out, at, ConfigNames::PrizeCategory, [](long long n) { return byValue(kCategories, n); });
}
void read(const json& v, PR& out, const At& at) {
  readEnum(v, out, at, ConfigNames::PrizeRarity, [](long long n) { return byValue(kRarities, n); });
}

void requireObject(const json& v, const At& at) {
  // The library's `find` reports nothing found on a value that is not an object, so without this
  // check a list or a number in a record's place would read as a record full of defaults.
  if (!v.is_object()) fail(at, std::string("expected an object, found ") + kindOf(v));
}

// A field of an object: absent or null leaves the default.
template <class T>
void field(const json& obj, const char* key, T& out, const At& at);

template <class T>
void read(const json& v, std::vector<T>& out, const At& at) {
  if (!v.is_array()) fail(at, std::string("expected a list, found ") + kindOf(v));
  // A list in the file replaces the field's default contents and is not appended to them.
  out.clear();
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Null entries are dropped, so [5, null, 7] gives two items. The error path still counts
    // positions in the file: a bad third entry is reported as [2].
    if (v[i].is_null()) continue;
    T item{};
    read(v[i], item, at[i]);
    out.push_back(std::move(item));
  }
}
// Reached only when the key is present with a value, because `field` and `section` return before
// it otherwise. The optional therefore stays unset for an absent key, which lets `Check` tell a
// missing price from a price of 0.
template <class T>
void read(const json& v, std::optional<T>& out, const At& at) {
  T value{};
  read(v, value, at);
  out = std::move(value);
}

using P = ConfigDataPacket;

// The pattern of all the record readers below: make sure of an object, then read field by field.
// The quoted keys are the names used in the file. A key that is not listed is ignored without an
// error, so a misspelled one simply leaves its field at the default.
void read(const json& v, P::CurrencyConfigItem& o, const At& at) {
  requireObject(v, at);
  field(v, "type", o.type, at);
  field(v, "count", o.count, at);
}
void read(const json& v, PartPropertyInfo& o, const At& at) {
  requireObject(v, at);
  field(v, "PartType", o.PartType, at);
  field(v, "StartValue", o.StartValue, at);
  field(v, "UpgradeValue", o.UpgradeValue, at);
}
void read(const json& v, P::PartConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "partType", o.partType, at);
  field(v, "id", o.id, at);
  field(v, "inShopPosition", o.inShopPosition, at);
  field(v, "partOfEvent", o.partOfEvent, at);
  // The price lists may be absent as far as reading goes; `Check` is what refuses a part without
  // them.
  field(v, "currencyPrices", o.currencyPrices, at);
  field(v, "upgradeCurrencyPrices", o.upgradeCurrencyPrices, at);
  field(v, "properties", o.properties, at);
}
void read(const json& v, P::EquipmentConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "equipmentName", o.equipmentName, at);
  field(v, "id", o.id, at);
  field(v, "inShopPosition", o.inShopPosition, at);
  field(v, "equipmentOfEvent", o.equipmentOfEvent, at);
  field(v, "currencyPrice", o.currencyPrice, at);
}
void read(const json& v, P::PlanetConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "levelName", o.levelName, at);
  field(v, "position", o.position, at);
  field(v, "gravity", o.gravity, at);
  // Both awards are read as optional and demanded later by `Check`, so a planet without one still
  // parses.
  field(v, "awardFirstComplete", o.awardFirstComplete, at);
  field(v, "awardOtherComplete", o.awardOtherComplete, at);
  field(v, "expCoeff", o.expCoeff, at);
  field(v, "userLevelUnlocked", o.userLevelUnlocked, at);
  field(v, "excludeParts", o.excludeParts, at);
}
void read(const json& v, P::LotteryPrizesConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "prizeCategory", o.prizeCategory, at);
  field(v, "count", o.count, at);
  field(v, "prizeRarity", o.prizeRarity, at);
}
void read(const json& v, P::LotteryPoolsConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "poolNumber", o.poolNumber, at);
  field(v, "prizes", o.prizes, at);
}
void read(const json& v, P::LotteryItemsConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "type", o.type, at);
  field(v, "id", o.id, at);
}
void read(const json& v, P::LotteryFakePrizeConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "prize_id", o.prize_id, at);
  field(v, "prob", o.prob, at);
}
void read(const json& v, P::LotteryConfigData& o, const At& at) {
  requireObject(v, at);
  // The pools hold prizes, which are records themselves, so a path can grow to
  // Lottery.pools[0].prizes[3].count.
  field(v, "pools", o.pools, at);
  field(v, "itemsCommon", o.itemsCommon, at);
  field(v, "itemsRare", o.itemsRare, at);
  field(v, "fakePrizeProb", o.fakePrizeProb, at);
}
void read(const json& v, P::ChallengeConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "tierNumber", o.tierNumber, at);
  field(v, "userLevelUnlocked", o.userLevelUnlocked, at);
  field(v, "reward", o.reward, at);
}
void read(const json& v, P::RouletteSectorConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "id", o.id, at);
  field(v, "prob", o.prob, at);
  field(v, "reward", o.reward, at);
}
void read(const json& v, P::RouletteConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "sectors", o.sectors, at);
  field(v, "spinHours", o.spinHours, at);
}
void read(const json& v, P::GarageSlotConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "id", o.id, at);
  field(v, "currencyPrice", o.currencyPrice, at);
}
void read(const json& v, P::AdvertisingConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "ad_before_starts", o.ad_before_starts, at);
  field(v, "ad_before_hours", o.ad_before_hours, at);
  field(v, "ad_timer", o.ad_timer, at);
  field(v, "ad_warmup", o.ad_warmup, at);
  field(v, "ad_net3_enabled", o.ad_net3_enabled, at);
  field(v, "ad_net3_interstitial_enabled", o.ad_net3_interstitial_enabled, at);
  field(v, "ad_net3_rewarded_enabled", o.ad_net3_rewarded_enabled, at);
  field(v, "ad_net1_enabled", o.ad_net1_enabled, at);
  field(v, "ad_net1_interstitial_enabled", o.ad_net1_interstitial_enabled, at);
  field(v, "ad_net1_rewarded_enabled", o.ad_net1_rewarded_enabled, at);
  field(v, "ad_net2_enabled", o.ad_net2_enabled, at);
  field(v, "ad_net2_interstitial_enabled", o.ad_net2_interstitial_enabled, at);
  field(v, "ad_net2_rewarded_enabled", o.ad_net2_rewarded_enabled, at);
  field(v, "ad_mediate_net1_ratio", o.ad_mediate_net1_ratio, at);
  field(v, "ad_mediate_net2_ratio", o.ad_mediate_net2_ratio, at);
  field(v, "ad_mediate_net3_ratio", o.ad_mediate_net3_ratio, at);
  field(v, "ad_offer_when", o.ad_offer_when, at);
}
void read(const json& v, P::IngameCoeffConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "game_airtime_bonus", o.game_airtime_bonus, at);
  field(v, "game_coins_for_video", o.game_coins_for_video, at);
  field(v, "game_coins_for_videoadd", o.game_coins_for_videoadd, at);
  field(v, "game_coins_for_videocap", o.game_coins_for_videocap, at);
  field(v, "game_coins_in_box", o.game_coins_in_box, at);
  field(v, "game_coins_starting_balance", o.game_coins_starting_balance, at);
  field(v, "game_refuel_coef", o.game_refuel_coef, at);
  field(v, "game_crystal_coins_coef", o.game_crystal_coins_coef, at);
  field(v, "game_runs_before_rateme_dialog", o.game_runs_before_rateme_dialog, at);
  field(v, "game_roulette_max_free_spins", o.game_roulette_max_free_spins, at);
  field(v, "game_coins_rewardvideo_coef", o.game_coins_rewardvideo_coef, at);
  field(v, "game_coins_xp_coef", o.game_coins_xp_coef, at);
  field(v, "game_challenge_xp_coef", o.game_challenge_xp_coef, at);
}
void read(const json& v, P::IngameParamConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "sync_enabled_android", o.sync_enabled_android, at);
  field(v, "tournament_enable_android", o.tournament_enable_android, at);
  field(v, "sync_enabled_ios", o.sync_enabled_ios, at);
  field(v, "tournament_enable_ios", o.tournament_enable_ios, at);
  field(v, "video_recording_enabled", o.video_recording_enabled, at);
  field(v, "noads_text_enabled", o.noads_text_enabled, at);
  field(v, "lottery_enabled", o.lottery_enabled, at);
}
void read(const json& v, P::DailyChallangeConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "dc_life_spawntime_seconds", o.dc_life_spawntime_seconds, at);
  field(v, "dc_maxlives", o.dc_maxlives, at);
  field(v, "dc_life_price", o.dc_life_price, at);
  field(v, "dc_life_priceadd", o.dc_life_priceadd, at);
  field(v, "dc_reward", o.dc_reward, at);
  field(v, "dc_xp_coef", o.dc_xp_coef, at);
}
void read(const json& v, P::IAPConfigData& o, const At& at) {
  requireObject(v, at);
  // The five offers are separate optional fields, not a list, so `Check` has to name them one by
  // one.
  field(v, "crystals1", o.crystals1, at);
  field(v, "crystals2", o.crystals2, at);
  field(v, "crystals3", o.crystals3, at);
  field(v, "crystals4", o.crystals4, at);
  field(v, "crystals5", o.crystals5, at);
  field(v, "mostPopularIAP", o.mostPopularIAP, at);
}
void read(const json& v, P::ExperienceConfigData& o, const At& at) {
  requireObject(v, at);
  field(v, "experienceToLevel", o.experienceToLevel, at);
  field(v, "reward", o.reward, at);
}

// The record readers above call this, and it calls them back for nested records; that is why it is
// declared before them and defined after them. The key joins the path here, before the value is
// read, so a failure names the field and not just its record.
template <class T>
void field(const json& obj, const char* key, T& out, const At& at) {
  auto it = obj.find(key);
  // Null counts as absent: `out` keeps the value it was initialised with.
  if (it == obj.end() || it->is_null()) return;
  read(*it, out, at / key);
}

// A top-level section: its path starts with its own name.
template <class T>
void section(const json& obj, const char* key, T& out) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return;
  // A named local, because the `At` below and all those derived from it refer to this string until
  // the read has finished.
  const std::string name = key;
  read(*it, out, At{name, name});
}

// Nesting deeper than any record of the file is refused before the parser sees it.
bool nestingWithin(const std::string& text, int limit) {
  // A plain scan that counts open brackets and builds nothing. With a limit of 2, the text {"a":[[
  // fails at its third opening bracket. Whether the brackets match is left to the parser, so the
  // count may even go below zero here.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside a text are not nesting. An escaped character is skipped so that \" does not
    // end the text, while in \\" the second backslash is the escaped one and the quote does end
    // it.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

}  // namespace

// Nothing is returned for a text that is blank or holds just null; anything else gives a packet or
// throws `ConfigError`. An empty object is a valid packet with its defaults.
std::optional<ConfigDataPacket> ConfigDataPacket::Parse(const std::string& text) {
  std::string_view body(text);
  // Removes a UTF-8 byte order mark, which would otherwise count as content and make a blank file
  // look filled.
  if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  const auto first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // Done before parsing, so a text that is too deep is refused without a document being built from
  // it.
  if (!nestingWithin(text, MAX_JSON_DEPTH)) throw ConfigError("", "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
  json doc;
  try {
    doc = json::parse(body.begin(), body.end());
  } catch (const json::exception& e) {
    // The parser's own exception is turned into `ConfigError`, so callers have one type to catch.
    // The section is left empty because no section has been reached yet.
    throw ConfigError("", std::string("not a JSON text: ") + e.what());
  }
  if (doc.is_null()) return std::nullopt;
  if (!doc.is_object()) throw ConfigError("", std::string("expected an object, found ") + doc.type_name());

  ConfigDataPacket p;
  // The order decides which error is reported when several sections are malformed, since the first
  // one throws. An absent section keeps its default, and top-level keys not named here are
  // ignored.
  section(doc, "hash", p.hash);
  section(doc, "Parts", p.Parts);
  section(doc, "Equipments", p.Equipments);
  section(doc, "Planets", p.Planets);
  section(doc, "Lottery", p.Lottery);
  section(doc, "Challenges", p.Challenges);
  section(doc, "Roulette", p.Roulette);
  section(doc, "Garage", p.Garage);
  section(doc, "Advertising", p.Advertising);
  section(doc, "IngameCoeff", p.IngameCoeff);
  section(doc, "IngameParam", p.IngameParam);
  // The key is matched exactly, so its spelling must stay the same as in the file.
  section(doc, "DailyChallange", p.DailyChallange);
  section(doc, "MoneyIAP", p.MoneyIAP);
  section(doc, "Experience", p.Experience);
  return p;
}

// --- checks ----------------------------------------------------------------------------------
namespace {

// The message starts with the failing path, or with the section's name when it is about the whole.
ConfigError refusal(const std::string& section, const std::string& what) {
  // `rfind` from position 0 tests for a prefix. In the section Parts, "Parts[2].currencyPrices is
  // missing" stays as it is, while in Experience a message such as "3 rows, ..." becomes
  // "Experience: 3 rows, ...".
  return ConfigError(section, what.rfind(section, 0) == 0 ? what : section + ": " + what);
}

// The first reason why a section cannot be applied whole, or none.
using Reason = std::optional<std::string>;

// Tells whether the item is present at all; an amount of 0 is not missing.
Reason missing(const std::optional<ConfigDataPacket::CurrencyConfigItem>& item, const std::string& what) {
  if (!item) return what + " is missing";
  return std::nullopt;
}

}  // namespace

// Does not throw for its own findings: it goes through all the sections below and lists the
// refused ones, so a caller can tell them from the rest. An empty result means that none was
// refused.
std::vector<ConfigError> ConfigDataPacket::Check() const {
  using S = ConfigSections::Section;
  std::vector<ConfigError> out;
  // The packet's own reason first; then the reason of the section's owner, who alone knows what
  // its tables need.
  auto add = [this, &out](S section, Reason why) {
    // The owner's check runs only when the packet found nothing itself, so it can rely on the
    // conditions tested below, and a section gets one reason at most.
    if (!why) why = ConfigSections::RunCheck(section, *this);
    if (why) out.push_back(refusal(ConfigSections::Name(section), *why));
  };

  // The lambda is called on the spot, so a `return` inside it ends this section's check and the
  // next section is still looked at. The same form is used for the sections that follow.
  add(S::Parts, [&]() -> Reason {
    for (std::size_t i = 0; i < Parts.size(); ++i) {
      const std::string at = "Parts[" + std::to_string(i) + "]";
      // Tests that the lists are present; an empty list passes here.
      if (!Parts[i].currencyPrices) return at + ".currencyPrices is missing";
      if (!Parts[i].upgradeCurrencyPrices) return at + ".upgradeCurrencyPrices is missing";
    }
    return std::nullopt;
  }());
  add(S::Equipments, [&]() -> Reason {
    // Stops at the first item without a price, so later ones show up only after that one is
    // corrected.
    for (std::size_t i = 0; i < Equipments.size(); ++i)
      if (auto r = missing(Equipments[i].currencyPrice, "Equipments[" + std::to_string(i) + "].currencyPrice")) return r;
    return std::nullopt;
  }());
  add(S::Planets, [&]() -> Reason {
    for (std::size_t i = 0; i < Planets.size(); ++i) {
      const std::string at = "Planets[" + std::to_string(i) + "]";
      if (auto r = missing(Planets[i].awardFirstComplete, at + ".awardFirstComplete")) return r;
      if (auto r = missing(Planets[i].awardOtherComplete, at + ".awardOtherComplete")) return r;
    }
    return std::nullopt;
  }());
  // The lottery checks its pools itself.
  add(S::Lottery, std::nullopt);
  add(S::Experience, [&]() -> Reason {
    // An absent table is accepted, whereas one that is present but too short is refused by the
    // next test.
    if (!Experience) return std::nullopt;
    if (static_cast<int>(Experience->size()) < MIN_EXPERIENCE_ROWS)
      return std::to_string(Experience->size()) + " rows, the experience table needs at least " +
             std::to_string(MIN_EXPERIENCE_ROWS);
    for (std::size_t i = 0; i < Experience->size(); ++i)
      if (auto r = missing((*Experience)[i].reward, "Experience[" + std::to_string(i) + "].reward")) return r;
    // Each level's step is more than the one before it (entry 0 is never needed): a step of 0
    // or less would pass levels for nothing, and a table out of order is a table typed wrong.
    for (std::size_t i = 1; i < Experience->size(); ++i) {
      const int step = (*Experience)[i].experienceToLevel;
      // Entry 1 is measured against 0, not against entry 0, so it must be at least 1. Steps of 0,
      // 100, 250 pass; 0, 100, 100 fail at entry 2, because an equal step is refused as well.
      const int before = i >= 2 ? (*Experience)[i - 1].experienceToLevel : 0;
      if (step <= before)
        return "Experience[" + std::to_string(i) + "].experienceToLevel " + std::to_string(step) +
               " is not above " + (i >= 2 ? "the step before it, " : "") + std::to_string(before) +
               "; the table must increase";
    }
    return std::nullopt;
  }());
  add(S::Garage, [&]() -> Reason {
    // A price is demanded for the slots with ids 1 to 3; a slot with another id may come without
    // one. The id counts, not the position in the list.
    for (std::size_t i = 0; i < Garage.size(); ++i)
      if (Garage[i].id >= 1 && Garage[i].id <= 3)
        if (auto r = missing(Garage[i].currencyPrice, "Garage[" + std::to_string(i) + "].currencyPrice")) return r;
    return std::nullopt;
  }());
  add(S::Roulette, [&]() -> Reason {
    // Sectors and spin hours are tested independently, and either may be absent. The sector test
    // sets a minimum, so more sectors pass.
    if (Roulette.sectors && static_cast<int>(Roulette.sectors->size()) < MIN_ROULETTE_SECTORS)
      return std::to_string(Roulette.sectors->size()) + " sectors, the roulette needs " +
             std::to_string(MIN_ROULETTE_SECTORS);
    // Hours count from 0, so midnight is 0 and 24 is refused. An empty list passes.
    if (Roulette.spinHours)
      for (int h : *Roulette.spinHours)
        if (h < 0 || h > 23) return "spin hour " + std::to_string(h) + " is outside 0 to 23";
    return std::nullopt;
  }());
  add(S::Challenges, [&]() -> Reason {
    if (!Challenges) return std::nullopt;
    // Unlike an absent section, an empty list is refused. The early return also means that the
    // tier range below always has at least 1 as its upper end.
    if (Challenges->empty()) return std::string("no tiers, the challenges need at least one");
    for (std::size_t i = 0; i < Challenges->size(); ++i) {
      // Tier numbers count from 1 up to the number of tiers: with three tiers, 0 and 4 are
      // refused. The entries need not be in order.
      const int t = (*Challenges)[i].tierNumber;
      if (t < 1 || t > static_cast<int>(Challenges->size()))
        return "tierNumber " + std::to_string(t) + " is outside 1 to " + std::to_string(Challenges->size());
      if (auto r = missing((*Challenges)[i].reward, "Challenges[" + std::to_string(i) + "].reward")) return r;
    }
    return std::nullopt;
  }());
  add(S::MoneyIAP, [&]() -> Reason {
    if (!MoneyIAP) return std::nullopt;
    const IAPConfigData& m = *MoneyIAP;
    // Pairs the offers with their names, to loop over them and name the one that is missing. The
    // pointers refer to the packet's own fields, so nothing is copied.
    const std::pair<const char*, const std::optional<CurrencyConfigItem>*> offers[] = {
        {"crystals1", &m.crystals1}, {"crystals2", &m.crystals2}, {"crystals3", &m.crystals3},
        {"crystals4", &m.crystals4}, {"crystals5", &m.crystals5}};
    for (const auto& [name, item] : offers)
      if (auto r = missing(*item, name)) return r;
    // The number picks one of the five offers, counted from 1, so a sixth offer would need this
    // range extended along with the list above. When absent it is not tested.
    if (m.mostPopularIAP && (*m.mostPopularIAP < 1 || *m.mostPopularIAP > 5))
      return "mostPopularIAP " + std::to_string(*m.mostPopularIAP) + " is outside 1 to 5";
    return std::nullopt;  // the shop checks its entries itself
  }());
  return out;
}

// The strict form of `Check`: throws the first refusal in the order in which the sections are
// checked, and the others are not reported. Use `Check` itself to see them all.
void ConfigDataPacket::Validate() const {
  auto refused = Check();
  if (!refused.empty()) throw refused.front();
}

}  // namespace DH
