// The profile as it travels to the sync server: the document built from the live profile, read
// back, compared by version, applied over the local profile; and the device secret kept sealed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/protected_prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "support/GameFixture.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncDataPacket.h"
#include "tests/profile/ProfileSample.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;
using DataItem::SyncDataPacket;
using Engine::Prefs;
using Engine::PrefsArray;
using Json = SyncDataPacket::Json;
using V = CoreDataSync::Version;
namespace fs = std::filesystem;

namespace {

// Adds nothing to GameTest but a suite name. The tests call CoreDataSync and SyncDataPacket
// directly, without a server, so what they check is the document itself and the local stores it is
// built from and written to.
class SyncDocumentTest : public Testing::GameTest {};

// Gives the member names in iteration order. The lists compared with it are not alphabetical, so
// those checks hold only while Json keeps the order of insertion.
std::vector<std::string> Keys(const Json& o) {
  std::vector<std::string> out;
  for (const auto& [k, v] : o.items()) out.push_back(k);
  return out;
}

}  // namespace

TEST_F(SyncDocumentTest, AFreshProfileGivesTheDocumentsKeysInOrderWithEmptyAreas) {
  // The packet goes through its text and back, so the checks see what travels and not the packet's
  // own fields.
  const Json doc = Json::parse(CoreDataSync::GetJSonSyncData().ToJSon());
  // Comparing the whole list makes a missing, an added or a moved key fail alike.
  EXPECT_EQ(Keys(doc),
            (std::vector<std::string>{
                "service_GVer", "service_GCUserID", "service_GCUserName", "service_DeviceID", "service_lastSyncData",
                "service_lastSyncId", "service_language", "service_country", "service_IDFA", "service_PushToken",
                "repmax_UserLevel", "acc_UserExperience", "acc_UserExperienceTotal", "acc_TotalGameTime",
                "repmax_Tutorial1", "repmax_Tutorial2", "repmax_GarageBuyed1", "repmax_GarageBuyed2",
                "repmax_GarageBuyed3", "repmax_SeqiAP", "acc_countOfStartingGame", "acc_totalCountOfRace",
                "acc_AllLevels", "acc_PartN", "Currency", "acc_TrophyN", "acc_TrophyTaskN", "set_SpecialEvents",
                "set_PurchasedEquipment", "set_IsEquipmentViewed", "acc_DailyTotalCountOfTry", "acc_MoneyiAPCount",
                "repmax_WereGivenSpin", "repmax_MoonLevelStatis", "repmax_XmasLevelStatus",
                "repold_OldTournamentRecord"}));
  EXPECT_EQ(doc["service_GVer"], "1.40");
  EXPECT_EQ(doc["service_lastSyncId"], 0);
  EXPECT_EQ(doc["service_lastSyncData"], "");
  EXPECT_EQ(doc["service_country"], doc["service_language"]);
  EXPECT_EQ(doc["service_DeviceID"], CoreDataSync::service_DeviceID());
  // empty() is also true of null and of [], so is_object() is what pins the area to {}.
  EXPECT_TRUE(doc["acc_AllLevels"].empty() && doc["acc_AllLevels"].is_object());
  EXPECT_TRUE(doc["acc_TrophyN"].empty() && doc["acc_TrophyN"].is_object());
  EXPECT_EQ(Keys(doc["Currency"]), (std::vector<std::string>{"acc_COINS", "acc_TOKENS", "acc_CRYSTALS", "acc_CANDY", "acc_TICKET"}));
  EXPECT_FALSE(doc.contains("repmax_DailyIndex"));
  // Asked for another account's id, the packet carries the placeholder name.
  EXPECT_EQ(CoreDataSync::GetJSonSyncData("other-account").GCUserName, "Noname");
}

