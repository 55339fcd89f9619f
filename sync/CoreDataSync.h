#pragma once
// The profile as it travels to and from the sync server: the service values that name the
// device, the signed-in account and the last sync; the builder of the profile document from the
// live state; the value conversions its readers use; and the appliers that write a received
// profile into the live state and the stored settings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sync/SyncDataPacket.h"

namespace DH {

using DataItem::SyncDataPacket;

class CoreDataSync {
 public:
  using Json = SyncDataPacket::Json;
  // How a document's version compares with this build's.
  enum class Version : int { New = -1, Current = 0, Old = 1 };

  // "1.40".
  static std::string service_GVer();
  // The signed-in games-service account; empty while nobody is signed in.
  static std::string service_GCUserID();
  static std::string service_GCUserName();
  // The account seen at the last check ("OldGCUserID").
  static std::string service_OldGCUserID();
  static void setService_OldGCUserID(const std::string& v);
  static std::string service_DeviceID();
  // "lastSyncID" as an unsigned 64-bit integer (0 when absent or unreadable). The first non-zero
  // id stored also stores the version stamp "AndroidIntVer".
  static std::uint64_t service_lastSyncID();
  static void setService_lastSyncID(std::uint64_t v);
  static std::string service_lastSyncData();
  static void setService_lastSyncData(const std::string& v);
  // The system language's name ("English"); the "country" is the same name.
  static std::string service_Language();
  static std::string service_Country();
  static std::string GetDeviceLocation();
  // The advertising identifier when one was stored, else the device identifier: a desktop has no
  // advertising identifier to ask for.
  static std::string service_IDFA();
  // The support chat's device token; empty while that service is not started.
  static std::string service_DevicePushToken();
  static std::string GetDeviceIDFA() { return {}; }

  // The secret the sync server gave this device with its first profile write, sent with every
  // later profile request. A protected setting: sealed in the store, never written to the log or
  // shown. Empty while the server has given none.
  static std::string service_DeviceSecret();
  static void setService_DeviceSecret(const std::string& secret);

  // The live profile as a record.
  static SyncDataPacket GetJSonSyncData();
  // The same as a copy kept for an account: that account's id and the name "Noname".
  static SyncDataPacket GetJSonSyncData(const std::string& GCUserID);
  static Version isNewVersion(const std::string& GVer);
  // The worn equipment as "<pack type>:<equipment id>" texts.
  static std::vector<std::string> generateAllUseItemsData();

  // Conversions of texts and of JSON values (a value by its text form; null as the empty text).
  // A text that does not read gives 0 (false for a bool, whose only texts are "1" and "0") and a
  // warning naming the value and the type.
  static int ConvertToInt32WithCheck(const std::string& text);
  static int ConvertToInt32WithCheck(const Json& value);
  static std::uint64_t ConvertToUInt64WithCheck(const std::string& text);
  static std::uint64_t ConvertToUInt64WithCheck(const Json& value);
  static float ConvertToFloatWithCheck(const std::string& text);
  static float ConvertToFloatWithCheck(const Json& value);
  static double ConvertToDoubleWithCheck(const std::string& text);
  static double ConvertToDoubleWithCheck(const Json& value);
  static bool ConvertToBoolWithCheck(const std::string& text);
  static bool ConvertToBoolWithCheck(const Json& value);
  static std::string ConvertToStringWithCheck(const Json& value);
  static bool KeyWasExist(const Json& map, const std::string& key);
  // The text form of a JSON value: a text as it is, a number in decimal, a bool as "True" or
  // "False", null as the empty text, anything else as its JSON text.
  static std::string TextOf(const Json& value);
  // A single-precision value as the JSON number of its shortest round-trip decimal form.
  static Json FloatNumber(float v);

  // Writes a received profile into the live state and the stored settings, area by area. With
  // `clearingProfile` (only from ClearSyncData) the balances are deleted first and the experience
  // is not taken over. The store is not saved here: the caller saves once, so an interrupted
  // apply leaves the last saved profile whole.
  static void ApplyNewData(const SyncDataPacket& syncDataPacket, bool clearingProfile);
  // The local profile becomes a new player's (kept: the level records, the worn packs, the seen
  // flags of equipment, the account bookkeeping, the settings). Not saved here either.
  static void ClearSyncData();

  // A profile the server sent, checked before anything of it is applied: `profile` must be a
  // JSON text holding a profile document (an object with the version, the account it was asked
  // for and the five member maps as objects) that reads whole. Nothing, with the reason, when it
  // is empty or broken.
  static std::optional<SyncDataPacket> ReadServerProfile(const Json& profile, const std::string& expectedUser,
                                                         std::string& why);
};

}  // namespace DH
