/*
 * Collects the local game state into a SyncDataPacket and writes a received packet back over that
 * state. GetJSonSyncData reads the live tables and the stored prefs, ReadServerProfile turns a
 * received text into a packet or refuses it with a reason, and ApplyNewData replaces the tables
 * and their stored keys step by step. The steps are ordered: experience comes last because its
 * value is calculated from the content the earlier steps have put in place. ClearSyncData reuses
 * ApplyNewData with an empty packet, then deletes the stored keys and reloads the profile. Values
 * pass through checked conversions that log a warning and yield 0 or false instead of throwing.
 */
#include "sync/CoreDataSync.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelData.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/protected_prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/ExperiencyByContentConvertor.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/ActivityManagers.h"
#include "services/GameCenterSDK.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {

using Engine::Log;
using Engine::Prefs;
using Engine::PrefsArray;
using Json = CoreDataSync::Json;
namespace P = PrefsPresets;

// Sent as service_GVer and compared part by part in isNewVersion, so it has to stay a dotted list
// of plain integers. A part here that is no number makes a document whose parts match up to that
// point and are readable count as New.
constexpr const char* kGameVersion = "1.40";
constexpr const char* kDeviceSecretKey = "SyncDeviceSecret";

std::string Str(int v) { return std::to_string(v); }

void WarnConversion(const std::string& text, const char* type) {
  Log::Warning("CoreDataSync.ConvertWithCheck : <" + text + "> is not a " + type + " value");
}

// Integer texts as the invariant culture reads them: optional sign, digits, surrounding blanks.
std::string Trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// The whole trimmed text has to be one integer that fits T; an empty, partly numeric or
// overflowing text gives false. After false, out must not be used: "12x" fails, yet from_chars has
// already put 12 into it.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
  std::string t = Trimmed(text);
  // from_chars knows no plus sign, so "+7" is cut to "7" first. A minus is left for it to handle,
  // which it accepts for signed types.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && p == t.data() + t.size();
}

// Same contract as ParseInteger for float and double: the whole text is a finite number, or the
// result is false. Unlike there, out is written just before success.
template <class T>
bool ParseReal(const std::string& text, T& out) {
  const std::string t = Trimmed(text);
  if (t.empty()) return false;
  // strtod/strtof follow the C locale, which the game never changes: "." is the decimal point.
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  // Trailing characters make the text no number; without this check "1.5abc" would read as 1.5.
  if (end != t.c_str() + t.size()) return false;
  if (!std::isfinite(v)) {
    // "Infinity", "NaN" and overflowing texts are no numbers of a profile.
    return false;
  }
  if constexpr (std::is_same_v<T, float>) {
    // The shortest text of the largest float, "3.4028235e+38", is as a double slightly above that
    // float, so an exact limit would refuse a value FloatNumber itself writes. The small margin
    // lets it through; 1e39 is still refused.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()) * (1 + 1e-7)) return false;
    // Parsed again from the text rather than narrowed from v, so the decimal is rounded once and
    // not twice.
    out = static_cast<float>(std::strtof(t.c_str(), nullptr));
    // A text inside the margin can still round to infinity, as "3.4028237e38" does; it becomes the
    // largest float of the same sign.
    if (!std::isfinite(out)) out = v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
  } else {
    out = v;
  }
  return true;
}

// The fallback stands in for a map that is no object, a missing key or a null. A value that is
// present but unreadable does not get the fallback: the conversion logs a warning and returns 0.
int IntOf(const Json& map, const char* key, int fallback = 0) {
  if (!map.is_object()) return fallback;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  return CoreDataSync::ConvertToInt32WithCheck(*it);
}

// Same rule as IntOf: the fallback covers absence, not an unreadable value, which becomes 0.
float FloatOf(const Json& map, const char* key, float fallback = 0) {
  if (!map.is_object()) return fallback;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  return CoreDataSync::ConvertToFloatWithCheck(*it);
}

// Flags travel as the numbers 1 and 0; absence counts as false without a warning.
bool BoolOf(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return false;
  return CoreDataSync::ConvertToBoolWithCheck(*it);
}

// The state of the entries "code=value" of a stored trophy or task array: the last entry of code 1
// whose value is not 0; nothing when there is none.
std::optional<int> StoredState(const std::string& key) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  std::optional<int> state;
  for (const std::string& entry : PrefsArray::GetStringArray(key)) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    int code = 0, value = 0;
    if (!ParseInteger(entry.substr(0, eq), code) || !ParseInteger(entry.substr(eq + 1), value)) continue;
    // A zero never clears an earlier find: "1=2" followed by "1=0" gives 2, while "1=0" alone
    // gives nothing, and the packet then has no entry for that key.
    if (code == 1 && value != 0) state = value;
  }
  return state;
}

