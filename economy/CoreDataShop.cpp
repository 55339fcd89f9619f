/*
 * Holds the shop's catalogue logic: the built-in purchase entries, the seasonal events, the name
 * lookups, prices and experience, and the player's equipment. State lives in two context structs,
 * Tuning for catalogue data and Live for events and the player's equipment, which the accessors at
 * the end hand out by reference. A reward configuration enters through UpdatePurchases, which
 * changes entries in the purchase table and then raises PurchasesWasUpdated. Price queries combine
 * the part records with the owned counts read through CatalogueHooks, then apply event locks and
 * discounts. Buying or wearing equipment changes the Live state, raises an event and then saves.
 */
#include "economy/CoreDataShop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/config/ConfigDataPacket.h"
#include "core/config/LevelConfigurations.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "economy/CatalogueHooks.h"
#include "core/state/PartTypes.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "economy/loot/SpecialLoot.h"
#include "economy/events/XmasEventDay.h"
#include "economy/offers/OfferWindows.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

using PT = CoreDataShop::PartType;
using P = CoreDataShop::PurchaseType;
using C = CurrencyType;

// ---- the shop entries ----------------------------------------------------------------------------
CoreDataShop::PurchaseTable CoreDataShop::BuiltInPurchases() {
  PurchaseTable table;
  // Files the entry under its own PurchaseType, so key and record cannot disagree, and a second
  // entry of the same type would replace the first. std::move(entry) is only a cast here: the
  // pointer is emptied by the assignment, after the key has been read from it.
  auto put = [&](std::shared_ptr<PurchaseInfo> entry, std::string productId) {
    entry->ProductID = std::move(productId);
    table[entry->PurchaseType] = std::move(entry);
  };
  const CurrencyItem noCoins(0, C::COINS);
  put(std::make_shared<VideoAdInfo>(P::WATCH_VIDEO_CRYSTAL, CurrencyItem(1, C::CRYSTALS)), "watch_video_crystal");
  // The starter-pack entries keep their once-only flag under their product until the
  // configuration names the products.
  put(std::make_shared<PackPurchaseInfo>(P::STARTER_PACK), "starter_pack");
  put(std::make_shared<PackPurchaseInfo>(P::STARTER_PACK_UP), "starter_pack_up");
  put(std::make_shared<PackPurchaseInfo>(P::STARTER_PACK_2), "starter_pack_2");
  put(std::make_shared<PackPurchaseInfo>(P::STARTER_PACK_2_UP), "starter_pack_2_up");
  put(std::make_shared<PackPurchaseInfo>(P::CARBONPACK1), "carbonpack1");
  put(std::make_shared<PackPurchaseInfo>(P::CARBONPACK2), "carbonpack2");
  put(std::make_shared<PackPurchaseInfo>(P::CARBONPACK3), "carbonpack3");
  put(std::make_shared<PackPurchaseInfo>(P::CARBONPACK4), "carbonpack4");
  // Prices that other screens charge through the buy path.
  put(std::make_shared<PurchaseInfo>(P::BIGFOOT_PACK, "", "", "", CurrencyItem(1600, C::CRYSTALS), noCoins), "");
  put(std::make_shared<PurchaseInfo>(P::SPINSPACK1, "", "", "", CurrencyItem(8, C::CRYSTALS), noCoins), "");
  put(std::make_shared<PurchaseInfo>(P::LOTTERY_TICKET, "", "", "", CurrencyItem(80, C::CRYSTALS), noCoins), "");
  const CurrencyItem noCrystals(0, C::CRYSTALS);
  put(std::make_shared<CurrencyPurchaseInfo>(P::CRYSTAL_PACK, "icon_shop_crystals_pack", TextPresets::CRYSTAL_PACK_DESCRIPTION,
                                             CurrencyItem(80, C::CRYSTALS), noCrystals),
      "crystal_pack");
  put(std::make_shared<CurrencyPurchaseInfo>(P::CRYSTAL_SACK, "icon_shop_crystals_sack", TextPresets::CRYSTAL_SACK_DESCRIPTION,
                                             CurrencyItem(240, C::CRYSTALS), noCrystals),
      "crystal_sack");
  put(std::make_shared<CurrencyPurchaseInfo>(P::CRYSTAL_BAG, "icon_shop_crystals_bag", TextPresets::CRYSTAL_BAG_DESCRIPTION,
                                             CurrencyItem(560, C::CRYSTALS), noCrystals),
      "crystal_bag");
  put(std::make_shared<CurrencyPurchaseInfo>(P::CRYSTAL_TRUCK, "icon_shop_crystals_truck",
                                             TextPresets::CRYSTAL_TRUCK_DESCRIPTION, CurrencyItem(1600, C::CRYSTALS),
                                             noCrystals),
      "crystal_truck");
  put(std::make_shared<CurrencyPurchaseInfo>(P::CRYSTAL_MOUNTAIN, "icon_shop_crystals_mountain",
                                             TextPresets::CRYSTAL_MOUNTAIN_DESCRIPTION, CurrencyItem(4000, C::CRYSTALS),
                                             noCrystals),
      "crystal_mountain");
  // The Christmas tokens sold by the tokens offer, for real money.
  const CurrencyItem noTokens(0, C::TOKENS);
  put(std::make_shared<CurrencyPurchaseInfo>(P::STARTS1, "", "", CurrencyItem(XMAS2016_TOKENS_IAP_STARTS1, C::TOKENS),
                                             noTokens),
      "starts1");
  put(std::make_shared<CurrencyPurchaseInfo>(P::STARTS2, "", "", CurrencyItem(XMAS2016_TOKENS_IAP_STARTS2, C::TOKENS),
                                             noTokens),
      "starts2");
  // Both coin entries start at the same rate of 125 coins a crystal: 5000 / 40 and 25000 / 200.
  // When a convert_ratio arrives, UpdatePurchases recomputes the coins from the crystal cost, so
  // the cost is the fixed side of the exchange.
  put(std::make_shared<CurrenctyConvertInfo>(P::COINS_BAG, "icon_shop_sack", TextPresets::COINS_PACK_4_DESCRIPTION,
                                             CurrencyItem(5000, C::COINS), CurrencyItem(40, C::CRYSTALS)),
      "");
  put(std::make_shared<CurrenctyConvertInfo>(P::COINS_BOX, "icon_shop_truck", TextPresets::COINS_PACK_5_DESCRIPTION,
                                             CurrencyItem(25000, C::COINS), CurrencyItem(200, C::CRYSTALS)),
      "");
  return table;
}

