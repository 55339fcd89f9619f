#pragma once
// One player profile as the sync server sees it: the record and its JSON document, the profile
// sync document. The document's keys, their JSON types and their order are fixed; the text of each
// key up to its first underscore tells the server how to combine two profiles ("acc_" totals,
// "repmax_" records and levels, "repold_" values the server keeps, "unique_" a record run's time
// points, "set_" lists, "service_" the identity of the document).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DH::DataItem {

class SyncDataPacket {
 public:
  // Maps keep the member order of the document they came from.
  using Json = nlohmann::ordered_json;

  std::string GVer, GCUserID, GCUserName, DeviceID, LastSyncData;
  std::uint64_t LastSyncId = 0;
  std::string Language, Country, IDFA, PushToken;
  int UserLevel = 0, UserExperience = 0, UserExperienceTotal = 0;
  std::uint64_t TotalGameTime = 0;  // play time in ticks of 100 ns
  int Tutorial1 = 0, Tutorial2 = 0, GarageBuyed1 = 0, GarageBuyed2 = 0, GarageBuyed3 = 0, SeqiAP = 0,
      CountOfStartingGame = 0, TotalRaceCount = 0, MoneyiAPCount = 0, WereGivenSpin = 0, OldTournamentRecord = 0;
  // JSON objects: members by level id, part type, currency, trophy and task key.
  Json AllLevelSyncData = Json::object(), AllPartsSyncData = Json::object(), CurrencySyncData = Json::object(),
       TrophySyncData = Json::object(), TrophyTaskSyncData = Json::object();
  std::vector<std::string> CompletedSpecialEvents;
  std::vector<int> AllPurchasedItemsData, AllViewedItemsData, DailyTotalCountOfTry, DailyIndex, MoonLevelStatus,
      XmasLevelStatus;

  // An empty profile.
  SyncDataPacket() = default;
  // An empty profile of a version, an account and a device: what clears the local profile.
  SyncDataPacket(std::string gVer, std::string gcUserID, std::string gcUserName, std::string deviceID);
  // Reads a document text. Missing keys, wrong JSON types and numbers that do not read give empty
  // or zero values with a warning each; an element of the wrong kind in a list ends the reading
  // (the error line, LastSyncId 0, the rest left empty). Never throws.
  explicit SyncDataPacket(const std::string& jsonData);

  // The document text: keys in the document's order, no white space. "repmax_DailyIndex" is read
  // but never written.
  std::string ToJSon() const;
  Json ToJsonObject() const;

  // The reading ended early on an element of the wrong kind.
  bool readingFailed() const { return readingFailed_; }

 private:
  bool readingFailed_ = false;
};

}  // namespace DH::DataItem