// A member name of the form prefix + a decimal integer, which alone may name a stored trophy or
// task key: a received profile never chooses another stored key.
bool IsKeyWithNumber(const std::string& name, const std::string& prefix) {
  // The length test refuses the bare prefix, such as "Trophy_" with no number behind it.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  int v = 0;
  const std::string rest = name.substr(prefix.size());
  // The digit test comes first because ParseInteger would also take a sign or surrounding blanks.
  // ParseInteger then refuses numbers too large for an int, such as "Trophy_99999999999".
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }) && ParseInteger(rest, v);
}

// The trophy service, when there is one, connects every trophy and task again from the store.
void ReloadTrophies() {
  if (TrophyActivityManager* trophies = TrophyActivityManager::Instance().get()) trophies->ReloadData();
}

// Goes through the names in the map and leaves other stored trophies and tasks as they are. One
// bad member is logged and skipped without stopping the rest.
void ApplyTrophyMap(const Json& map, const std::string& prefix) {
  if (!map.is_object()) return;
  for (const auto& [name, value] : map.items()) {
    if (!IsKeyWithNumber(name, prefix)) {
      Log::Warning("CoreDataSync.ApplyNewData : " + name + " names no " + prefix + "key; skipped");
      continue;
    }
    if (!value.is_object()) {
      // Neither a state nor a map: the stored state is kept and the other areas go on.
      Log::Warning("CoreDataSync.ApplyNewData : " + name + " is no state map; skipped");
      continue;
    }
    // The array is replaced by a single entry of code 1, the form StoredState reads back. A record
    // without repmax_keyState becomes "1=0", which StoredState treats as no state.
    const std::string entry = "1=" + Str(IntOf(value, "repmax_keyState"));
    PrefsArray::SetStringArray(name, {entry});
    // The check data is written for the same key from the same entry text as the array, so a
    // change to the entry's form has to reach both calls.
    CoreDataProtection::WriteCheckData(name, entry);
  }
}

// Keeps length and positions, since the index identifies the level; a value outside 0 to 2 becomes
// LOCKED instead of an invalid enum value. For example 1, 7, 2 gives three statuses with LOCKED in
// the middle.
std::vector<ChallengeData::ChallengeStatus> Statuses(const std::vector<int>& values) {
  std::vector<ChallengeData::ChallengeStatus> out;
  for (int v : values) {
    out.push_back(v >= 0 && v <= 2 ? static_cast<ChallengeData::ChallengeStatus>(v) : ChallengeData::ChallengeStatus::LOCKED);
  }
  return out;
}

// Drops each "acc_" from the name, upper-cases the rest and compares it with the ToString names:
// "acc_coins" is compared as "COINS". The prefix is matched in lower case only, and the ToString
// names have to be upper case to match at all.
std::optional<CurrencyType> CurrencyByName(std::string name) {
  std::string cut;
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 4, "acc_") == 0) {
      i += 4;
    } else {
      cut += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
      ++i;
    }
  }
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::TOKENS, CurrencyType::CRYSTALS, CurrencyType::CANDY,
                         CurrencyType::TICKET}) {
    if (cut == ToString(t)) return t;
  }
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service values

std::string CoreDataSync::service_GVer() { return kGameVersion; }
std::string CoreDataSync::service_GCUserID() { return SDK::GameCenterSDK::GetUserID(); }
std::string CoreDataSync::service_GCUserName() { return SDK::GameCenterSDK::GetUserName(); }
std::string CoreDataSync::service_OldGCUserID() { return Prefs::GetString("OldGCUserID", ""); }
void CoreDataSync::setService_OldGCUserID(const std::string& v) { Prefs::SetString("OldGCUserID", v); }
std::string CoreDataSync::service_DeviceID() { return Engine::Device::UniqueIdentifier(); }

// The id is kept as decimal text because it is 64 bits wide. An empty text, a sign, a blank,
// another character or an overflow reads as 0.
std::uint64_t CoreDataSync::service_lastSyncID() {
  const std::string text = Prefs::GetString("lastSyncID", "0");
  std::uint64_t v = 0;
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return ParseInteger(text, v) ? v : 0;
}

void CoreDataSync::setService_lastSyncID(std::uint64_t v) {
  Prefs::SetString("lastSyncID", std::to_string(v));
  // A sync id this version stores carries the version stamp with it, so the start-up migration
  // of ids from installations before the stamp never takes it for one of theirs.
  if (v != 0 && !Prefs::HasKey(P::AndroidIntVer)) Prefs::SetInt(P::AndroidIntVer, CoreData::ANDR_INT_APP_VERSION);
}
std::string CoreDataSync::service_lastSyncData() { return Prefs::GetString("lastSyncData", ""); }
void CoreDataSync::setService_lastSyncData(const std::string& v) { Prefs::SetString("lastSyncData", v); }
std::string CoreDataSync::service_Language() { return Engine::Device::SystemLanguage(); }
// GetDeviceLocation returns the system language, so the country field repeats service_Language and
// holds no geographic position.
std::string CoreDataSync::service_Country() { return GetDeviceLocation(); }
std::string CoreDataSync::GetDeviceLocation() { return service_Language(); }