namespace {
// The crystal entries, by the number of their offer-configuration key ("crystals1" ...).
constexpr P kCrystalEntries[] = {P::CRYSTAL_PACK, P::CRYSTAL_SACK, P::CRYSTAL_BAG, P::CRYSTAL_TRUCK, P::CRYSTAL_MOUNTAIN};

// Seconds are fixed at zero, so an end given as 23, 59 means 23:59:00 and not the last second of
// that day.
std::int64_t Ticks(int year, int month, int day, int hour, int minute) {
  return Engine::DateTime(year, month, day, hour, minute, 0).Ticks();
}
}  // namespace

// ---- the seasonal event records ------------------------------------------------------------------
CoreDataShop::Live::Live() { BuildSpecialEvents(*this); }

// Fills the object it is given instead of using the accessors below. It runs from Live's
// constructor, and the accessors would ask Ctx for the very Live that is still being built.
void CoreDataShop::BuildSpecialEvents(Live& live) {
  live.Halloween2016EventItem =
      std::make_shared<SpecialEventItem>(Halloween2016, 321, Ticks(2016, 10, 24, 0, 0), Ticks(2016, 10, 30, 23, 59));
  auto xmas = std::make_shared<SpecialEventItem>(Xmas2016, 99, Ticks(2016, 12, 12, 0, 0), Ticks(2016, 12, 28, 23, 59));
  auto loot = std::make_shared<DailySpecialLoot>("Xmas2016Loot", 10);
  // Each find adds one token. At the largest int the balance stays as it is, because adding one
  // more would overflow a signed integer.
  loot->LootFoundedAction = [] {
    Currency& tokens = CurrencyManager::GetCurrency(CurrencyType::TOKENS);
    tokens.SetBalance(tokens.GetBalance() == std::numeric_limits<int>::max() ? tokens.GetBalance()
                                                                              : tokens.GetBalance() + 1);
  };
  xmas->Loot = loot;
  // The event offer opens from the race's countdown button.
  xmas->OnSpecialEventTimerButtonClick = [](SpecialEventItem&) {
    // The splash controller or its event offer may not exist when the button is clicked; the click
    // then does nothing.
    SplashController* registry = SplashController::Instance();
    if (!registry || !registry->xmasEventOffer) return;
    registry->RegisterOpenedSplash(SplashController::SplashNames::XmasEventOffer);
    // From the race the offer only informs: the event's page is in the menu.
    if (auto* offer = dynamic_cast<XmasEventOffer*>(registry->xmasEventOffer.get())) offer->setShowOpenButton(false);
  };
  // While it runs, the event's mode keeps its day, its levels and its day timer.
  xmas->OnEventIsActive = [](SpecialEventItem&, bool) { XmasEventDayHook()(); };
  // Once it is over, the tokens left turn into coins.
  xmas->OnEventJustEnded = &XmasIsOverOffer::Xmas2016OnEventJustEnded;
  // Xmas2016EventItem, XmasEvent and the list entry share one object, so a change made through one
  // is seen through the others. Assigning a new pointer to one of them leaves the other two on the
  // old event. The Halloween event is not put in this list, which is the one GetSpecialEventByName
  // searches.
  live.Xmas2016EventItem = xmas;
  live.SpecialEvents = {xmas};
  live.XmasEvent = xmas;
}

