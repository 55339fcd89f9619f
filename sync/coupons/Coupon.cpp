/*
 * Reads the server's answer to a coupon code, grants what it holds and remembers the code as
 * redeemed. AddData stores the status, content and message; Apply then checks the code against the
 * saved list, and for an enabled coupon with content it grants, calls the reaction, records the
 * code and saves, in that order. Entries is the filter between the reply and the game:
 * provideContent grants only what it returns, so range and existence checks belong there. The
 * saved list is kept in CodeLess order, which the binary searches depend on.
 */
#include "sync/coupons/Coupon.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/events/GameEventsData.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::DataItem {

namespace {

// The order of the stored list: letters compared without their case first, a lower-case letter
// before its capital on a tie, as a culture-independent text comparison orders codes.
bool CodeLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int la = std::tolower(static_cast<unsigned char>(a[i])), lb = std::tolower(static_cast<unsigned char>(b[i]));
    if (la != lb) return la < lb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Reached only when the codes match apart from case. The first differing letter decides, so
  // "gift" comes before "GIFT" and the two count as different codes; equal codes return false,
  // which sorting and binary search require.
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
  return false;
}

// A value read through its text form as a 32-bit integer; none when it does not parse.
std::optional<int> IntOf(const nlohmann::ordered_json& v) {
  std::string text;
  if (v.is_string())
    text = v.get<std::string>();
  else if (v.is_number_integer())
    text = v.dump();
  else
    return std::nullopt;
  int out = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  // The number has to fill the whole text and fit an int. 5 and "5" both give 5, while "5x", " 5",
  // "+5", 1.5 and 3000000000 give none.
  if (ec != std::errc() || p != end) return std::nullopt;
  return out;
}

const char* KindName(Coupon::CouponReward k) {
  switch (k) {
    case Coupon::CouponReward::coins: return "coins";
    case Coupon::CouponReward::part: return "part";
    case Coupon::CouponReward::spin: return "spin";
    case Coupon::CouponReward::partPack: return "partPack";
    case Coupon::CouponReward::equipment: return "equipment";
    default: return "none";
  }
}

std::optional<Coupon::CouponReward> KindByName(const std::string& key) {
  // Searches through KindName, so each name is written down once. A new kind has to be added to
  // this list as well as to the switch, or its key in a reply is ignored.
  for (auto k : {Coupon::CouponReward::none, Coupon::CouponReward::coins, Coupon::CouponReward::part,
                 Coupon::CouponReward::spin, Coupon::CouponReward::partPack, Coupon::CouponReward::equipment})
    if (key == KindName(k)) return k;
  return std::nullopt;
}

bool IsDefinedPart(int value) {
  if (value == 0) return false;
  // The number comes from the reply, and a cast to the enum checks nothing, so it has to be found
  // in the list of known parts. Zero is refused whatever the list holds.
  const auto& all = CoreDataShop::AllPartTypes();
  return std::find(all.begin(), all.end(), static_cast<CoreDataShop::PartType>(value)) != all.end();
}

}  // namespace

std::vector<std::string> Coupon::RedeemedCodes() {
  std::vector<std::string> codes =
      Engine::PrefsArray::TryGetStringArray(PrefsPresets::AllCoupons).value_or(std::vector<std::string>{});
  // A stored list in another order would make the binary searches miss codes, so it is sorted on
  // reading; the stored copy is not changed here.
  if (!std::is_sorted(codes.begin(), codes.end(), CodeLess)) std::sort(codes.begin(), codes.end(), CodeLess);
  return codes;
}

bool Coupon::WasRedeemed(const std::string& code) {
  const std::vector<std::string> codes = RedeemedCodes();
  return std::binary_search(codes.begin(), codes.end(), code, CodeLess);
}

bool Coupon::IsUsed() {
  // An object without a code counts as used, so Apply grants nothing for it.
  if (idCache.empty()) return true;
  if (!WasRedeemed(idCache)) return false;
  message = TextPresets::Get("Already_used_this_coupon");
  return true;
}