TEST_F(SyncDocumentTest, AFullProfileReadsBackWithTheSameValuesAndNumberForms) {
  ProfileSample::FillAndSaveFullProfile();
  // Written straight to the settings: the 1 must come out as repmax_GarageBuyed2 below.
  Prefs::SetInt("GarageSlotState2", 1);
  ProfileSample::InstallContent();
  // The entry reads as key=state, so "1=2" has to travel as a repmax_keyState of 2.
  PrefsArray::SetStringArray("Trophy_2", {"1=2"});
  PrefsArray::SetStringArray("Trophy_3", {"1=0"});  // a state entry of 0 is no state
  const SyncDataPacket built = CoreDataSync::GetJSonSyncData();
  const std::string text = built.ToJSon();
  // The text is compact, with no line breaks and no blank after a comma. The second check also
  // relies on no sample value holding a comma followed by a blank.
  EXPECT_EQ(text.find("\n"), std::string::npos);
  EXPECT_EQ(text.find(", "), std::string::npos);

  const Json doc = Json::parse(text);
  // Stops the test on an empty area: doc is const, and operator[] on a const Json must not be
  // asked for a member that is missing.
  ASSERT_FALSE(doc["acc_AllLevels"].empty());
  const Json& level19 = doc["acc_AllLevels"]["19"];
  // dump() is compared because the form matters and not only the value. Widened to a double, the
  // largest float would print as 3.4028234663852886e+38.
  EXPECT_EQ(level19["repold_MaxLenght"].dump(), "3.4028235e+38") << "single precision, shortest form";
  EXPECT_EQ(level19["repmax_WasComplete"].dump(), "1") << "bools travel as 1 and 0";
  EXPECT_FALSE(doc["acc_TrophyN"].contains("Trophy_3"));
  EXPECT_EQ(doc["acc_TrophyN"]["Trophy_2"]["repmax_keyState"], 2);
  EXPECT_EQ(doc["repmax_GarageBuyed2"], 1);

  const SyncDataPacket read(text);
  EXPECT_FALSE(read.readingFailed());
  // Equal text covers values, key order and number forms in one check, so reading loses nothing
  // that writing puts in.
  EXPECT_EQ(read.ToJSon(), text);
  // The read-only key: read, never written back.
  Json withDaily = doc;
  withDaily["repmax_DailyIndex"] = {1, 2, 3};
  const SyncDataPacket daily(withDaily.dump());
  EXPECT_EQ(daily.DailyIndex, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Json::parse(daily.ToJSon()).contains("repmax_DailyIndex"));
}

TEST_F(SyncDocumentTest, ReadingNeverThrowsAndWarnsAboutWhatDoesNotRead) {
  {
    Engine::Log::Capture log;
    // The text is no JSON at all. The constructor still returns a usable packet: the id is 0, the
    // maps are empty, and the log names the areas that did not convert.
    const SyncDataPacket p("x");
    EXPECT_EQ(p.LastSyncId, 0u);
    EXPECT_TRUE(p.AllLevelSyncData.empty());
    for (const char* field : {"AllLevelSyncData", "AllPartsSyncData", "CurrencySyncData", "TrophySyncData", "TrophyTaskSyncData"})
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, std::string("SyncDataPacket.SyncDataPacket : ") + field + " not converted"));
    // A lower bound, so more integer fields can join the packet without breaking the test.
    EXPECT_GE(log.Count(Engine::LogLevel::Warning, "Int32"), 14);
  }
  {
    Engine::Log::Capture log;
    // Three mismatches that stay local to their field: a list where a map belongs gives an empty
    // map, "77" reads as 77, and "3x" gives 0 and not the 3 it starts with.
    const SyncDataPacket p(R"({"acc_AllLevels":[1],"service_lastSyncId":"77","repmax_UserLevel":"3x"})");
    EXPECT_TRUE(p.AllLevelSyncData.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "AllLevelSyncData not converted"));
    EXPECT_EQ(p.LastSyncId, 77u) << "a number in a text reads by its text";
    EXPECT_EQ(p.UserLevel, 0);
  }
  {
    // An element of the wrong kind ends the reading: the id is dropped, the rest stays empty.
    Engine::Log::Capture log;
    const SyncDataPacket p(R"({"service_lastSyncId":5,"set_SpecialEvents":["a",{"b":1}],"set_PurchasedEquipment":[1,2]})");
    // The id of 0 is also what a fresh profile carries, so a caller needs this flag to tell a
    // failed reading from a profile that has not synced yet.
    EXPECT_TRUE(p.readingFailed());
    EXPECT_EQ(p.LastSyncId, 0u);
    EXPECT_TRUE(p.AllPurchasedItemsData.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SyncDataPacket.SyncDataPacket : Error converting data:"));
  }
  EXPECT_FALSE(CoreDataSync::ConvertToBoolWithCheck(Json(true))) << "a JSON true is no 1";
  EXPECT_TRUE(CoreDataSync::ConvertToBoolWithCheck(Json(1)));
  // A negative number gives 0. A plain cast would wrap -1 to 18446744073709551615, an id newer
  // than any other.
  EXPECT_EQ(CoreDataSync::ConvertToUInt64WithCheck(Json(-1)), 0u);
  // The largest 64-bit value must come back exact, which a detour through a double would not
  // allow.
  EXPECT_EQ(CoreDataSync::ConvertToUInt64WithCheck(Json("18446744073709551615")), 18446744073709551615ull);
  // One above the largest Int32 (2147483647): out of range gives 0, neither wrapped to a negative
  // number nor cut to the limit.
  EXPECT_EQ(CoreDataSync::ConvertToInt32WithCheck(Json("2147483648")), 0);
  EXPECT_FLOAT_EQ(CoreDataSync::ConvertToFloatWithCheck(Json("1.5e3")), 1500.f);
  // Number parsers commonly accept "nan", so it is checked apart: the result has to be a plain 0.
  EXPECT_EQ(CoreDataSync::ConvertToFloatWithCheck(Json("nan")), 0.f);
  EXPECT_EQ(CoreDataSync::ConvertToStringWithCheck(Json()), "");
}