// ---- names ---------------------------------------------------------------------------------------
namespace {

// Takes the table by reference to an array so that its length is deduced and a new row needs no
// count to be updated. The comparison is exact, including upper and lower case, and an unknown
// name gives an empty optional that the caller has to handle.
template <class E, std::size_t N>
std::optional<E> ByName(const std::pair<E, const char*> (&table)[N], const std::string& name) {
  for (const auto& [value, n] : table)
    if (name == n) return value;
  return std::nullopt;
}

using EP = CoreDataShop::EquipmentPackType;
const std::pair<EP, const char*> kPacks[] = {
    {EP::helmet, "helmet"}, {EP::top_part, "top_part"}, {EP::bottom_part, "bottom_part"}, {EP::cockpit, "cockpit"}};
using EE = CoreDataShop::EquipmentElementType;
const std::pair<EE, const char*> kElements[] = {
    {EE::hero_head, "hero_head"},       {EE::hero_neck, "hero_neck"},     {EE::hero_arm, "hero_arm"},
    {EE::hero_backarm, "hero_backarm"}, {EE::hero_foot, "hero_foot"},     {EE::hero_backfoot, "hero_backfoot"},
    {EE::hero_forearm, "hero_forearm"}, {EE::hero_backforearm, "hero_backforearm"},
    {EE::hero_leg, "hero_leg"},         {EE::hero_backleg, "hero_backleg"}, {EE::hero_belly, "hero_belly"},
    {EE::hero_ass, "hero_ass"},         {EE::hero_torso, "hero_torso"},   {EE::hero_cockpit, "hero_cockpit"},
    {EE::hero_top, "hero_top"},         {EE::hero_bottom, "hero_bottom"}};
using GE = CoreDataShop::GameSpecialEvents;
const std::pair<GE, const char*> kEvents[] = {
    {GE::Locked, "Locked"},           {GE::None, "None"},         {GE::Halloween2014, "Halloween2014"},
    {GE::Halloween2015, "Halloween2015"}, {GE::Halloween2016, "Halloween2016"}, {GE::Xmas2014, "Xmas2014"},
    {GE::Xmas2015, "Xmas2015"},       {GE::Xmas2016, "Xmas2016"}};
using PC = CoreDataShop::PartCategory;
const std::pair<PC, const char*> kCategories[] = {{PC::None, "None"},       {PC::Wheel, "Wheel"}, {PC::Box, "Box"},
                                                  {PC::Special, "Special"}, {PC::Energy, "Energy"}, {PC::Buff, "Buff"}};
}  // namespace

const std::vector<PT>& CoreDataShop::AllPartTypes() { return PartTypes::All(); }
std::string CoreDataShop::PartTypeName(PartType t) { return PartTypes::Name(t); }
bool CoreDataShop::TryPartType(int value, PartType& out) { return PartTypes::TryFrom(value, out); }
std::optional<PT> CoreDataShop::PartTypeByName(const std::string& name) { return PartTypes::ByName(name); }

// A value without a row in kPacks gives an empty string, which then shows up as a gap in the log
// line of ActivateEquipmentPack.
std::string CoreDataShop::EquipmentPackTypeName(EquipmentPackType t) {
  for (const auto& [v, n] : kPacks)
    if (v == t) return n;
  return "";
}
std::optional<EP> CoreDataShop::EquipmentPackTypeByName(const std::string& name) { return ByName(kPacks, name); }
std::optional<EE> CoreDataShop::EquipmentElementTypeByName(const std::string& name) { return ByName(kElements, name); }
std::optional<GE> CoreDataShop::GameSpecialEventsByName(const std::string& name) { return ByName(kEvents, name); }
std::optional<PC> CoreDataShop::PartCategoryByName(const std::string& name) { return ByName(kCategories, name); }

// ---- the records ---------------------------------------------------------------------------------
CoreDataShop::PartData::PartData(PT partType, std::vector<CurrencyItem> currencyPrices)
    : PartType(partType), CurrencyPrices(std::make_shared<std::vector<CurrencyItem>>(std::move(currencyPrices))) {
  // Must work on the member list: the constructor's parameter has already been moved from at this
  // point.
  ComputeFirstNotNullPrice();
}

CoreDataShop::PartData::PartData(PT partType, PartCategory category, std::vector<CurrencyItem> currencyPrices,
                                 std::vector<CurrencyItem> upgradeCurrencyPrices, int gameVersion)
    : PartType(partType),
      Category(category),
      CurrencyPrices(std::make_shared<std::vector<CurrencyItem>>(std::move(currencyPrices))),
      UpgradeCurrencyPrices(std::make_shared<std::vector<CurrencyItem>>(std::move(upgradeCurrencyPrices))),
      InVersion(gameVersion) {
  ComputeFirstNotNullPrice();
}

// Builds a part whose copies all cost 0 coins. A negative count is taken as 0, since converting it
// to size_t would ask for an enormous list. No first non-zero price is looked for, because a list
// of zeros has none.
CoreDataShop::PartData::PartData(PT type, PartCategory category, int countOfParts)
    : PartType(type),
      Category(category),
      CurrencyPrices(std::make_shared<std::vector<CurrencyItem>>(static_cast<size_t>(countOfParts < 0 ? 0 : countOfParts),
                                                                 CurrencyItem(0, CurrencyType::COINS))) {}

// Copies the first price that is not zero: for prices 0, 0, 500, 800 it keeps 500. When all are
// zero, FirstNotNullCurrencyPrice keeps its earlier value. Being a copy, it does not follow later
// changes to the list until this runs again.
void CoreDataShop::PartData::ComputeFirstNotNullPrice() {
  if (!CurrencyPrices) return;
  for (const CurrencyItem& price : *CurrencyPrices)
    if (price.Money != 0) {
      FirstNotNullCurrencyPrice = price;
      return;
    }
}