void Coupon::AddData(const std::string& reply) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // A reply of at most one character is treated as an empty object and so ends at the missing
  // status below.
  if (reply.size() > 1) {
    j = nlohmann::ordered_json::parse(reply, nullptr, false);
    if (!j.is_object()) {
      Engine::Log::Warning("Coupon.AddData : Json " + reply + " not converted!");
      return;
    }
  }
  auto status = j.find("status");
  if (status == j.end()) {
    Engine::Log::Warning("Coupon.AddData : Callback json not contains status key;");
    return;
  }
  // Status 0, as a number or as text, enables the coupon and any other integer disables it. A
  // status that does not parse leaves the earlier state, and reading goes on. The state is set
  // before the content is looked up, so a reply without a coupon key still changes it.
  if (std::optional<int> s = IntOf(*status))
    state = *s == 0 ? CouponState::Enable : CouponState::Disable;
  else
    Engine::Log::Warning("Coupon.AddData : Status: " + (status->is_string() ? status->get<std::string>() : status->dump()) +
                         " not converted");
  auto content = j.find("coupon");
  if (content == j.end()) {
    Engine::Log::Warning("Coupon.AddData : Callback json not contains coupon key;");
    return;
  }
  // Stored as it came, whatever its type; Apply, provideContent and Entries each check that it is
  // an object before using it.
  couponData = *content;
  if (auto m = j.find("message"); m != j.end()) message = m->is_string() ? m->get<std::string>() : m->dump();
}

std::vector<Coupon::Entry> Coupon::Entries(bool warn) const {
  std::vector<Entry> out;
  if (!couponData.is_object()) return out;
  auto refuse = [&](const std::string& key, const std::string& why) {
    if (warn) Engine::Log::Warning("Coupon.provideContent : " + idCache + " " + key + " " + why + "; not granted");
  };
  for (auto it = couponData.begin(); it != couponData.end(); ++it) {
    std::optional<CouponReward> kind = KindByName(it.key());
    // Keys that name no reward are passed over without a warning, while a known reward with a bad
    // value is refused with one when warn is set.
    if (!kind || *kind == CouponReward::none) continue;
    Entry e;
    e.kind = *kind;
    if (*kind == CouponReward::partPack) {
      e.pack = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
      // provideContent treats each pack other than StarterPack as the carbon pack, so a further
      // name let through here would grant the wrong content.
      if (e.pack != "StarterPack" && e.pack != "CarbonPack") {
        refuse(it.key(), "names no pack (" + e.pack + ")");
        continue;
      }
      out.push_back(std::move(e));
      continue;
    }
    std::optional<int> v = IntOf(it.value());
    if (!v) {
      refuse(it.key(), "is no whole number (" + it.value().dump() + ")");
      continue;
    }
    e.amount = *v;
    switch (*kind) {
      case CouponReward::coins:
        if (e.amount <= 0 || e.amount > kMaxCoins) {
          refuse(it.key(), "is out of range (" + std::to_string(e.amount) + ")");
          // Inside the switch, continue moves on to the next key of the reply, so one refused
          // reward does not hold back the others; break leads to the push_back below.
          continue;
        }
        break;
      case CouponReward::spin:
        if (e.amount <= 0 || e.amount > kMaxSpins) {
          refuse(it.key(), "is out of range (" + std::to_string(e.amount) + ")");
          continue;
        }
        break;
      case CouponReward::part:
        if (!IsDefinedPart(e.amount)) {
          refuse(it.key(), "names no part (" + std::to_string(e.amount) + ")");
          continue;
        }
        break;
      case CouponReward::equipment: {
        auto& all = CoreDataShop::AllEquipComplect();
        auto found = all.find(e.amount);
        // A known id whose entry is null is refused like an unknown one.
        if (found == all.end() || !found->second) {
          refuse(it.key(), "names no equipment (" + std::to_string(e.amount) + ")");
          continue;
        }
        break;
      }
      default:
        break;
    }
    out.push_back(std::move(e));
  }
  return out;
}