// The presence of the key decides, not its content: a stored but empty advertising id is returned
// empty. The device identifier is used when there is no key.
std::string CoreDataSync::service_IDFA() {
  if (Prefs::HasKey(P::AdvertisingId)) return Prefs::GetString(P::AdvertisingId, "");
  return service_DeviceID();
}

std::string CoreDataSync::service_DevicePushToken() { return {}; }

// A missing secret reads as an empty text, which matches the setter, where storing an empty text
// deletes the key.
std::string CoreDataSync::service_DeviceSecret() {
  return Engine::ProtectedPrefs::GetString(kDeviceSecretKey).value_or(std::string());
}

void CoreDataSync::setService_DeviceSecret(const std::string& secret) {
  if (secret.empty()) {
    Engine::ProtectedPrefs::DeleteKey(kDeviceSecretKey);
    return;
  }
  Engine::ProtectedPrefs::SetString(kDeviceSecretKey, secret);
}

// ---------------------------------------------------------------------------------------------
// Conversions

std::string CoreDataSync::TextOf(const Json& value) {
  // One text form for JSON values lets a number 5 and a string "5" convert alike. Null becomes the
  // empty text, which the numeric conversions report and turn into 0.
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  // The replace handler substitutes invalid UTF-8 in nested strings; the default handler would
  // throw on it.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// JSON has no infinity or NaN, so those become 0. Otherwise the float goes through its shortest
// decimal text: 0.1f is written as 0.1, where a plain cast to double would print
// 0.10000000149011612.
CoreDataSync::Json CoreDataSync::FloatNumber(float v) {
  if (!std::isfinite(v)) return 0.0;
  char buf[64];
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return static_cast<double>(v);
  // The double nearest to the float's shortest decimal text: the writer prints it as that text.
  return std::strtod(std::string(buf, p).c_str(), nullptr);
}

// Text that is no integer or does not fit 32 bits becomes 0 with a warning: "3000000000"
// overflows, and "3.0" fails because of its fraction. A caller cannot tell such a 0 from a real
// one.
int CoreDataSync::ConvertToInt32WithCheck(const std::string& text) {
  int v = 0;
  if (ParseInteger(text, v)) return v;
  WarnConversion(text, "Int32");
  return 0;
}
int CoreDataSync::ConvertToInt32WithCheck(const Json& value) { return ConvertToInt32WithCheck(TextOf(value)); }

// Takes the full unsigned 64-bit range; a negative text is refused and gives 0, not a wrapped
// value.
std::uint64_t CoreDataSync::ConvertToUInt64WithCheck(const std::string& text) {
  std::uint64_t v = 0;
  const std::string t = Trimmed(text);
  if (!t.empty() && t[0] != '-' && ParseInteger(text, v)) return v;
  WarnConversion(text, "UInt64");
  return 0;
}
std::uint64_t CoreDataSync::ConvertToUInt64WithCheck(const Json& value) { return ConvertToUInt64WithCheck(TextOf(value)); }

float CoreDataSync::ConvertToFloatWithCheck(const std::string& text) {
  float v = 0;
  if (ParseReal(text, v)) return v;
  WarnConversion(text, "Single");
  return 0;
}
float CoreDataSync::ConvertToFloatWithCheck(const Json& value) { return ConvertToFloatWithCheck(TextOf(value)); }

double CoreDataSync::ConvertToDoubleWithCheck(const std::string& text) {
  double v = 0;
  if (ParseReal(text, v)) return v;
  WarnConversion(text, "Double");
  return 0;
}
double CoreDataSync::ConvertToDoubleWithCheck(const Json& value) { return ConvertToDoubleWithCheck(TextOf(value)); }

// Compares the exact text without trimming: "1" is true, "0" is false, and anything else, "2"
// included, is false with a warning.
bool CoreDataSync::ConvertToBoolWithCheck(const std::string& text) {
  if (text == "1") return true;
  if (text == "0") return false;
  WarnConversion(text, "Boolean");
  return false;
}
bool CoreDataSync::ConvertToBoolWithCheck(const Json& value) { return ConvertToBoolWithCheck(TextOf(value)); }

std::string CoreDataSync::ConvertToStringWithCheck(const Json& value) { return TextOf(value); }

// A member holding null counts as existing here, whereas IntOf and its siblings treat null like a
// missing key.
bool CoreDataSync::KeyWasExist(const Json& map, const std::string& key) { return map.is_object() && map.contains(key); }

// ---------------------------------------------------------------------------------------------
// Building

CoreDataSync::Version CoreDataSync::isNewVersion(const std::string& GVer) {
  // Compares the versions part by part as numbers, not as text. Against "1.40", "1.9" is Old
  // because 9 is below 40, "1.41" is New and "1.40" is Current. An empty version or an unreadable
  // part of the document's version is Old.
  if (GVer.empty()) return Version::Old;
  const auto doc = PrefsArray::Split(GVer, '.');
  const auto own = PrefsArray::Split(kGameVersion, '.');
  const std::size_t n = std::max(doc.size(), own.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < doc.size() && i < own.size()) {
      int d = 0, o = 0;
      if (!ParseInteger(doc[i], d)) return Version::Old;
      if (!ParseInteger(own[i], o)) return Version::New;
      if (d < o) return Version::Old;
      if (d > o) return Version::New;
    } else {
      // The shared parts were equal, so the longer version wins: "1.40.0" is New against "1.40",
      // and "1" is Old.
      return i < doc.size() ? Version::New : Version::Old;
    }
  }
  return Version::Current;
}