namespace {
// Turns one price of a list into experience. The index is an owned count or a level supplied by
// the caller, so a missing list and an index outside it are ordinary cases worth 0. A price in a
// currency other than crystals or coins also leaves xp at 0.
int ExperienceOfPrice(const std::shared_ptr<std::vector<CurrencyItem>>& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
  const CurrencyItem& price = (*list)[static_cast<size_t>(index)];
  float xp = 0;
  if (price.CurrencyType == CurrencyType::CRYSTALS) {
    // Crystals are first turned into their worth in coins, so both currencies go through the same
    // coefficient. The amount is widened before the multiplication because a large price times the
    // rate may not fit an int.
    const long long coins = static_cast<long long>(price.Money) * CoreData::COINS_TO_CRYSTAL_COEF();
    xp = CoreData::COINS_XP_COEF() * static_cast<float>(coins);
  } else if (price.CurrencyType == CurrencyType::COINS) {
    xp = CoreData::COINS_XP_COEF() * static_cast<float>(price.Money);
  }
  // Converting a float outside the int range is undefined, so the range is checked first;
  // 2147483520 is the largest float below 2^31. The test is written as a negation so that NaN,
  // which fails every comparison, is caught too. NaN and large negative values give 0, large
  // positive ones the maximum.
  if (!(std::fabs(xp) < 2147483520.f)) return xp > 0 ? std::numeric_limits<int>::max() : 0;
  return static_cast<int>(xp);  // truncated toward zero
}
}  // namespace

// The number of copies already owned is the index of the next copy's price: with 2 owned, entry 2
// is the price of the third. Past the end of the list this gives 0, whereas GetCurrencyPriceOfPart
// goes on answering with the last price.
int CoreDataShop::PartData::GetExperienceByAddPart(int countOfPart) const {
  return ExperienceOfPrice(CurrencyPrices, countOfPart);
}
int CoreDataShop::PartData::GetExperienceByUpgradePart(int upgradeLevel) const {
  return ExperienceOfPrice(UpgradeCurrencyPrices, upgradeLevel);
}

// Differs from the parts' calculation in one way: only crystals are singled out for an extra
// factor, and a price in any other currency counts as if it were coins. The limits on the result
// are the same.
int DataItem::EquipmentData::GetExperienceByEquipment() const {
  float x = CoinsXpCoef * static_cast<float>(CurrencyPrice.Money);
  if (CurrencyPrice.CurrencyType == CurrencyType::CRYSTALS) x *= static_cast<float>(CRYSTALL_XP_COEFF);
  if (!(std::fabs(x) < 2147483520.f)) return x > 0 ? std::numeric_limits<int>::max() : 0;
  return static_cast<int>(x);
}

