/*
 * Turns a profile document into a record and back. The reading constructor parses the text and
 * fills the fields through small typed readers, which look each key up with Find and leave numbers
 * to the conversions of CoreDataSync. The list readers throw on a wrong element, and the
 * constructor turns that into readingFailed. ToJsonObject sets the keys and their order, and
 * ToJSon makes the text from it.
 */
#include "sync/SyncDataPacket.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/log.h"
#include "sync/CoreDataSync.h"

namespace DH::DataItem {

namespace {

using Json = SyncDataPacket::Json;
using DH::CoreDataSync;

// Nulls count as absent: the sync replies are read with null values skipped.
const Json* Find(const Json& root, const char* key) {
  if (!root.is_object()) return nullptr;
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return nullptr;
  // Points into `root`, so it is good only while `root` lives unchanged.
  return &*it;
}

std::string TextAt(const Json& root, const char* key) {
  const Json* v = Find(root, key);
  // Values of other types are taken by their text form: the number 12 reads as "12".
  return v ? CoreDataSync::TextOf(*v) : std::string();
}

int IntAt(const Json& root, const char* key) {
  const Json* v = Find(root, key);
  // An absent key goes on as null, whose text form is empty, so the conversion gives 0 and the
  // warning in one place.
  return CoreDataSync::ConvertToInt32WithCheck(v ? *v : Json());
}

std::uint64_t UInt64At(const Json& root, const char* key) {
  const Json* v = Find(root, key);
  return CoreDataSync::ConvertToUInt64WithCheck(v ? *v : Json());
}

Json MapAt(const Json& root, const char* key, const char* field) {
  const Json* v = Find(root, key);
  // A list or a text in place of the map ends like a missing key, so the map fields hold objects
  // after reading, whatever the document had.
  if (v && v->is_object()) return *v;
  Engine::Log::Warning(std::string("SyncDataPacket.SyncDataPacket : ") + field + " not converted");
  return Json::object();
}

std::vector<std::string> TextsAt(const Json& root, const char* key) {
  std::vector<std::string> out;
  const Json* v = Find(root, key);
  // A missing list is an empty one and does not end the reading. A wrong element does, because
  // leaving it out would move the later elements to other positions.
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    if (!e.is_string()) throw std::runtime_error(std::string("an element of ") + key + " is not a text");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<int> IntsAt(const Json& root, const char* key) {
  std::vector<int> out;
  const Json* v = Find(root, key);
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    // Null would convert to 0 and pass for a real entry, so it throws. Other elements keep their
    // place: [3, "4", "x"] reads as 3, 4 and 0, the last with a warning.
    if (e.is_null()) throw std::runtime_error(std::string("an element of ") + key + " is null");
    out.push_back(CoreDataSync::ConvertToInt32WithCheck(e));
  }
  return out;
}

}  // namespace

SyncDataPacket::SyncDataPacket(std::string gVer, std::string gcUserID, std::string gcUserName, std::string deviceID)
    : GVer(std::move(gVer)), GCUserID(std::move(gcUserID)), GCUserName(std::move(gcUserName)), DeviceID(std::move(deviceID)) {}

SyncDataPacket::SyncDataPacket(const std::string& jsonData) {
  Json root = Json::object();
  // Even "{}" needs two characters, so a shorter text is an empty profile without a warning. A
  // longer one that is broken gives a discarded value, not an exception, and goes on as an empty
  // object too. Neither sets readingFailed, which tells of an exception while the fields are
  // filled.
  if (jsonData.size() >= 2) {
    root = Json::parse(jsonData, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
      Engine::Log::Warning("SyncDataPacket.SyncDataPacket : the document is not a JSON object");
      root = Json::object();
    }
  }
  // The lists come last, so a wrong element there costs neither the single values nor the maps. If
  // it stands in "set_IsEquipmentViewed", the two lists before it stay filled, and that list and
  // the ones after it stay empty.
  try {
    GVer = TextAt(root, "service_GVer");
    GCUserID = TextAt(root, "service_GCUserID");
    GCUserName = TextAt(root, "service_GCUserName");
    DeviceID = TextAt(root, "service_DeviceID");
    Language = TextAt(root, "service_language");
    Country = TextAt(root, "service_country");
    IDFA = TextAt(root, "service_IDFA");
    PushToken = TextAt(root, "service_PushToken");
    LastSyncData = TextAt(root, "service_lastSyncData");
    LastSyncId = UInt64At(root, "service_lastSyncId");

    UserLevel = IntAt(root, "repmax_UserLevel");
    UserExperience = IntAt(root, "acc_UserExperience");
    UserExperienceTotal = IntAt(root, "acc_UserExperienceTotal");
    Tutorial1 = IntAt(root, "repmax_Tutorial1");
    Tutorial2 = IntAt(root, "repmax_Tutorial2");
    GarageBuyed1 = IntAt(root, "repmax_GarageBuyed1");
    GarageBuyed2 = IntAt(root, "repmax_GarageBuyed2");
    GarageBuyed3 = IntAt(root, "repmax_GarageBuyed3");
    SeqiAP = IntAt(root, "repmax_SeqiAP");
    CountOfStartingGame = IntAt(root, "acc_countOfStartingGame");
    TotalRaceCount = IntAt(root, "acc_totalCountOfRace");
    MoneyiAPCount = IntAt(root, "acc_MoneyiAPCount");
    WereGivenSpin = IntAt(root, "repmax_WereGivenSpin");
    OldTournamentRecord = IntAt(root, "repold_OldTournamentRecord");
    TotalGameTime = UInt64At(root, "acc_TotalGameTime");

    AllLevelSyncData = MapAt(root, "acc_AllLevels", "AllLevelSyncData");
    AllPartsSyncData = MapAt(root, "acc_PartN", "AllPartsSyncData");
    CurrencySyncData = MapAt(root, "Currency", "CurrencySyncData");
    TrophySyncData = MapAt(root, "acc_TrophyN", "TrophySyncData");
    TrophyTaskSyncData = MapAt(root, "acc_TrophyTaskN", "TrophyTaskSyncData");

    CompletedSpecialEvents = TextsAt(root, "set_SpecialEvents");
    AllPurchasedItemsData = IntsAt(root, "set_PurchasedEquipment");
    AllViewedItemsData = IntsAt(root, "set_IsEquipmentViewed");
    DailyTotalCountOfTry = IntsAt(root, "acc_DailyTotalCountOfTry");
    DailyIndex = IntsAt(root, "repmax_DailyIndex");
    MoonLevelStatus = IntsAt(root, "repmax_MoonLevelStatis");
    XmasLevelStatus = IntsAt(root, "repmax_XmasLevelStatus");
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("SyncDataPacket.SyncDataPacket : Error converting data:") + e.what());
    // The id was read before the lists, so it has to be taken back. The other fields keep what
    // they got; a caller that needs a whole profile must ask readingFailed.
    LastSyncId = 0;
    readingFailed_ = true;
  }
}