// Writes each worn item as "type:id", both as decimal numbers, so type 3 with item 17 gives
// "3:17".
std::vector<std::string> CoreDataSync::generateAllUseItemsData() {
  std::vector<std::string> out;
  for (const auto& [type, id] : CoreDataShop::ActiveEquipmentPack()) out.push_back(Str(static_cast<int>(type)) + ":" + Str(id));
  return out;
}

// The member names put into the level, part and trophy records are the ones ApplyNewData looks up.
// A name changed here alone would not fail there; the value would quietly take its fallback, so
// both sides have to change together.
SyncDataPacket CoreDataSync::GetJSonSyncData() {
  SyncDataPacket p(service_GVer(), service_GCUserID(), service_GCUserName(), service_DeviceID());
  p.LastSyncData = service_lastSyncData();
  p.LastSyncId = service_lastSyncID();
  p.Language = service_Language();
  p.Country = service_Country();
  p.IDFA = service_IDFA();
  p.PushToken = service_DevicePushToken();
  p.UserLevel = ExperienceManager::Level();
  p.UserExperience = ExperienceManager::Experience();
  p.UserExperienceTotal = ExperienceManager::ExperienceTotal();
  const double seconds = std::max(0.0, CoreData::MainData::TotalGameTimeSeconds());
  // Play time travels in units of 1e-7 seconds, so 90.5 s becomes 905000000. The cap of 1e11 s
  // keeps the product at 1e18, inside the 64-bit signed range of llround, and the max above keeps
  // a negative time from wrapping in the unsigned field.
  p.TotalGameTime = static_cast<std::uint64_t>(std::llround(std::min(seconds, 1e11) * 1e7));
  p.Tutorial1 = Prefs::GetInt(P::SplashTutorial1, 0);
  p.Tutorial2 = Prefs::GetInt(P::SplashTutorial2, 0);
  p.GarageBuyed1 = Prefs::GetInt("GarageSlotState1", 0);
  p.GarageBuyed2 = Prefs::GetInt("GarageSlotState2", 0);
  p.GarageBuyed3 = Prefs::GetInt("GarageSlotState3", 0);
  p.SeqiAP = CoreData::MainData::SeqiAP();
  p.CountOfStartingGame = CoreData::MainData::CountOfStartingGame();
  p.TotalRaceCount = CoreData::MainData::TotalRaceCount();
  p.MoneyiAPCount = CoreData::MainData::MoneyiAP();
  p.WereGivenSpin = Prefs::GetInt("WereGivenSpin", 0);
  p.OldTournamentRecord = Prefs::GetInt("OldTournamentRecord", 0);

  for (const auto& [id, l] : CoreData::AllLevel()) {
    Json r = Json::object();
    r["LevelId"] = l.LevelId;
    r["repmax_RecordMileage"] = FloatNumber(l.RecordMileage);
    r["repmax_RecordFlightTime"] = FloatNumber(l.RecordFlightTime);
    r["repmax_UserLevel"] = l.UserLevel;
    r["repmax_Purchased"] = l.Purchased ? 1 : 0;
    r["repmax_UnlockedKey"] = l.UnlockedByUserLevel ? 1 : 0;
    r["repold_MaxLenght"] = FloatNumber(l.MaxLenght);
    r["acc_CountOfTryKey"] = l.CountOfTry;
    r["repmax_WasComplete"] = l.WasComplete ? 1 : 0;
    Json points = Json::array();
    // A level without recorded time points sends an empty array, not null. A non-finite point
    // becomes 0 so that the later points keep their index.
    if (l.RecordTimePoint)
      for (double t : *l.RecordTimePoint) points.push_back(std::isfinite(t) ? t : 0.0);
    r["unique_RecordTimePoints"] = std::move(points);
    r["acc_TotalRaceStarts"] = l.TotalRaceStarts;
    r["acc_TotalDeathsByGazoline"] = l.TotalDeathsByGazoline;
    r["acc_TotalDeathsByPilotDown"] = l.TotalDeathsByPilotDown;
    r["acc_TotalPartsWereBrake"] = l.TotalPartsWereBrake;
    r["acc_TotalFinishLevelCount"] = l.TotalFinishLevelCount;
    r["acc_TotalCoinsCollected"] = l.TotalCoinsCollected;
    r["acc_TotalJerrycansCollected"] = l.TotalJerrycansCollected;
    r["acc_TotalFlyTime"] = FloatNumber(l.TotalFlyTime);
    r["acc_TotalDistanceTravelled"] = FloatNumber(l.TotalDistanceTravelled);
    r["acc_TotalDeliveredSkullFrame"] = l.TotalDeliveredSkullFrame;
    p.AllLevelSyncData[Str(id)] = std::move(r);
  }

  for (const auto& [type, count] : GamePartData::UserParts()) {
    const int t = static_cast<int>(type);
    auto lv = GamePartData::PartsLevels().find(type);
    Json r = Json::object();
    r["repmax_count"] = count;
    // A part owned without an entry in PartsLevels is sent with level 0; find is used so that the
    // lookup does not add an entry.
    r["repmax_level"] = lv == GamePartData::PartsLevels().end() ? 0 : lv->second;
    r["repmax_isViewed"] = Prefs::GetInt(P::IsPartViewedPrefix + Str(t), 0) == 1 ? 1 : 0;
    p.AllPartsSyncData[Str(t)] = std::move(r);
  }

  // The same five currencies are listed in CurrencyByName and in the clearing step of
  // ApplyNewData. A new currency has to be added in all three places, or it is not sent, not
  // recognised on return, or not deleted.
  for (CurrencyType t : {CurrencyType::COINS, CurrencyType::TOKENS, CurrencyType::CRYSTALS, CurrencyType::CANDY,
                         CurrencyType::TICKET})
    p.CurrencySyncData[std::string("acc_") + ToString(t)] = CurrencyManager::GetMoney(t);

  for (const auto& [id, trophy] : CoreDataShop::AllTrophies()) {
    const std::string key = "Trophy_" + Str(id);
    // A trophy without a stored state gets no entry, and a receiver running ApplyTrophyMap then
    // keeps its own state for it.
    if (auto s = StoredState(key)) p.TrophySyncData[key] = Json{{"repmax_keyState", *s}};
  }
  for (const auto& [task, data] : CoreDataShop::AllTrophyTask()) {
    const std::string key = "TrophyTask_" + Str(static_cast<int>(task));
    if (auto s = StoredState(key)) p.TrophyTaskSyncData[key] = Json{{"repmax_keyState", *s}};
  }

  p.CompletedSpecialEvents = CoreData::CompletedSpecialEvents();
  p.AllPurchasedItemsData = CoreDataShop::ListPurchasedEquipmentId();
  // Goes through purchased equipment, so a viewed flag for an item that is not owned is not sent.
  for (int id : CoreDataShop::ListPurchasedEquipmentId())
    if (Prefs::GetInt(P::IsEquipmentViewedPrefix + Str(id), 0) == 1) p.AllViewedItemsData.push_back(id);
  p.DailyTotalCountOfTry = ChallengeData::TotalCountOfTry();
  p.MoonLevelStatus = PrefsArray::GetIntArray(P::MoonChallengeLevelsStatus);
  p.XmasLevelStatus = PrefsArray::GetIntArray(P::Xmas2016LevelsStatus);
  return p;
}