// ---- the offer configuration -----------------------------------------------------------------------
namespace {
// The general integer conversion of a JSON value: an integer, or a text of digits.
std::optional<int> ToInt(const nlohmann::ordered_json& v) {
  auto fits = [](long long x) { return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max(); };
  if (v.is_number_integer()) {
    // An unsigned value above the long long range would turn negative when read as long long: 2^64
    // - 1 would become -1 and pass as a valid int. Replacing it with the long long maximum makes
    // the fits check refuse it.
    const long long x = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(
                                                                                   std::numeric_limits<long long>::max())
                            ? std::numeric_limits<long long>::max()
                            : v.get<long long>();
    return fits(x) ? std::optional<int>(static_cast<int>(x)) : std::nullopt;
  }
  // A number written with a fraction is taken only when it is whole: 3.0 gives 3, while 2.5 gives
  // nothing instead of being rounded.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && fits(static_cast<long long>(d))) return static_cast<int>(d);
    return std::nullopt;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Refuses an empty text, a lone sign and more than ten digits. Ten are enough for each int,
    // and they keep std::stoll below from throwing for a value out of range. Leading zeros count
    // as digits too.
    if (i == s.size() || s.size() - i > 10) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
    // Ten digits may still exceed an int: "9999999999" is read correctly as a long long and then
    // refused by fits, while "-12" gives -12.
    const long long x = std::stoll(s);
    return fits(x) ? std::optional<int>(static_cast<int>(x)) : std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

// Recomputes an entry's amount from its configured base and the offer's bonus, never from the
// amount now shown. That makes repeated calls harmless: a base of 80 with a bonus of 20 gives 100
// each time, not 100 and then 120.
void CoreDataShop::ApplyGameCurrency(PurchaseType type) {
  auto entry = Purchases().find(type);
  if (entry == Purchases().end() || !entry->second) return;
  Tuning& t = Ctx<Tuning>();
  auto base = t.ConfiguredGameCurrency.find(type);
  // The first call for a type finds no base recorded and adopts the amount the entry holds at that
  // moment. It therefore has to happen before a bonus has been worked into the entry. The value is
  // copied, so inserting into the map does not affect it.
  const CurrencyItem configured = base != t.ConfiguredGameCurrency.end() ? base->second : entry->second->GameCurrency();
  if (base == t.ConfiguredGameCurrency.end()) t.ConfiguredGameCurrency[type] = configured;
  auto bonus = t.OfferBonus.find(type);
  if (bonus == t.OfferBonus.end()) {
    entry->second->SetGameCurrency(configured);
    return;
  }
  // Added as long long and then clamped, since the base and the bonus may each be a valid int
  // while their sum is not. The bonus is a plain number, and the result is set in crystals
  // whatever currency the base was in.
  const long long amount = static_cast<long long>(configured.Money) + bonus->second;
  entry->second->SetGameCurrency(CurrencyItem(
      static_cast<int>(std::clamp<long long>(amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
      CurrencyType::CRYSTALS));
}

// Changes the base and leaves the bonus alone: with a bonus of 20 in force, a new base of 100
// makes the entry 120. Writing to the entry directly would lose the new amount at the next
// ApplyGameCurrency. A type without an entry is ignored, and no base is recorded for it.
void CoreDataShop::SetConfiguredGameCurrency(PurchaseType type, const CurrencyItem& amount) {
  auto entry = Purchases().find(type);
  if (entry == Purchases().end() || !entry->second) return;
  Ctx<Tuning>().ConfiguredGameCurrency[type] = amount;
  ApplyGameCurrency(type);
}

// A plain json object keeps its keys sorted, so through this overload they are handled in
// alphabetical order. The ordered overload handles them in the order of the document.
bool CoreDataShop::UpdatePurchases(const nlohmann::json& iapRewardConfig) {
  return UpdatePurchases(nlohmann::ordered_json(iapRewardConfig));
}

bool CoreDataShop::UpdatePurchases(const nlohmann::ordered_json& iapRewardConfig) {
  if (!iapRewardConfig.is_object()) {
    Engine::Log::Error("DH CoreDataShop.UpdatePurchases : the reward record is not an object");
    return false;
  }
  Tuning& t = Ctx<Tuning>();
  for (const auto& [key, value] : iapRewardConfig.items()) {
    int entryIndex = -1;
    // The key only has to contain the name, so text around it is allowed. The lowest number found
    // wins, and it is one above the index: a key with "crystals3" gives index 2, the CRYSTAL_BAG
    // entry.
    for (int n = 0; n < 5 && entryIndex < 0; ++n)
      if (key.find("crystals" + std::to_string(n + 1)) != std::string::npos) entryIndex = n;
    const bool ratioKey = entryIndex < 0 && key.find("convert_ratio") != std::string::npos;
    // Keys that match neither pattern are skipped before their value is looked at, so unrelated
    // settings of any kind may stand in the same record.
    if (entryIndex < 0 && !ratioKey) continue;
    const std::optional<int> number = ToInt(value);
    if (!number) {
      Engine::Log::Error("DH CoreDataShop.UpdatePurchases : the value of " + key + " is no integer: " + value.dump());
      // Ends the whole update: keys handled before this one stay applied, later ones are not read,
      // and PurchasesWasUpdated is not raised.
      return false;
    }
    if (entryIndex >= 0) {
      // The reply's bonus stands on the entry's own amount: a later reply replaces it, a later
      // configuration keeps it.
      const P type = kCrystalEntries[entryIndex];
      ApplyGameCurrency(type);  // records the amount without a bonus first
      t.OfferBonus[type] = *number;
      ApplyGameCurrency(type);
      continue;
    }
    // A ratio of zero or less would sell crystals for nothing, so it is logged and passed over.
    // Unlike a value that is no integer, it does not stop the remaining keys.
    if (*number <= 0) {
      Engine::Log::Error("DH CoreDataShop.UpdatePurchases : convert_ratio " + std::to_string(*number) +
                         " buys no coins; the ratio in force stays");
      continue;
    }
    for (P type : {P::COINS_BAG, P::COINS_BOX}) {
      auto it = Purchases().find(type);
      // The cast gives null when the entry is of another kind or its pointer is empty, so only
      // real conversion entries are repriced.
      auto* convert = it == Purchases().end() ? nullptr : dynamic_cast<CurrenctyConvertInfo*>(it->second.get());
      if (!convert) continue;
      // Worked out from the cost and not from the current coins, so applying a ratio twice changes
      // nothing. At a ratio of 150, an entry costing 40 crystals gives 6000 coins and one costing
      // 200 gives 30000.
      const long long coins = static_cast<long long>(convert->Cost.Money) * *number;
      convert->SetGameCurrency(CurrencyItem(
          static_cast<int>(std::clamp<long long>(coins, 0, std::numeric_limits<int>::max())), CurrencyType::COINS));
    }
    CurrencyItem::COINS_PER_CRYSTAL() = *number;
  }
  // Raised once, after all keys, so that listeners see the finished table and not a half-updated
  // one. It is raised even when no key matched.
  PurchasesWasUpdated().Raise();
  return true;
}

// ---- queries -------------------------------------------------------------------------------------
const CoreDataShop::PartData* CoreDataShop::FindPart(PartType partType) {
  // Uses find and not operator[], which would insert an empty part for an unknown type. The
  // pointer leads into the map: inserting other parts does not disturb it, but erasing the part or
  // replacing the map does.
  auto it = AllParts().find(partType);
  return it == AllParts().end() ? nullptr : &it->second;
}

std::optional<CurrencyItem> CoreDataShop::GetCurrencyPriceOfPart(PartType partType, bool isFirstPrice) {
  if (!CatalogueHooks::HasInventoryEntry(partType)) {
    Engine::Log::Warning("DH CoreDataShop: Can't get price of part " + PartTypeName(partType) +
                         ". UserParts have not this key.");
    return std::nullopt;
  }
  const PartData* data = FindPart(partType);
  if (!data) {
    Engine::Log::Warning("DH CoreDataShop: Can't get price of part " + PartTypeName(partType) +
                         ". AllPartsInfo have not this key.");
    return std::nullopt;
  }
  if (!data->CurrencyPrices || data->CurrencyPrices->empty()) {
    Engine::Log::Error("Index was out of range of the price list of part " + PartTypeName(partType));
    return std::nullopt;
  }
  const auto& prices = *data->CurrencyPrices;
  if (isFirstPrice) return prices.front();
  // The owned count selects the next copy's price: with three prices, owning one reads the second.
  // Once all are owned the last price is returned, so a price alone does not mean that another
  // copy can be bought; IsLastPartPurchased tells that. The index relies on CountOfParts() not
  // exceeding the list's length.
  const int n = CatalogueHooks::CountOfPart(partType);
  if (n >= 0 && n < data->CountOfParts()) return prices[static_cast<size_t>(n)];
  return prices.back();
}

bool CoreDataShop::IsLastPartPurchased(PartType partType) {
  const PartData* data = FindPart(partType);
  // An unknown part answers false, so callers that need to know whether the part exists must ask
  // FindPart or IsLockedPart.
  if (!data) return false;
  return CatalogueHooks::CountOfPart(partType) >= data->CountOfParts();
}

// Items without an event are open. Those of Halloween2016 and Xmas2016 are open only while their
// event exists and is active. Every other value, Locked and the earlier years included, stays
// locked, and so would a newly added event until it gets a case here.
bool CoreDataShop::isItemLockedByEvent(GameSpecialEvents specialEvent) {
  switch (specialEvent) {
    case GameSpecialEvents::None:
      return false;
    case GameSpecialEvents::Halloween2016:
      return !(Halloween2016EventItem() && Halloween2016EventItem()->IsActive());
    case GameSpecialEvents::Xmas2016:
      return !(Xmas2016EventItem() && Xmas2016EventItem()->IsActive());
    default:
      return true;
  }
}

bool CoreDataShop::IsLockedPart(PartType partType) {
  const PartData* data = FindPart(partType);
  // A part missing from the catalogue counts as locked, which keeps callers from offering
  // something that has no record.
  return !data || isItemLockedByEvent(data->PartOfEvent);
}

bool CoreDataShop::IsLockedEquip(int equipmentID) {
  auto it = AllEquipComplect().find(equipmentID);
  return it == AllEquipComplect().end() || !it->second || isItemLockedByEvent(it->second->EquipmentOfEvent);
}

// Returns the price unchanged unless the active event targets plane categories, is of the 25
// percent type and includes this category. Callers pass the list price, as a price already reduced
// would be reduced again.
CurrencyItem CoreDataShop::changePriceIfSomeDiscountEventActive(const CurrencyItem& item,
                                                              PlaneGetEquipment::PlaneCategory category) {
  if (!GameEventsData::SomeGameEventIsActive()) return item;
  const std::shared_ptr<GameEvent> event = GameEventsData::ActiveGameEvent();
  if (!event || event->CurrentEventTarget() != GameEvent::EventTarget::PlaneCategory ||
      event->CurrentEventType() != GameEvent::EventType::Discount25 || !event->HasCategory(category))
    return item;
  // The discount is cut down to a whole number, so the remainder stays in the price: 99 loses 24
  // and costs 75, while 3 loses nothing.
  const double quarter = std::trunc(static_cast<double>(item.Money) * 0.25);
  return CurrencyItem(item.Money - static_cast<int>(quarter), item.CurrencyType);
}

// Counts kinds of part, not copies, whose next copy can be paid for. Each price is checked against
// the full balance by itself, so a count of 3 does not mean that all three can be bought together.
int CoreDataShop::GetMaxPurchasePartsOfType(PartCategory partCategory, PlaneGetEquipment::PlaneCategory category) {
  int count = 0;
  for (const auto& [type, record] : AllParts()) {
    if (IsLockedPart(type) || record.Category != partCategory) continue;
    std::optional<CurrencyItem> price = GetCurrencyPriceOfPart(type, false);
    // The second test is needed although a price was found, because a fully owned part still
    // reports its last price.
    if (!price || IsLastPartPurchased(type)) continue;
    const CurrencyItem p = changePriceIfSomeDiscountEventActive(*price, category);
    if (record.SubWin != PartData::SUB_WIN_NULL || p.Money < 0) continue;
    if (CurrencyManager::CanBuyItem(p)) ++count;
  }
  return count;
}

int CoreDataShop::GetMaxPurchaseEquipmentOfType(EquipmentPackType packType, PlaneGetEquipment::PlaneCategory category) {
  int count = 0;
  for (const auto& [id, item] : AllEquipComplect()) {
    if (!item || IsLockedEquip(id) || item->PackType != packType) continue;
    const CurrencyItem p = changePriceIfSomeDiscountEventActive(item->CurrencyPrice, category);
    if (EquipmentWasPurchased(id) || item->SubWin != PartData::SUB_WIN_NULL) continue;
    // As with the parts, each item is checked by itself against the balance, after the discount,
    // and a negative price is never counted.
    if (p.Money >= 0 && CurrencyManager::CanBuyItem(p)) ++count;
  }
  return count;
}

float CoreDataShop::GetPartPropertyValue(PartType partType, PartPropertyInfo::PartPropertyInfoType propertyType) {
  const PartData* data = FindPart(partType);
  if (!data || !data->AllPartsPropertiesInfo) return 0;
  const PartPropertyInfo* last = nullptr;
  for (const auto& info : *data->AllPartsPropertiesInfo)
    if (info.PartType == propertyType) last = &info;
  if (!last) return 0;
  // The level starts at 1, where the part has its plain StartValue. With a StartValue of 10 and an
  // UpgradeValue of 2, level 3 gives 10 + 2 * 2 = 14.
  return last->StartValue + last->UpgradeValue * static_cast<float>(CatalogueHooks::PartLevel(partType) - 1);
}

float CoreDataShop::GetPartMass(PartType partType) {
  return GetPartPropertyValue(partType, PartPropertyInfo::PartPropertyInfoType::Mass);
}

int CoreDataShop::GetBonusForSkulFrame(float distance) {
  const float steps = std::nearbyint(distance / static_cast<float>(BOX_SKUL_DISTANCE));  // halves to even
  const double coins = static_cast<double>(steps) * BOX_SKUL_BONUS;
  // The limits are checked in double, which holds both int bounds exactly, before the conversion.
  // The negated test also catches NaN, which gives 0.
  if (!(coins < 2147483647.0)) return std::isnan(coins) ? 0 : std::numeric_limits<int>::max();
  if (coins <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(coins);
}

bool CoreDataShop::PurchaseEquipment(int equipmentID) {
  auto it = AllEquipComplect().find(equipmentID);
  if (it == AllEquipComplect().end() || !it->second) {
    Engine::Log::Warning("Incorrect equipmentID: " + std::to_string(equipmentID));
    return false;
  }
  // An item already owned brings no second experience and no event, yet the call still saves and
  // returns true. The id enters the list before the event is raised, so a listener asking
  // EquipmentWasPurchased gets true. This method takes no money itself; the price is the caller's
  // concern.
  if (!EquipmentWasPurchased(equipmentID)) {
    ListPurchasedEquipmentId().push_back(equipmentID);
    CatalogueHooks::AddExperience(it->second->GetExperienceByEquipment(), std::to_string(equipmentID));
    NewEquipmentWasPurchased().Raise(equipmentID);
  }
  CoreDataSaver::SavePurchasedEquipment();
  return true;
}

void CoreDataShop::ActivateEquipmentPack(EquipmentPackType type, int equipmentID) {
  if (!EquipmentWasPurchased(equipmentID)) return;
  // Only a slot already present in the map is changed; a missing one is reported and not created.
  // The event and the save follow in both cases.
  auto slot = ActiveEquipmentPack().find(type);
  if (slot != ActiveEquipmentPack().end())
    slot->second = equipmentID;
  else
    Engine::Log::Warning("DH CoreDataShop: new equipment " + EquipmentPackTypeName(type) + " " +
                         std::to_string(equipmentID) + " not active.");
  NewEquipmentIsActive().Raise(type, equipmentID);
  CoreDataSaver::SaveUseEquipment();
}

bool CoreDataShop::EquipmentWasPurchased(int equipmentID) {
  const auto& owned = ListPurchasedEquipmentId();
  return std::find(owned.begin(), owned.end(), equipmentID) != owned.end();
}

bool CoreDataShop::AllEquipmentWasPurchased(const std::vector<int>& ids) {
  // An empty list gives true, as std::all_of does for an empty range.
  return std::all_of(ids.begin(), ids.end(), [](int id) { return EquipmentWasPurchased(id); });
}

int CoreDataShop::GetCountOfCocpits() {
  int n = 0;
  // Goes through the catalogue and not the owned list, so an owned id that the catalogue no longer
  // has is not counted, and an id listed twice counts once.
  for (const auto& [id, item] : AllEquipComplect())
    if (item && item->PackType == EquipmentPackType::cockpit && EquipmentWasPurchased(id)) ++n;
  return n;
}

int CoreDataShop::GetCountOfClothes() {
  int n = 0;
  for (const auto& [id, item] : AllEquipComplect())
    if (item && item->PackType != EquipmentPackType::cockpit && EquipmentWasPurchased(id)) ++n;
  return n;
}

CurrencyItem CoreDataShop::GetGameCurrencyByPurchaseType(PurchaseType type) {
  auto it = Purchases().find(type);
  // An unknown type gives 0 coins, which a caller cannot tell from an entry that really grants
  // nothing. For a known one the amount already includes any offer bonus.
  if (it == Purchases().end() || !it->second) return CurrencyItem(0, CurrencyType::COINS);
  return it->second->GameCurrency();
}

void CoreDataShop::provideTokens(int delta) { CurrencyManager::GetCurrency(CurrencyType::TOKENS).AddMoney(delta); }

void CoreDataShop::provideTickets(int delta) { CurrencyManager::GetCurrency(CurrencyType::TICKET).AddMoney(delta); }

// The trophies are the progression's: it answers both at start.
void CoreDataShop::TrophyProvide(int trophyID) { CatalogueHooks::ProvideTrophy(trophyID); }

std::shared_ptr<TrophyData> CoreDataShop::GetTrophyDataGyTask(TrophyTask task) {
  return CatalogueHooks::TrophyByTask(static_cast<int>(task));
}

std::shared_ptr<SpecialEventItem> CoreDataShop::GetSpecialEventByName(const std::string& name) {
  for (const auto& item : SpecialEvents())
    if (item && item->EventName == name) return item;
  return nullptr;
}

bool CoreDataShop::HasFreeTokens() {
  return DH2Utill::GetBool("Xmas2016_HasFreeTokens", 0, Ctx<Cache>().hasFreeTokensCache);
}

void CoreDataShop::setHasFreeTokens(bool value) {
  // Keeps the cache in step with the stored flag: the result goes into the same field that
  // HasFreeTokens passes to GetBool. Both methods have to use the same key.
  Ctx<Cache>().hasFreeTokensCache = DH2Utill::SetBool("Xmas2016_HasFreeTokens", value);
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

// Each accessor returns a reference into the context's struct, so assigning to the result of a
// call changes the shared state itself. Take a copy when a value must outlast a later change.
auto CoreDataShop::CountOfCoinsPerTime() -> int& { return DH::Ctx<Tuning>().CountOfCoinsPerTime; }
auto CoreDataShop::CountOfCoinsForFlip() -> int& { return DH::Ctx<Tuning>().CountOfCoinsForFlip; }
auto CoreDataShop::AllLevelsInfo() -> std::map<Level::LevelName, std::shared_ptr<LevelInfo>>& { return DH::Ctx<Tuning>().AllLevelsInfo; }
auto CoreDataShop::LootCoins() -> std::map<BaseLootType, int>& { return DH::Ctx<Tuning>().LootCoins; }
auto CoreDataShop::CoinsInDropBox() -> int& { return DH::Ctx<Tuning>().CoinsInDropBox; }
auto CoreDataShop::AdWatchesForSpins() -> int& { return DH::Ctx<Tuning>().AdWatchesForSpins; }
auto CoreDataShop::COINS_FOR_HLOOT() -> int& { return DH::Ctx<Tuning>().COINS_FOR_HLOOT; }
auto CoreDataShop::LOTTERY_TICKET_COUNT() -> int& { return DH::Ctx<Tuning>().LOTTERY_TICKET_COUNT; }
auto CoreDataShop::IapCarbonpackOptions() -> int& { return DH::Ctx<Tuning>().IapCarbonpackOptions; }
auto CoreDataShop::MostPopularCointPack() -> PurchaseType& { return DH::Ctx<Tuning>().MostPopularCointPack; }
auto CoreDataShop::PurchasesWasUpdated() -> Engine::Event<>& { return DH::Ctx<Live>().PurchasesWasUpdated; }
// The purchase entries sit in Tuning together with the configured amounts and bonuses that
// ApplyGameCurrency combines. They have to stay together, or a base could be applied to another
// context's entries.
auto CoreDataShop::Purchases() -> PurchaseTable& { return DH::Ctx<Tuning>().Purchases; }
auto CoreDataShop::AllEquipComplect() -> std::map<int, std::shared_ptr<DataItem::EquipmentData>>& { return DH::Ctx<Tuning>().AllEquipComplect; }
auto CoreDataShop::ActiveEquipmentPack() -> std::map<EquipmentPackType, int>& { return DH::Ctx<Live>().ActiveEquipmentPack; }
// What the player owns and wears is in Live, while the equipment it refers to by id is in Tuning,
// so an id found here may have no record there.
auto CoreDataShop::ListPurchasedEquipmentId() -> std::vector<int>& { return DH::Ctx<Live>().ListPurchasedEquipmentId; }
auto CoreDataShop::NewEquipmentIsActive() -> Engine::Event<EquipmentPackType, int>& { return DH::Ctx<Live>().NewEquipmentIsActive; }
auto CoreDataShop::NewEquipmentWasPurchased() -> Engine::Event<int>& { return DH::Ctx<Live>().NewEquipmentWasPurchased; }
auto CoreDataShop::HalloweenEquipment() -> std::vector<int>& { return DH::Ctx<Tuning>().HalloweenEquipment; }
auto CoreDataShop::EquipmentsForStarterPack() -> std::vector<int>& { return DH::Ctx<Tuning>().EquipmentsForStarterPack; }
auto CoreDataShop::EquipmentsForCarbonPack() -> std::vector<int>& { return DH::Ctx<Tuning>().EquipmentsForCarbonPack; }
auto CoreDataShop::AllParts() -> std::map<PartType, PartData>& { return DH::Ctx<Tuning>().AllParts; }
auto CoreDataShop::PartsForStarterPack() -> std::vector<PartType>& { return DH::Ctx<Tuning>().PartsForStarterPack; }
auto CoreDataShop::PartsForCarbonPack() -> std::vector<PartType>& { return DH::Ctx<Tuning>().PartsForCarbonPack; }
auto CoreDataShop::Halloween2016EventItem() -> std::shared_ptr<SpecialEventItem>& { return DH::Ctx<Live>().Halloween2016EventItem; }
auto CoreDataShop::Xmas2016EventItem() -> std::shared_ptr<SpecialEventItem>& { return DH::Ctx<Live>().Xmas2016EventItem; }
auto CoreDataShop::SpecialEvents() -> std::vector<std::shared_ptr<SpecialEventItem>>& { return DH::Ctx<Live>().SpecialEvents; }
auto CoreDataShop::XmasEvent() -> std::shared_ptr<SpecialEventItem>& { return DH::Ctx<Live>().XmasEvent; }
auto CoreDataShop::AllTrophies() -> std::map<int, std::shared_ptr<TrophyData>>& { return DH::Ctx<Live>().AllTrophies; }
auto CoreDataShop::AllTrophyTask() -> std::map<TrophyTask, std::shared_ptr<BaseTrophyTask>>& { return DH::Ctx<Live>().AllTrophyTask; }
auto CoreDataShop::LevelConfig() -> std::shared_ptr<LevelConfigurations>& { return DH::Ctx<Live>().LevelConfig; }

}  // namespace DH