TEST_F(SyncDocumentTest, VersionsCompareByTheirNumberedParts) {
  // The game's own version is 1.40, and parts compare as numbers. "1.4" is Old because 4 is less
  // than 40, "1.40.1" is New by its extra part, and a missing part counts as older. "1.4x" is Old,
  // although as plain text it would sort after "1.40".
  const std::vector<std::pair<std::string, V>> cases = {
      {"1.40", V::Current}, {"1.39", V::Old}, {"1.4", V::Old},   {"1", V::Old},      {"", V::Old},
      {"1.41", V::New},     {"2.0", V::New},  {"1.40.1", V::New}, {"1.4x", V::Old}, {"0.99", V::Old},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(CoreDataSync::isNewVersion(text), expected) << text;
}

TEST_F(SyncDocumentTest, AProfileClearedAndAppliedAgainIsTheSameProfile) {
  ProfileSample::FillAndSaveFullProfile();
  ProfileSample::InstallContent();
  PrefsArray::SetStringArray("Trophy_2", {"1=2"});
  Prefs::SetInt("WereGivenSpin", 1);
  Prefs::SetInt("splashTutorial_1", 1);
  Prefs::SetInt("Level", 4);
  Prefs::SetInt("Experience", 120);
  Prefs::SetInt("ExperienceTotal", 900);
  Prefs::SetString("lastSyncID", "41");
  Prefs::SetString("lastSyncData", "2026-01-01T00:00:00Z");
  ASSERT_TRUE(Prefs::Save());
  Json original = Json::parse(CoreDataSync::GetJSonSyncData().ToJSon());

  // Made from the text before the clearing, so nothing in the packet depends on the stores that
  // are about to be emptied.
  const SyncDataPacket packet(original.dump());
  CoreDataSync::ClearSyncData();
  EXPECT_TRUE(CoreData::AllLevel().empty());
  // The content goes in again before the packet is applied, as it did before the first document
  // was built, so both documents are built over the same content.
  ProfileSample::InstallContent();
  CoreDataSync::ApplyNewData(packet, false);
  Json applied = Json::parse(CoreDataSync::GetJSonSyncData().ToJSon());
  // Play time can run on between the two documents, so this key is taken out of both before they
  // are compared.
  for (Json* d : {&original, &applied}) d->erase("acc_TotalGameTime");
  // diff() gives a list of patch steps, and an empty list means equal. On a failure the dump names
  // the keys that differ.
  EXPECT_EQ(Json::diff(original, applied), Json::array()) << Json::diff(original, applied).dump();
  // The previous level equals the applied level 4 and the calculated total equals the applied 900,
  // so the applied profile leaves no step open for the level-up dialog.
  EXPECT_EQ(Prefs::GetInt("SplashLevelUpPrevLevel", 0), 4);
  EXPECT_EQ(Prefs::GetInt("ExperienceCalculated", 0), 900);
}

TEST_F(SyncDocumentTest, ApplyingTakesEachAreaByItsRules) {
  ProfileSample::InstallContent();
  // Local state that the document below contradicts or leaves out: slot 1 is open against a 0, the
  // spin flag is 1 against a 2, and Trophy_3 and the 77 tokens are not mentioned.
  Prefs::SetInt("GarageSlotState1", 1);
  Prefs::SetInt("WereGivenSpin", 1);
  PrefsArray::SetStringArray("Trophy_3", {"1=2"});
  CurrencyManager::SetMoney(77, CurrencyType::TOKENS);
  const std::string doc = R"({
    "service_GVer":"1.40","service_lastSyncId":9,
    "repmax_GarageBuyed1":0,"repmax_GarageBuyed3":2,"repmax_WereGivenSpin":2,"repmax_Tutorial2":1,
    "acc_AllLevels":{"4":{"LevelId":99,"repmax_Purchased":true,"repmax_WasComplete":1,"unique_RecordTimePoints":"x"},
                     "x":{"repmax_WasComplete":1},
                     "6":{"unique_RecordTimePoints":[1,"a",2.5]}},
    "acc_PartN":{},
    "Currency":{"acc_coins":500,"acc_GOLD":3},
    "acc_TrophyN":{"Trophy_2":{},"Currency_COINS":{"repmax_keyState":2},"Trophy_4":7},
    "acc_TrophyTaskN":{},
    "set_SpecialEvents":["Halloween","Halloween"]})";
  Engine::Log::Capture log;
  CoreDataSync::ApplyNewData(SyncDataPacket(doc), false);

  // Levels: the member's name is the id; a JSON true is no 1; bad time points are dropped.
  ASSERT_EQ(CoreData::AllLevel().size(), 2u);
  // Level 4 carries a LevelId of 99 inside, yet it is found under 4. The member named "x" gives no
  // id, which is why two levels remain out of three.
  EXPECT_FALSE(CoreData::AllLevel().at(4).Purchased);
  EXPECT_TRUE(CoreData::AllLevel().at(4).WasComplete);
  EXPECT_TRUE(CoreData::AllLevel().at(4).RecordTimePoint->empty());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "CoreDataSync.UploadAllLevelSyncData : recordTimePoint not converted"));
  // Inside a list an element that is no number becomes 0 and keeps its place, so the later points
  // do not shift. Only a value that is no list at all, as in level 4, gives an empty list.
  EXPECT_EQ(*CoreData::AllLevel().at(6).RecordTimePoint, (std::vector<double>{1, 0, 2.5}));
  // Level 6 does not name this record, and its default is the largest float and not 0.
  EXPECT_EQ(CoreData::AllLevel().at(6).MaxLenght, std::numeric_limits<float>::max());
  EXPECT_TRUE(GamePartData::UserParts().empty()) << "a record without parts empties the part tables";
  // Balances: case and "acc_" do not matter; no currency is an error; the others keep theirs.
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 500);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::TOKENS), 77);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "CoreDataSync.uploadCurrencySyncData : Currency acc_GOLD not set;"));
  // Slots open, never close; only a 1 sets the spin flag; the tutorial flag follows the record.
  EXPECT_EQ(Prefs::GetInt("GarageSlotState1", 0), 1);
  // The document says 2 for this slot. Any opening is stored as a plain 1.
  EXPECT_EQ(Prefs::GetInt("GarageSlotState3", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("WereGivenSpin"));
  EXPECT_EQ(Prefs::GetInt("splashTutorial_2", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("splashTutorial_1"));
  // Trophies: a named one without a state is 0, one not named keeps its own, and a member that
  // names another stored key or holds no map is passed over.
  EXPECT_EQ(PrefsArray::GetStringArray("Trophy_2"), (std::vector<std::string>{"1=0"}));
  EXPECT_EQ(PrefsArray::GetStringArray("Trophy_3"), (std::vector<std::string>{"1=2"}));
  EXPECT_FALSE(Prefs::HasKey("Trophy_4"));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 500) << "a trophy member wrote no balance";
  // The document names the event twice; the completed list keeps it once.
  EXPECT_EQ(CoreData::CompletedSpecialEvents(), (std::vector<std::string>{"Halloween"}));
  EXPECT_EQ(CoreDataSync::service_lastSyncID(), 9u);
}