// Swaps the account id and name and nothing else; progress, device id and sync id are still this
// installation's.
SyncDataPacket CoreDataSync::GetJSonSyncData(const std::string& GCUserID) {
  SyncDataPacket p = GetJSonSyncData();
  p.GCUserID = GCUserID;
  p.GCUserName = "Noname";
  return p;
}

// ---------------------------------------------------------------------------------------------
// Checking a received profile

std::optional<SyncDataPacket> CoreDataSync::ReadServerProfile(const Json& profile, const std::string& expectedUser,
                                                              std::string& why) {
  // The profile arrives as a JSON string whose content is itself JSON text, hence the second parse
  // below. Each refusal sets why and returns nothing; on success why is left untouched.
  if (!profile.is_string()) {
    why = "the profile is not a JSON text";
    return std::nullopt;
  }
  const std::string text = profile.get<std::string>();
  // With exceptions turned off, a malformed text comes back as a discarded value, tested in the
  // next line.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "the profile text is not a JSON object";
    return std::nullopt;
  }
  if (doc.empty()) {
    why = "the profile is empty";
    return std::nullopt;
  }
  auto gver = doc.find("service_GVer");
  if (gver == doc.end() || !gver->is_string() || gver->get<std::string>().empty()) {
    why = "the profile has no version";
    return std::nullopt;
  }
  // ApplyNewData replaces whole tables, so a profile lacking one of these sections is refused
  // rather than applied. An empty object passes: a section may hold nothing, but it has to be
  // there.
  for (const char* key : {"acc_AllLevels", "acc_PartN", "Currency", "acc_TrophyN", "acc_TrophyTaskN"}) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_object()) {
      why = std::string("the profile's ") + key + " is not an object";
      return std::nullopt;
    }
  }
  auto user = doc.find("service_GCUserID");
  const std::string docUser = user != doc.end() && user->is_string() ? user->get<std::string>() : std::string();
  // An empty expectedUser skips the comparison. With one given, a profile whose user id is missing
  // or no string reads as empty and is refused too.
  if (!expectedUser.empty() && docUser != expectedUser) {
    why = "the profile belongs to another account";
    return std::nullopt;
  }
  SyncDataPacket packet(text);
  // The checks above cover the outer shape; the packet's own reader reports what it could not
  // read, so a partly read packet is not handed on to be applied.
  if (packet.readingFailed()) {
    why = "the profile does not read whole";
    return std::nullopt;
  }
  return packet;
}