int Coupon::SpinsNow(int count) {
  if (GameEventsData::SomeGameEventIsActive()) {
    const std::shared_ptr<GameEvent> event = GameEventsData::ActiveGameEvent();
    // The doubling needs an active event that both targets the roulette and is of the double-count
    // type: 3 spins become 6 then, and stay 3 otherwise.
    if (event && event->CurrentEventTarget() == GameEvent::EventTarget::Roulette &&
        event->CurrentEventType() == GameEvent::EventType::DoubleCount)
      return count * 2;
  }
  return count;
}

void Coupon::provideContent() {
  if (!couponData.is_object()) {
    Engine::Log::Warning("Coupon.provideContent : Coupon data not loaded, but you try get it!");
    return;
  }
  // Grants on each call without looking at the redeemed codes, so calling this twice gives the
  // content twice; Apply does the check and the recording around it.
  for (const Entry& e : Entries(true)) {
    switch (e.kind) {
      case CouponReward::coins:
        CurrencyManager::AddMoney(e.amount, CurrencyType::COINS, REASON_OF_CHANGE::coupon_gift);
        break;
      case CouponReward::part:
        GamePartData::AddNewPart(static_cast<CoreDataShop::PartType>(e.amount));
        break;
      case CouponReward::spin:
        // The setter takes the new total, so the gift is added to what the player holds: 4 spins
        // and a gift of 3 make 7, or 10 during the doubling event.
        CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + SpinsNow(e.amount));
        break;
      case CouponReward::partPack:
        if (e.pack == "StarterPack")
          GamePartData::ProvideStarterPack(CoreDataShop::PurchaseType::STARTER_PACK, false);
        else
          GamePartData::ProvidePartsPack(CoreDataShop::PartsForCarbonPack(), CoreDataShop::EquipmentsForCarbonPack(), false);
        break;
      case CouponReward::equipment:
        CoreDataShop::PurchaseEquipment(e.amount);
        break;
      default:
        break;
    }
  }
}

void Coupon::setAsUsed() {
  std::vector<std::string> codes = RedeemedCodes();
  // A code already in the list is not added again, so a repeated call changes nothing. The write
  // is not followed by a save here; Apply does that.
  if (std::binary_search(codes.begin(), codes.end(), idCache, CodeLess)) return;
  codes.push_back(idCache);
  std::sort(codes.begin(), codes.end(), CodeLess);
  Engine::PrefsArray::SetStringArray(PrefsPresets::AllCoupons, codes);
}

void Coupon::Apply() {
  // A used code returns without calling CallbackReaction, unlike the granted and the expired
  // outcomes, so the caller has to read the message itself.
  if (IsUsed()) {
    message = TextPresets::Get("Already_used_this_coupon");
    return;
  }
  // A valid answer without content grants nothing, and leaves the code for another try rather
  // than using it up.
  if (state == CouponState::Enable && couponData.is_object()) {
    provideContent();
    // The reaction runs after the content is granted but before the code is recorded, so
    // WasRedeemed still returns false for this code inside it.
    if (CallbackReaction) CallbackReaction(*this);
    setAsUsed();
    // The content and the used code land in the same commit: a kill after it keeps both, one
    // before it keeps neither.
    Engine::Prefs::Save();
    return;
  }
  // An enabled coupon without content also ends with the expired message, and the log line is what
  // tells the two cases apart.
  if (state == CouponState::Enable)
    Engine::Log::Warning("Coupon.provideContent : Coupon data not loaded, but you try get it!");
  message = TextPresets::Get("Coupon_expired");
  if (CallbackReaction) CallbackReaction(*this);
}

}  // namespace DH::DataItem