TEST_F(SyncDocumentTest, AServerProfileIsCheckedWholeBeforeAnythingIsApplied) {
  const std::string good = CoreDataSync::GetJSonSyncData().ToJSon();
  // This is empty when nobody is signed in, which the loop below allows for.
  const std::string user = Json::parse(good)["service_GCUserID"];
  std::string why;
  // Json(good) is a JSON string that holds the document's text. The profile is expected in that
  // form, so the parsed object is refused further down.
  EXPECT_TRUE(CoreDataSync::ReadServerProfile(Json(good), user, why)) << why;
  Json other = Json::parse(good);
  other["service_GCUserID"] = "someone-else";
  Json noParts = Json::parse(good);
  noParts.erase("acc_PartN");
  // Each case gets past the checks of the ones before it: 5 and an object are no text, "[]" parses
  // but is no object, "{}" has no members, the next lacks only acc_PartN, and the last differs
  // only in its account.
  const std::vector<std::pair<Json, std::string>> bad = {
      {Json(5), "not a JSON text"},
      {Json::parse(good), "not a JSON text"},
      {Json("[]"), "not a JSON object"},
      {Json("{}"), "empty"},
      {Json(noParts.dump()), "acc_PartN"},
      {Json(other.dump()), "another account"},
  };
  for (const auto& [profile, reason] : bad) {
    // Cleared so that a reason left by the previous case cannot satisfy this one.
    why.clear();
    EXPECT_FALSE(CoreDataSync::ReadServerProfile(profile, user.empty() ? "me" : user, why)) << profile.dump();
    EXPECT_NE(why.find(reason), std::string::npos) << why;
  }
}