SyncDataPacket::Json SyncDataPacket::ToJsonObject() const {
  Json o = Json::object();
  // The order of these assignments is the order in the text: ordered_json appends a new key at the
  // end, where the plain json type would sort by name.
  o["service_GVer"] = GVer;
  o["service_GCUserID"] = GCUserID;
  o["service_GCUserName"] = GCUserName;
  o["service_DeviceID"] = DeviceID;
  o["service_lastSyncData"] = LastSyncData;
  o["service_lastSyncId"] = LastSyncId;
  o["service_language"] = Language;
  o["service_country"] = Country;
  o["service_IDFA"] = IDFA;
  o["service_PushToken"] = PushToken;
  o["repmax_UserLevel"] = UserLevel;
  o["acc_UserExperience"] = UserExperience;
  o["acc_UserExperienceTotal"] = UserExperienceTotal;
  o["acc_TotalGameTime"] = TotalGameTime;
  o["repmax_Tutorial1"] = Tutorial1;
  o["repmax_Tutorial2"] = Tutorial2;
  o["repmax_GarageBuyed1"] = GarageBuyed1;
  o["repmax_GarageBuyed2"] = GarageBuyed2;
  o["repmax_GarageBuyed3"] = GarageBuyed3;
  o["repmax_SeqiAP"] = SeqiAP;
  o["acc_countOfStartingGame"] = CountOfStartingGame;
  o["acc_totalCountOfRace"] = TotalRaceCount;
  // The map fields are public and can be given any JSON value; one that is no object is written as
  // {}, since the type of these keys is fixed.
  o["acc_AllLevels"] = AllLevelSyncData.is_object() ? AllLevelSyncData : Json::object();
  o["acc_PartN"] = AllPartsSyncData.is_object() ? AllPartsSyncData : Json::object();
  o["Currency"] = CurrencySyncData.is_object() ? CurrencySyncData : Json::object();
  o["acc_TrophyN"] = TrophySyncData.is_object() ? TrophySyncData : Json::object();
  o["acc_TrophyTaskN"] = TrophyTaskSyncData.is_object() ? TrophyTaskSyncData : Json::object();
  o["set_SpecialEvents"] = CompletedSpecialEvents;
  o["set_PurchasedEquipment"] = AllPurchasedItemsData;
  o["set_IsEquipmentViewed"] = AllViewedItemsData;
  o["acc_DailyTotalCountOfTry"] = DailyTotalCountOfTry;
  o["acc_MoneyiAPCount"] = MoneyiAPCount;
  o["repmax_WereGivenSpin"] = WereGivenSpin;
  o["repmax_MoonLevelStatis"] = MoonLevelStatus;
  o["repmax_XmasLevelStatus"] = XmasLevelStatus;
  o["repold_OldTournamentRecord"] = OldTournamentRecord;
  return o;
}

std::string SyncDataPacket::ToJSon() const {
  // A text that is not UTF-8 (a name typed on another device) must not stop the upload.
  return ToJsonObject().dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace DH::DataItem