// ---------------------------------------------------------------------------------------------
// Applying

void CoreDataSync::ApplyNewData(const SyncDataPacket& syncDataPacket, bool clearingProfile) {
  // Mostly a replacement, not a merge, with exceptions: garage slots are opened but not closed,
  // trophies the packet does not name keep their state, an empty DailyIndex leaves the stored one,
  // and viewed equipment is marked but not unmarked. clearingProfile additionally deletes the
  // stored balances and leaves experience without stored values.
  const SyncDataPacket& d = syncDataPacket;

  // 1. Trophies and their tasks; the live ones read their stored states again, so what the
  // trophies show is the received profile's from here on.
  ApplyTrophyMap(d.TrophySyncData, "Trophy_");
  ApplyTrophyMap(d.TrophyTaskSyncData, "TrophyTask_");
  ReloadTrophies();

  // 2. Challenge and seasonal levels, daily attempts.
  if (!d.DailyIndex.empty()) Prefs::SetInt(P::DailyIndex, static_cast<int>(d.DailyIndex.size()));
  CoreDataLoader::ApplyXmasLevels(Statuses(d.XmasLevelStatus));
  {
    std::vector<int> tries = d.DailyTotalCountOfTry;
    // The list is fitted to this game's number of challenge levels: with five levels, 2, 1, 4
    // becomes 2, 1, 4, 0, 0, and surplus entries are cut. The max guards the cast, since a
    // negative count would become a huge size.
    tries.resize(static_cast<std::size_t>(std::max(0, GameModeChallenges::CountOfLevels())), 0);
    ChallengeData::TotalCountOfTry() = std::move(tries);
  }
  CoreDataLoader::ApplyMoonLevels(Statuses(d.MoonLevelStatus));
  // The loader reads the challenge and seasonal statuses from the store after the restart.
  CoreData::GameModes::Moon().ChallengeData().StoreLevelsStatus();
  {
    std::vector<int> xmas;
    // Stored as plain numbers with positions kept; a value outside 0 to 2 is stored as 0.
    for (int v : d.XmasLevelStatus) xmas.push_back(v >= 0 && v <= 2 ? v : 0);
    PrefsArray::SetIntArray(P::Xmas2016LevelsStatus, xmas);
  }
  CoreDataSaver::SaveMoonMissionsTotalCountOfTry();

  // 3. Counters.
  CoreData::MainData::setSeqiAP(d.SeqiAP);
  CoreData::MainData::setCountOfStartingGame(d.CountOfStartingGame);
  CoreData::MainData::setTotalRaceCount(d.TotalRaceCount);
  // Turns the 1e-7 second units of GetJSonSyncData back into seconds: 905000000 gives 90.5. The
  // value has to be set before SaveGameStopwatch.
  CoreData::MainData::setTotalGameTimeSeconds(static_cast<double>(d.TotalGameTime) / 1e7);
  CoreDataSaver::SaveGameStopwatch();
  CoreData::MainData::setMoneyiAP(d.MoneyiAPCount);
  CoreDataSocial::Tournament::setOldRecord(d.OldTournamentRecord);
  // The flag is stored as 1 or not at all. GetJSonSyncData reads it with default 0, so a deleted
  // key and a 0 mean the same; the tutorial flags follow the same pattern.
  if (d.WereGivenSpin == 1)
    Prefs::SetInt("WereGivenSpin", 1);
  else
    Prefs::DeleteKey("WereGivenSpin");

  // 4. Tutorials.
  if (d.Tutorial1 == 1) Prefs::SetInt(P::SplashTutorial1, 1); else Prefs::DeleteKey(P::SplashTutorial1);
  if (d.Tutorial2 == 1) Prefs::SetInt(P::SplashTutorial2, 1); else Prefs::DeleteKey(P::SplashTutorial2);

  // 5. Garage slots: opened, never closed.
  for (int n = 1; n <= 3; ++n) {
    const int rec = n == 1 ? d.GarageBuyed1 : n == 2 ? d.GarageBuyed2 : d.GarageBuyed3;
    const std::string key = "GarageSlotState" + Str(n);
    // A positive received value opens a slot whose local state is 0 and is stored as 1 whatever
    // its size. A slot already open here stays open even if the packet says 0.
    if (rec > 0 && Prefs::GetInt(key, 0) == 0) Prefs::SetInt(key, 1);
  }

  // 6. Levels.
  CoreData::AllLevel().clear();
  if (d.AllLevelSyncData.is_object()) {
    for (const auto& [name, r] : d.AllLevelSyncData.items()) {
      int id = 0;
      if (!ParseInteger(name, id)) {
        Log::Warning("CoreDataSync.UploadAllLevelSyncData : level id <" + name + "> not converted");
        continue;
      }
      if (!r.is_object()) {
        Log::Warning("CoreDataSync.UploadAllLevelSyncData : level " + name + " is no record; skipped");
        continue;
      }
      auto points = std::make_shared<std::vector<double>>();
      auto tp = r.find("unique_RecordTimePoints");
      if (tp != r.end() && !tp->is_null()) {
        if (tp->is_array()) {
          for (const Json& e : *tp) points->push_back(ConvertToDoubleWithCheck(e));
        } else {
          Log::Warning("CoreDataSync.UploadAllLevelSyncData : recordTimePoint not converted");
        }
      }
      // The id comes from the member name; the record's own LevelId is not read. Many neighbouring
      // arguments share a type, so a swapped pair would still compile. A missing or null
      // repold_MaxLenght becomes the largest float, while the other missing numbers become 0.
      LevelData level(id, BoolOf(r, "repmax_Purchased"), IntOf(r, "repmax_UserLevel"), IntOf(r, "acc_CountOfTryKey"),
                      BoolOf(r, "repmax_WasComplete"), points, IntOf(r, "acc_TotalRaceStarts"),
                      FloatOf(r, "repmax_RecordMileage"), FloatOf(r, "repmax_RecordFlightTime"),
                      FloatOf(r, "repold_MaxLenght", std::numeric_limits<float>::max()), FloatOf(r, "acc_TotalFlyTime"),
                      FloatOf(r, "acc_TotalDistanceTravelled"), IntOf(r, "acc_TotalDeathsByGazoline"),
                      IntOf(r, "acc_TotalDeathsByPilotDown"), IntOf(r, "acc_TotalPartsWereBrake"),
                      IntOf(r, "acc_TotalFinishLevelCount"), IntOf(r, "acc_TotalCoinsCollected"),
                      IntOf(r, "acc_TotalJerrycansCollected"), IntOf(r, "acc_TotalDeliveredSkullFrame"),
                      BoolOf(r, "repmax_UnlockedKey"));
      // The level goes into the table before the save, because SaveLevelByID is given just the id.
      // Two names for one number, such as "5" and "05", end in one entry, the later one replacing
      // the earlier.
      CoreData::AllLevel().insert_or_assign(id, std::move(level));
      CoreDataSaver::SaveLevelByID(id);
    }
  }

  // 7. Parts.
  GamePartData::UserParts().clear();
  GamePartData::PartsLevels().clear();
  GamePartData::NewParts().clear();
  if (d.AllPartsSyncData.is_object()) {
    for (const auto& [name, r] : d.AllPartsSyncData.items()) {
      int t = 0;
      CoreDataShop::PartType type{};
      if (!ParseInteger(name, t) || !CoreDataShop::TryPartType(t, type)) {
        Log::Warning("CoreDataSync.UploadAllPartsSyncData : part type <" + name + "> not converted");
        continue;
      }
      // A record that is no object is not skipped as a level's is: IntOf returns 0 three times,
      // and the part is stored with count 0 and level 0 and marked new.
      const int count = IntOf(r, "repmax_count"), level = IntOf(r, "repmax_level"), viewed = IntOf(r, "repmax_isViewed");
      GamePartData::UserParts().try_emplace(type, count);
      GamePartData::PartsLevels().try_emplace(type, level);
      GamePartData::NewParts().try_emplace(type, viewed == 0);
      CoreDataSaver::SavePart(t, count);
      // Called with the type alone, so the level has to be in PartsLevels by now.
      CoreDataSaver::SaveProperty(t);
      if (viewed == 1) CoreDataSaver::SaveIsPartNew(t, false);
    }
  }

  // 8. Balances.
  if (clearingProfile) {
    // The loop below sets just the currencies the packet names, so clearing deletes the stored
    // balances beforehand.
    for (CurrencyType t : {CurrencyType::COINS, CurrencyType::TOKENS, CurrencyType::CRYSTALS, CurrencyType::CANDY,
                           CurrencyType::TICKET})
      Prefs::DeleteKey(std::string("Currency_") + ToString(t));
  }
  if (d.CurrencySyncData.is_object()) {
    for (const auto& [name, value] : d.CurrencySyncData.items()) {
      const auto type = CurrencyByName(name);
      if (!type) {
        Log::Error("CoreDataSync.uploadCurrencySyncData : Currency " + name + " not set;no such currency");
        continue;
      }
      // Sets the balance outright and does not add to it; an amount that does not convert sets it
      // to 0.
      CurrencyManager::SetMoney(ConvertToInt32WithCheck(value), *type);
    }
  }

  // 9. Completed seasonal events.
  CoreData::CompletedSpecialEvents().clear();
  for (const std::string& name : d.CompletedSpecialEvents) CoreDataSaver::SetCompletedEvent(name);

  // 10. Purchased and worn equipment.
  CoreDataShop::ListPurchasedEquipmentId() = d.AllPurchasedItemsData;
  {
    const std::set<int> owned(d.AllPurchasedItemsData.begin(), d.AllPurchasedItemsData.end());
    auto& worn = CoreDataShop::ActiveEquipmentPack();
    // Takes off worn items that the received profile does not own: with items 4 and 9 worn and
    // just 4 owned, 9 is removed. erase returns the next iterator, which keeps the loop valid.
    for (auto it = worn.begin(); it != worn.end();) it = owned.count(it->second) ? std::next(it) : worn.erase(it);
  }
  // Runs after the removal and before both saves, so the equipment is stored as this call leaves
  // it.
  CoreDataLoader::LoadDefaultEquipment();
  CoreDataSaver::SavePurchasedEquipment();
  CoreDataSaver::SaveUseEquipment();

  // 11. Seen equipment.
  for (int id : d.AllViewedItemsData) CoreDataSaver::SaveIsEquipmentNew(id, false);

  // 12. Sync identity.
  setService_lastSyncID(d.LastSyncId);
  setService_lastSyncData(d.LastSyncData);

  // 13. Experience. Both caches are dropped with the stored keys: a level still cached would
  // carry the received XP from the old level at the next read and store that level again.
  for (const char* key : {"Level", "Experience", "ExperienceTotal", "SplashLevelUpPrevLevel"}) Prefs::DeleteKey(key);
  if (!clearingProfile) {
    // What the content applied above is worth: a record whose total falls short of it (a profile
    // from before experience existed) is given that worth from level 1.
    const int calculated = ExperiencyByContentConvertor::CalculateXPByData();
    ExperienceManager::ResetExpAndLvl();
    // With content worth 1200, a received total of 300 leads to 1200 being granted from the reset
    // state; a total of 1500 is kept and written with its level and experience as received.
    if (d.UserExperienceTotal < calculated) {
      ExperienceManager::AddExperienceForOldUsers(ExperienceItem(calculated), "merge_profile");
    } else {
      // The received level is brought into the valid range before storing. These direct writes
      // take effect because the reset above dropped the cached values.
      const int level = std::clamp(d.UserLevel, ExperienceManager::MIN_LEVEL, ExperienceManager::MAX_LEVEL);
      Prefs::SetInt("Level", level);
      Prefs::SetInt("Experience", std::max(0, d.UserExperience));
      Prefs::SetInt("ExperienceTotal", std::max(0, d.UserExperienceTotal));
      Prefs::SetInt("SplashLevelUpPrevLevel", level);
    }
    Prefs::SetInt("ExperienceCalculated", d.UserExperienceTotal);
  } else {
    // Without stored keys and cached values, the experience starts over at the next read.
    ExperienceManager::ResetExpAndLvl();
  }
}