// ---------------------------------------------------------------------------------------------

class ProtectedPrefsTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's directory. A
    // leftover directory of the same name is removed first.
    dir_ = fs::temp_directory_path() / ("dh_sealed_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The test ends with a settings file of dir_ still open. Moving to memory lets go of it before
    // the directory is removed and before the base class cleans up.
    Prefs::OpenInMemory();
    fs::remove_all(dir_);
    GameTest::TearDown();
  }
  fs::path dir_;
};

TEST_F(ProtectedPrefsTest, ASecretIsSealedInTheFileAndOpensOnlyWithItsKeyAndName) {
  const std::string secret = "Zq3-very-secret-device-token-0123456789abc";
  const std::string file = (dir_ / "settings.db").string();
  // Captures from before the first write to the end, because the last check goes through the lines
  // logged by the whole test.
  Engine::Log::Capture log;
  ASSERT_TRUE(Prefs::Open(file));
  CoreDataSync::setService_DeviceSecret(secret);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(CoreDataSync::service_DeviceSecret(), secret);
  // Closed before the file is read as raw bytes, so that the search below sees what was finally
  // written.
  ASSERT_TRUE(Prefs::Close());

  // Neither the settings file nor its key file holds the secret's text.
  auto content = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty braces make a default istreambuf_iterator, which marks the end of the stream.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(content(file).find(secret), std::string::npos);
  const std::string keyFile = Engine::ProtectedPrefs::KeyFileFor(file);
  ASSERT_TRUE(fs::exists(keyFile));
  struct stat st {};
  ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode holds besides the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by its owner only";

  // A restart reads it again.
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(CoreDataSync::service_DeviceSecret(), secret);
  // Moved under another name, the sealed text does not open.
  Prefs::SetString("OtherSetting", Prefs::GetString("SyncDeviceSecret"));
  EXPECT_FALSE(Engine::ProtectedPrefs::GetString("OtherSetting"));
  // A plain text stored under the name is no secret either.
  Prefs::SetString("SyncDeviceSecret", secret);
  // The result is empty and not the stored text, so an unsealed value cannot pass for a secret.
  EXPECT_EQ(CoreDataSync::service_DeviceSecret(), "");
  ASSERT_TRUE(Prefs::Close());

  // The settings file copied without its key gives nothing away.
  fs::create_directories(dir_ / "copy");
  const std::string copy = (dir_ / "copy" / "settings.db").string();
  ASSERT_TRUE(Prefs::Open(file));
  // Sealed again, because the step above left plain text under the name. Without this the copy
  // would fail for that reason and not for its missing key.
  CoreDataSync::setService_DeviceSecret(secret);
  ASSERT_TRUE(Prefs::Close());
  fs::copy_file(file, copy);
  ASSERT_TRUE(Prefs::Open(copy));
  EXPECT_EQ(CoreDataSync::service_DeviceSecret(), "");
  // Covers the lines logged by the failed openings too: an error may name the setting but not its
  // value.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}