// Order matters: the empty packet resets the live tables, the deletions then remove keys the apply
// step kept or wrote again, and the reload comes after them so that it starts from the cleared
// store.
void CoreDataSync::ClearSyncData() {
  // An empty record of this account applied over the profile: the tables empty, the flags and
  // counters reset, the balances deleted.
  ApplyNewData(SyncDataPacket(service_GVer(), service_GCUserID(), service_GCUserName(), service_DeviceID()), true);

  Prefs::DeleteKey("ConstructionZone");
  Prefs::DeleteKey("FirstRover");
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(true);
  // Several of these survive the apply step: garage slots are never closed there, and DailyIndex
  // is left alone when the packet has none. Others were just written by it as zeros or empty
  // lists.
  for (const char* key :
       {"AllLevels", "DailyIndex", "MoonChallengeLevelsStatus", "GarageSlotState1", "GarageSlotState2",
        "GarageSlotState3", "SeqiAP", "MoneyiAP", "countOfStartingGame", "totalCountOfRace", "DailyTotalCountOfTry",
        "ConstructedRovers", "SpecialEvents", "PurchasedEquipment", "WereGivenSpin", "OldTournamentRecord",
        "ExperienceCalculated", "Level", "Experience", "ExperienceTotal", "SplashLevelUpPrevLevel"})
    Prefs::DeleteKey(key);
  // The previous account's level must not be read back from the cache into the new one.
  ExperienceManager::ResetExpAndLvl();
  // Walks the full parts catalogue, since the table of owned parts has been emptied and no longer
  // tells which keys are stored.
  for (const auto& [type, data] : CoreDataShop::AllParts()) {
    const std::string t = Str(static_cast<int>(type));
    Prefs::DeleteKey("Part_" + t);
    Prefs::DeleteKey("IsPartViewed_" + t);
    Prefs::DeleteKey("PropPart_" + t);
  }
  for (const auto& [id, trophy] : CoreDataShop::AllTrophies()) Prefs::DeleteKey("Trophy_" + Str(id));
  // Task keys are found by prefix in the store itself, so a stored key is removed even if its task
  // is not in AllTrophyTask.
  for (const std::string& key : Prefs::Keys("TrophyTask_")) Prefs::DeleteKey(key);
  CurrencyManager::ClearAllCurrency();
  // The loaded data is dropped first so that LoadAllData builds it anew from the store; the
  // trophies reconnect last, once the fresh data is in place.
  CoreDataLoader::ClearAllLoadedPointer();
  CoreDataLoader::LoadAllData();
  ReloadTrophies();
}

}  // namespace DH
