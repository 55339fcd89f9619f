/*
 * Takes a complete profile through a real settings file and back: fill and save, snapshot the
 * state as a map of texts, close, reopen with empty memory, load, snapshot again and compare. The
 * damage tests spoil stored values between the reopening and the load, then check which entries
 * changed and what was logged. Others count the transactions that reach the file through a save
 * hook. A second fixture without a file of its own covers the version stamp, the forms of a level
 * record and the level-id list.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <functional>

#include "core/boot/Boot.h"
#include "core/config/CoreDataConfigLoader.h"
#include "economy/currency/CurrencyManager.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/text/TextPresets.h"
#include "core/profile/CoreDataProtection.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/state/LevelParam.h"
#include "platform/device.h"
#include "platform/log.h"
#include "tests/profile/ProfileSample.h"
#include "tests/support/GameFixture.h"

namespace DH {
namespace {

using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsArray;
namespace PS = ProfileSample;
namespace fs = std::filesystem;

// A real settings file in a temporary folder, reopened as a new process would.
class ProfileFileTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    Testing::GameTest::SetUp();
    // mkdtemp overwrites the six X characters in place, so it needs a writable array and not a
    // string literal. A folder of its own keeps one test's files away from another's.
    char tmpl[] = "/tmp/dh_profile_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
    // The device_id file lies in the same folder as the settings file. The integrity data depends
    // on that identifier, so the folder is set before anything of the profile is written.
    Engine::Device::SetIdentifierFolder(dir_);
    ASSERT_TRUE(Prefs::Open(dir_ + "/settings.db"));
  }
  void TearDown() override {
    // The store is closed before its folder is deleted, and the identifier folder is let go so
    // that a later test does not look into a folder that is gone.
    Prefs::Close();
    Engine::Device::SetIdentifierFolder("");
    std::filesystem::remove_all(dir_);
    Testing::GameTest::TearDown();
  }
  // Leaves nothing but the files: the reset drops the game state, then the identifier folder, the
  // store and the content are set up again, ready for a load. A failed ASSERT here returns from
  // Reopen alone; the calling test records the failure and runs on.
  void Reopen() {
    ASSERT_TRUE(Prefs::Close());
    Testing::ResetGame();
    Engine::Device::SetIdentifierFolder(dir_);
    ASSERT_TRUE(Prefs::Open(dir_ + "/settings.db"));
    PS::InstallContent();
  }
  // The snapshot is taken while memory still holds what was saved. On return nothing is loaded
  // yet, which gives a test the chance to spoil the store before it calls LoadAllData.
  std::map<std::string, std::string> SaveFullAndReopen() {
    PS::FillAndSaveFullProfile();
    auto before = PS::Snapshot();
    Reopen();
    return before;
  }
  std::string dir_;
};

TEST_F(ProfileFileTest, FullProfileReadsBackEqualInANewStore) {
  const auto before = SaveFullAndReopen();
  // Guards the comparison below: two nearly empty snapshots would be equal as well and prove
  // nothing.
  ASSERT_GT(before.size(), 100u);
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  const auto after = PS::Snapshot();
  EXPECT_EQ(after, before);
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "CoreData"));
  // Spot checks of the stored forms.
  EXPECT_EQ(Prefs::GetString("FirstLaunchDate"), "03/04/2026 05:06:07");
  EXPECT_EQ(Prefs::GetString("GameStopwatch"), "01:02:05.5000000");
  // An entry's place is not its code: place 4 holds code 2 and place 2 holds code 4. Tests pick
  // entries by place, and the number before the equals sign tells the field.
  EXPECT_EQ(PrefsArray::GetStringArray("Level_19")[4], "2=False");
  EXPECT_EQ(PrefsArray::GetStringArray("Level_19")[2], "4=10.625");
  // The largest float is written with eight digits, and that is enough for it to read back as
  // exactly the same value.
  EXPECT_EQ(PrefsArray::GetStringArray("Level_19")[5], "5=3.4028235E+38");
  EXPECT_EQ(CoreData::AllLevel().at(19).MaxLenght, 3.40282347e+38f);
  EXPECT_FALSE(Prefs::HasKey("RecordTimePoints_7"));
  // A second load of the same process does only the version stamp.
  CoreData::MainData::counters().SeqiAP = 77;
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CoreData::MainData::SeqiAP(), 77);
}

// One row of the damage table. spoil changes the store after the reopening, expect edits the
// snapshot of the undamaged profile into what the load should give, and errorLine is a piece of
// text that has to occur in an error line of that load. An expect that changes nothing stands for
// a full recovery.
struct Corruption {
  const char* name;
  std::function<void()> spoil;
  std::function<void(std::map<std::string, std::string>&)> expect;
  const char* errorLine;
};

// Swaps the count, which is the part text up to its first space: "3 L1" with "0" becomes "0 L1". A
// text without a space would make substr throw.
std::string WithCount(const std::string& partText, const std::string& count) {
  return count + partText.substr(partText.find(' '));
}

// Writes the list back without renewing its check data. For a level record that means a change to
// a checked entry fails the integrity check, while a change to entry 6, which is not part of the
// check text, gets through to the parser.
void ReplaceEntry(const std::string& key, std::size_t index, const std::string& entry) {
  auto e = PrefsArray::GetStringArray(key);
  e.at(index) = entry;
  PrefsArray::SetStringArray(key, e);
}

// Changes the first match in row 1 of the design. The searched text has to be there, since replace
// throws when find has found nothing.
void ReplaceInZone(const std::string& from, const std::string& to) {
  auto rows = PrefsArray::GetStringArray("ConstructionZone");
  rows[1].replace(rows[1].find(from), from.size(), to);
  PrefsArray::SetStringArray("ConstructionZone", rows);
}

TEST_F(ProfileFileTest, EachCorruptedValueFallsBackAloneWithAnErrorLine) {

  // The error text shows which guard should catch the damage. Rows with "realtimeHash" make a
  // value and its check data disagree; the others are refused when the value itself is read. Most
  // rows expect one snapshot entry to fall back, and a few expect no change because the loader
  // recovers or skips just the bad piece.
  const std::vector<Corruption> rows = {
      {"part count with a wrong integrity hash",
       [] { Prefs::SetInt(CoreDataProtection::CompanionKey("Part_31"), Prefs::GetInt(CoreDataProtection::CompanionKey("Part_31")) + 1); },
       [](auto& m) { m["part/31"] = WithCount(m["part/31"], "0"); }, "realtimeHash"},
      {"part level stored as text", [] { Prefs::SetString("PropPart_31", "high"); },
       [](auto& m) { m["part/31"] = m["part/31"].substr(0, m["part/31"].find('L') + 1) + "0" +
                                    m["part/31"].substr(m["part/31"].find(' ', m["part/31"].find('L'))); },
       "does not hold an integer"},
      {"level record with a bad field", [] { ReplaceEntry("Level_19", 6, "7=lots"); },
       [](auto& m) { m.erase("level/19"); }, "CoreDataLoader.loadAllLevelsFromPrefs : level 19"},
      {"level record that fails its integrity data", [] { ReplaceEntry("Level_3", 1, "3=9999"); },
       [](auto& m) { m.erase("level/3"); }, "realtimeHash"},
      {"level id list with a bad number", [] { Prefs::SetString("AllLevels", "1|2|x"); }, [](auto&) {},
       "CoreDataLoader.loadAllLevelsFromPrefs : "},
      {"level time points that are not numbers", [] { PrefsArray::SetStringArray("RecordTimePoints_5", {"1.5", "abc"}); },
       [](auto& m) { m["level/5"] = m["level/5"].substr(0, m["level/5"].find('[')) + "[]"; }, "level 5 time points"},
      {"truncated moon level states", [] { Prefs::SetString("MoonChallengeLevelsStatus", "2|2"); },
       [](auto& m) { m["moonLevels"] = "0,0,0,0,0,0,"; }, "realtimeHash"},
      {"moon attempts stored as text", [] { Prefs::SetString("MoonAttempts", "x"); },
       [](auto& m) { m["moonAttempts"] = "3"; }, "key (MoonAttempts) does not hold an integer"},
      {"moon tries with a bad number", [] { Prefs::SetString("DailyTotalCountOfTry", "5|x"); },
       [](auto& m) { m["moonTries"] = "0,0,0,0,0,0,"; }, "CoreDataLoader.loadMoonMission : "},
      {"owned equipment with a bad number", [] { Prefs::SetString("PurchasedEquipment", "120|x"); },
       [](auto& m) { m["equipOwned"] = "120,162,164,49,"; }, "CoreDataLoader.loadEquipFromPrefs : "},
      {"worn equipment entry without an id", [] { PrefsArray::SetStringArray("UseEquipment", {"0", "1:164", "2:305", "3:49"}); },
       [](auto& m) { m["equipWorn"] = "0:120,1:164,2:305,3:49,"; }, "CoreDataLoader.loadEquipFromPrefs : parsing error"},
      {"design with a row missing",
       [] {
         // Four good rows are not enough for a partial design: the whole zone is expected to be
         // clear.
         auto r = PrefsArray::GetStringArray("ConstructionZone");
         r.pop_back();
         PrefsArray::SetStringArray("ConstructionZone", r);
       },
       [](auto& m) { m["zone"] = "clear"; }, "has 4 rows instead of 5"},
      {"design with a rotation that is no number", [] { ReplaceInZone("25:90", "25:ninety"); },
       [](auto& m) { m["zone"] = "clear"; }, "the rotation is not a number"},
      {"design with a cell cut short", [] { ReplaceInZone("25:90|", "25|"); }, [](auto& m) { m["zone"] = "clear"; },
       "has no rotation"},
      {"tournament lives stored as text", [] { Prefs::SetString("TourneyAttempts", "x"); },
       [](auto& m) { m["tourney"] = "3"; }, "key (TourneyAttempts) does not hold an integer"},
      {"play time that is no duration", [] { Prefs::SetString("GameStopwatch", "soon"); },
       [](auto& m) { m["playTime"] = "0"; }, "CoreDataLoader.loadGameStopWatch : problem of parsing key: (GameStopwatch)"},
      {"counter stored as text", [] { Prefs::SetString("countOfStartingGame", "many"); },
       [](auto& m) { m["countOfStartingGame"] = "0"; }, "key (countOfStartingGame) does not hold an integer"},
      {"first launch date that is no date", [] { Prefs::SetString("FirstLaunchDate", "yesterday"); },
       [](auto& m) { m["firstLaunchDate"] = Engine::DateTime::MinValue().ToString(); }, "FirstLaunchDate is not a date"},
      {"trophy state out of range",
       [] {
         // The impossible state gets valid check data. Without it the integrity check would reject
         // the entry first, as it does for Trophy_3 below, and the range check would not be
         // reached.
         PrefsArray::SetStringArray("Trophy_2", {"1=9"});
         CoreDataProtection::WriteCheckData("Trophy_2", "1=9");
       },
       [](auto& m) { m["trophy/2"] = "0"; }, "bad state entry"},
      {"trophy that fails its integrity data", [] { PrefsArray::SetStringArray("Trophy_3", {"1=4"}); },
       [](auto& m) { m["trophy/3"] = "0"; }, "realtimeHash"},
      {"task that fails its integrity data", [] { PrefsArray::SetStringArray("TrophyTask_101", {"1=2"}); },
       [](auto& m) { m["task/101"] = "0"; }, "realtimeHash"},
      {"unannounced tasks that fail their integrity data", [] { Prefs::SetString("TrophiesNotShowedYet", "102|103"); },
       [](auto& m) { m["notShowed"] = ""; }, "realtimeHash"},
      {"coin balance that fails its integrity data", [] { Prefs::SetInt("Currency_COINS", 99999); },
       [](auto& m) { m["coins"] = "0"; }, "realtimeHash"},
      {"rover hash list with a foreign entry",
       [] {
         // The bad entry is put between good ones, and the snapshot stays as it was: the loader
         // skips that entry and keeps the hashes behind it.
         auto h = PrefsArray::GetStringArray("ConstructedRovers");
         h.insert(h.begin() + 1, "not-a-hash");
         PrefsArray::SetStringArray("ConstructedRovers", h);
       },
       [](auto&) {}, "not a design hash"},
      {"sound switch stored as text", [] { Prefs::SetString("SoundEffect", "loud"); },
       [](auto& m) { m["soundEffect"] = "on"; }, "key (SoundEffect) does not hold an integer"},
      {"event join date that is no date", [] { Prefs::SetString("SpecialEventLastJoinDate_Xmas2016", "12/45/2026"); },
       [](auto& m) { m["lastJoin"] = Engine::DateTime::MinValue().ToString(); }, "is not a date"},
      {"completed events stored as a number", [] { Prefs::SetInt("SpecialEvents", 5); },
       [](auto& m) { m["events"] = ""; }, "CoreDataLoader.loadCompletedEvents : "},
      {"event level states with a bad number", [] { Prefs::SetString("Xmas2016_LevelsStatus", "1|x"); },
       [](auto& m) { m["xmasLevels"] = std::string(GameModeSpecialEvent::LEVELS_ID().size() * 2, ',');
                     // Turns a run of commas into one "0," per level by setting the even places:
                     // three levels would give "0,0,0,".
                     for (std::size_t i = 0; i < m["xmasLevels"].size(); i += 2) m["xmasLevels"][i] = '0'; },
       "CoreDataLoader.loadXmas2016Mission : "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Prefs::DeleteAll();
    Testing::ResetGame();
    Engine::Device::SetIdentifierFolder(dir_);
    ASSERT_TRUE(Prefs::Open(dir_ + "/settings.db"));
    // The file on disk may still hold the previous row's profile, so it is emptied once more after
    // it has been opened again.
    Prefs::DeleteAll();
    auto expected = SaveFullAndReopen();
    // The damage comes after the reopening and before the load. Earlier, the save would overwrite
    // it; later, the load would already have read the good value.
    row.spoil();
    row.expect(expected);
    Engine::Log::Capture cap;
    CoreDataLoader::LoadAllData();
    const auto after = PS::Snapshot();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, row.errorLine)) << row.errorLine;
    // The comparison goes by key in both directions, so a failure names the one entry that was
    // lost or changed here, or that appeared in the loop below.
    for (const auto& [k, v] : expected) {
      auto it = after.find(k);
      if (it == after.end())
        ADD_FAILURE() << k << " is missing";
      else
        EXPECT_EQ(it->second, v) << k;
    }
    for (const auto& [k, v] : after)
      if (!expected.count(k)) ADD_FAILURE() << k << " appeared: " << v;
  }
}

TEST_F(ProfileFileTest, ADroppedLevelRecordAndItsNeighboursSurviveTheNextSave) {
  SaveFullAndReopen();
  // Code 7 is outside the check text, so this record passes its integrity check and is dropped by
  // the parser.
  ReplaceEntry("Level_2", 6, "7=lots");
  const auto badText = PrefsArray::GetStringArray("Level_2");
  const auto neighbour = PrefsArray::GetStringArray("Level_3");
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.loadAllLevelsFromPrefs : level 2: "));
  EXPECT_FALSE(CoreData::AllLevel().count(2));
  EXPECT_TRUE(CoreData::AllLevel().count(3));
  EXPECT_TRUE(CoreData::AllLevel().count(9000));  // records after the bad one still load
  // Level 5 is changed and saved while level 2 is missing from memory. The save must not rewrite
  // the store from what is loaded: the unreadable text, the neighbour and the id list all have to
  // stay as they were.
  CoreData::AllLevel().at(5).CountOfTry = 99;
  CoreDataSaver::SaveLevelByID(5);
  EXPECT_EQ(PrefsArray::GetStringArray("Level_2"), badText);
  EXPECT_EQ(PrefsArray::GetStringArray("Level_3"), neighbour);
  EXPECT_EQ(PrefsArray::GetIntArray("AllLevels"), PS::LevelIds());
}

// A damaged device identifier file changes nothing: the copy kept in the settings file gives
// the same identifier, so every integrity check of the profile still passes.
TEST_F(ProfileFileTest, ADamagedDeviceIdentifierFileLosesNothing) {
  const auto before = SaveFullAndReopen();
  // The file is overwritten while the store is closed. Reopen closes the store again, so Close has
  // to report success on a closed store too.
  ASSERT_TRUE(Prefs::Close());
  std::ofstream(dir_ + "/device_id", std::ios::binary | std::ios::trunc) << "\x01\x02 not an identifier";
  Reopen();
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "CoreDataProtection"));
  EXPECT_EQ(PS::Snapshot(), before);
}

// A profile none of whose integrity data belongs to this device (its identifier file lost, or a
// store from another device) is copied aside whole before the checks reset it, and the player
// is told.
TEST_F(ProfileFileTest, AProfileNothingOfWhichChecksIsKeptAsideAndThePlayerTold) {
  SaveFullAndReopen();
  ASSERT_TRUE(Prefs::Close());
  // Only the identifier file goes; the profile keys stay untouched, but their check data no longer
  // fits what this device calculates.
  fs::remove(dir_ + "/device_id");
  Reopen();
  CoreDataConfigLoader::requestStarter() = [] { return false; };
  Engine::Log::Capture cap;
  Engine::CreateGameObject("GameLoader")->AddComponent<GameLoader>();  // loads the profile
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataProtection.KeepAsideWhenNothingChecks : none of the "));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "the profile was kept aside in " + dir_ + "/settings.db.kept-"));
  ASSERT_TRUE(MessageBox::waitingMessage().has_value());
  EXPECT_EQ(*MessageBox::waitingMessage(), TextPresets::Get(TextPresets::Progress_kept_aside));
  // A balance that fails its check becomes 0, unlike a missing balance, which gets the starting
  // amount of a new player.
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), 0) << "reset in the store in use";
  std::string kept;
  // The end of the copy's name is not known here, so the file is found by its beginning; rfind
  // with position 0 matches at the start of the name or not at all.
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename().string().rfind("settings.db.kept-", 0) == 0) kept = entry.path().string();
  ASSERT_FALSE(kept.empty());
  // The copy holds the profile as it was.
  ASSERT_TRUE(Prefs::Close());
  // The copy is opened as the store and its raw keys are read without a load, because a load would
  // run the checks and write reset values into it. 1234 is the balance from before the reset.
  ASSERT_TRUE(Prefs::Open(kept));
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), 1234);
  EXPECT_TRUE(Prefs::HasKey("Level_19"));
  EXPECT_TRUE(Prefs::HasKey("Part_30"));
  ASSERT_TRUE(Prefs::Close());
  // Once the profile belongs to this device again, nothing more is kept aside.
  ASSERT_TRUE(Prefs::Open(dir_ + "/settings.db"));
  // Saving a part stores check data made with the present identifier. One entry that passes is
  // enough to end the "nothing checks" case, so the returned path is empty.
  CoreDataSaver::SavePart(30, 2);
  EXPECT_TRUE(CoreDataProtection::KeepAsideWhenNothingChecks().empty());
}

// A level-id list that does not read loses no level: the loader finds the records by their keys,
// and the next level save writes the list again from every record in the store.
TEST_F(ProfileFileTest, ADamagedLevelListIsRebuiltFromEveryLevelRecord) {
  SaveFullAndReopen();
  Prefs::SetString("AllLevels", "1|2|x");
  {
    // The capture ends with this block, which keeps the error expected here apart from the log of
    // the second start, where no such error may appear.
    Engine::Log::Capture cap;
    CoreDataLoader::LoadAllData();
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.loadAllLevelsFromPrefs : "));
  }
  for (int id : PS::LevelIds()) EXPECT_TRUE(CoreData::AllLevel().count(id)) << id;
  CoreData::AllLevel().emplace(77, LevelData(77, true, false));
  CoreDataSaver::SaveLevelByID(77);
  std::vector<int> expected = PS::LevelIds();  // the records found, by id, then the level saved
  // The new id goes to the end and is not sorted in: 77 stands behind 9000.
  expected.push_back(77);
  EXPECT_EQ(PrefsArray::GetIntArray("AllLevels"), expected);
  // The rebuilt list carries its integrity data: the next start reads every level.
  Reopen();
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "AllLevels"));
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "loadAllLevelsFromPrefs"));
  for (int id : expected) EXPECT_TRUE(CoreData::AllLevel().count(id)) << id;
}

// One game action reaches the file in one transaction: a setter that asks for a save mid-way
// (the challenge lives, the free spins) never commits half of what the action writes.
namespace {
// Carries test code into a frame, so that its writes happen where game code would make them.
struct ActionInUpdate : Engine::Component {
  std::function<void()> action;
  void Update() override {
    // exchange empties action before the call runs. The next frame therefore finds nothing to do,
    // and an action that sets a follow-up does not have it wiped afterwards.
    if (action) std::exchange(action, nullptr)();
  }
};
}  // namespace

TEST_F(ProfileFileTest, OneGameActionIsOneTransaction) {
  std::vector<std::vector<std::string>> commits;  // the keys of each transaction
  // The hook runs at each save while the written keys are still pending, so every element of
  // commits lists the keys of one transaction.
  Prefs::SetSaveHookForTests([&] {
    commits.push_back(Prefs::PendingKeys());
    return true;
  });
  auto wrote = [&](std::size_t i, std::initializer_list<const char*> keys) {
    // Stops before commits[i] is read when there are too few transactions. It leaves the lambda
    // only, not the test around it.
    ASSERT_GT(commits.size(), i);
    for (const char* k : keys)
      EXPECT_NE(std::find(commits[i].begin(), commits[i].end(), k), commits[i].end()) << k << " in commit " << i;
  };

  // A frame: a purchase that spends coins, restores a life and grants spins.
  auto* host = Engine::CreateGameObject("action")->AddComponent<ActionInUpdate>();
  // The two setters that ask for a save stand between plain writes. If either committed at once,
  // Currency_COINS would land in a second transaction and the expected count of one would fail.
  host->action = [] {
    Prefs::SetInt("Currency_CRYSTALS", 5);
    CoreData::GameModes::Moon().ChallengeData().setAttempts(2);
    CoreData::setSpinsAvailable(3);
    Prefs::SetInt("Currency_COINS", 40);
  };
  // The action runs inside this frame and the requested save follows within it, which is why
  // nothing is left unsaved afterwards.
  rt().Frame(1.f / 60.f);
  ASSERT_EQ(commits.size(), 1u);
  wrote(0, {"Currency_CRYSTALS", "MoonAttempts", "SpinsRemains", "Currency_COINS"});
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  rt().Frame(1.f / 60.f);
  EXPECT_EQ(commits.size(), 1u) << "a frame that asks nothing saves nothing";

  // The profile load writes values back (lives among them) and commits nothing by itself.
  commits.clear();
  PS::ResetProfileState();
  PS::FillAndSaveFullProfile();
  EXPECT_TRUE(commits.empty());
  // No frame runs here, so the save has to be asked for directly; everything the fill wrote is
  // still pending and goes out together.
  ASSERT_TRUE(Prefs::Save());
  ASSERT_EQ(commits.size(), 1u) << "a full profile save is one transaction";
  wrote(0, {"AllLevels", "Level_19", "MoonAttempts", "Part_30", "ConstructionZone", "ConstructedRovers"});
  Reopen();
  // Forgets whatever the closing and reopening may have saved, so that the check below judges the
  // load alone.
  commits.clear();
  CoreDataLoader::LoadAllData();
  EXPECT_TRUE(commits.empty());

  // Going to the background is one transaction, with what its listeners write.
  GlobalTimeCounter::InitGlobalTimeCounter(Engine::Template{"GlobalTimeCounter", [] {
                                                               auto* go = Engine::CreateGameObject("GlobalTimeCounter");
                                                               go->AddComponent<GlobalTimeCounter>();
                                                               return go;
                                                             }});
  // The counter gets one frame to run before the pause, and that frame's saves are dropped so they
  // are not counted with it.
  rt().Frame(1.f / 60.f);
  commits.clear();
  auto sub = GlobalTimeCounter::OnApplicationActive().Subscribe([](int state) {
    // The comma operator puts both writes under the if. The first asks for a save in the middle of
    // the pause handling and the second follows it, so an early commit would split the transaction
    // here as well.
    if (state == 0) CoreData::GameModes::Moon().ChallengeData().setAttempts(1), Prefs::SetInt("NotificationIds", 0);
  });
  rt().SendApplicationPause(true);
  ASSERT_EQ(commits.size(), 1u);
  wrote(0, {"AllAlarms", "currentTimeState", "MoonAttempts", "NotificationIds", "Globaltime.ApplicationUptime",
            "GameStopwatch"});
  // The hook holds a reference to the local commits vector and has to be gone before that vector
  // is.
  Prefs::SetSaveHookForTests({});
}

// --- version stamp, level records --------------------------------------------------------------
class ProfileStoreTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    Testing::GameTest::SetUp();
    PS::InstallContent();
  }
};

TEST_F(ProfileStoreTest, VersionStampOfFreshOldAndCurrentStores) {
  // An empty store gets the stamp, an install time and a race counter of 0, but no splash tutorial
  // flag.
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(Prefs::GetString("GVer"), "1.40");
  EXPECT_TRUE(Prefs::HasKey("InstallDataTime"));
  EXPECT_EQ(Prefs::GetInt("countOfRacing", -1), 0);
  EXPECT_FALSE(Prefs::HasKey("splashTutorial_2"));

  Testing::ResetGame();
  PS::InstallContent();
  // An older stamp on a store with races behind it sets both splash flags to 1 and starts
  // countOfRacing again from 0.
  Prefs::SetString("GVer", "1.2");
  Prefs::SetInt("totalCountOfRace", 5);
  Prefs::SetInt("countOfRacing", 4);
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(Prefs::GetInt("splashTutorial_1"), 1);
  EXPECT_EQ(Prefs::GetInt("splashTutorial_2"), 1);
  EXPECT_EQ(Prefs::GetInt("countOfRacing"), 0);

  Testing::ResetGame();
  PS::InstallContent();
  // With the current stamp none of this happens, so the 4 survives the load.
  Prefs::SetString("GVer", "1.40");
  Prefs::SetInt("countOfRacing", 4);
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CoreData::MainData::CountOfRacing(), 4);
}

// Adds an id and its record the way a store would hold them. The check text of the list is the
// number of ids, not the ids, so it is renewed after each addition. Ids already in the list are
// added again as they are, which gives the twins used further down. With integrity data a record
// needs at least eight entries, as the entry at place 7 is read.
void StoreRecord(int id, const std::vector<std::string>& entries, bool withIntegrity) {
  auto ids = PrefsArray::GetIntArray("AllLevels");
  ids.push_back(id);
  PrefsArray::SetIntArray("AllLevels", ids);
  CoreDataProtection::WriteCheckData("AllLevels", std::to_string(ids.size()));
  PrefsArray::SetStringArray("Level_" + std::to_string(id), entries);
  if (withIntegrity)
    CoreDataProtection::WriteCheckData("Level_" + std::to_string(id), entries[0] + entries[1] + entries[2] + entries[4] + entries[7]);
}

TEST_F(ProfileStoreTest, RecordFormsPositionalMixedAndUnknownCodes) {
  CoreDataProtection::CheckData("start", "");  // protection on
  // Eight bare values are taken by their place: id, mileage, flight time, user level, purchased,
  // length, tries, complete. Coded entries may follow them: "15=40" sets the collected coins, and
  // the ones after it must not disturb the fields read so far.
  StoreRecord(19, {"19", "120.5", "8.25", "3", "True", "300", "7", "True", "15=40", "9=5", "21=5"}, true);
  // A coded record may leave fields out. The comma in "1,5" reads as a decimal point and gives
  // 1.5, and "true " counts as true despite its small letter and the space behind it.
  StoreRecord(7, {"1=7", "3=1,5", "8=true "}, false);  // short record: no integrity data needed
  CoreDataLoader::LoadAllData();
  const LevelData& a = CoreData::AllLevel().at(19);
  EXPECT_EQ(a.LevelId, 19);
  EXPECT_EQ(a.RecordMileage, 120.5f);
  EXPECT_EQ(a.RecordFlightTime, 8.25f);
  EXPECT_EQ(a.UserLevel, 3);
  EXPECT_TRUE(a.Purchased);
  EXPECT_EQ(a.MaxLenght, 300.0f);
  EXPECT_EQ(a.CountOfTry, 7);
  EXPECT_TRUE(a.WasComplete);
  EXPECT_EQ(a.TotalCoinsCollected, 40);
  const LevelData& b = CoreData::AllLevel().at(7);
  EXPECT_EQ(b.RecordMileage, 1.5f);
  EXPECT_TRUE(b.WasComplete);
  EXPECT_EQ(b.MaxLenght, 3.40282347e+38f);  // a record made from nothing
}

TEST_F(ProfileStoreTest, SavingAppendsToTheIdListAndKeepsTheFirstOfTwins) {
  CoreDataProtection::CheckData("start", "");
  PrefsArray::SetStringArray("AllLevels", {});
  Prefs::SetString("AllLevels", "3|19");
  CoreData::AllLevel()[7] = LevelData(7, true, false);
  CoreDataSaver::SaveLevelByID(7);
  EXPECT_EQ(Prefs::GetString("AllLevels"), "3|19|7");
  // The "3" hashed here is the number of ids in "3|19|7", not the first id.
  EXPECT_EQ(Prefs::GetInt(CoreDataProtection::CompanionKey("AllLevels")), CoreDataProtection::CalculateHash("AllLevels", "3"));
  CoreData::AllLevel()[19] = LevelData(19, false, false);
  // Level 19 is already in the list, so saving it adds no second 19. It has no time points, and
  // the key for them is then left out altogether.
  CoreDataSaver::SaveLevelByID(19);
  EXPECT_EQ(Prefs::GetString("AllLevels"), "3|19|7");
  EXPECT_FALSE(Prefs::HasKey("RecordTimePoints_19"));
  CoreDataSaver::SaveLevelByID(55);  // no record: nothing written
  EXPECT_EQ(Prefs::GetString("AllLevels"), "3|19|7");

  // The saver follows whatever else writes the list: a new text, a deleted key, a damaged one.
  Prefs::SetString("AllLevels", "4");
  CoreData::AllLevel()[8] = LevelData(8, false, false);
  CoreDataSaver::SaveLevelByID(8);
  EXPECT_EQ(Prefs::GetString("AllLevels"), "4|8");
  Prefs::DeleteKey("AllLevels");
  CoreDataSaver::SaveLevelByID(8);
  EXPECT_EQ(Prefs::GetString("AllLevels"), "8");
  // A number under this key cannot be read as a list, so the ids are gathered from the stored
  // records. Levels 7, 8 and 19 have been saved in this test and come back in order of id; 3 and 4
  // were only ever names in a list and disappear.
  Prefs::SetInt("AllLevels", 5);
  CoreDataSaver::SaveLevelByID(7);
  EXPECT_EQ(Prefs::GetString("AllLevels"), "7|8|19") << "rebuilt from the records in the store";
  EXPECT_EQ(Prefs::GetInt(CoreDataProtection::CompanionKey("AllLevels")), CoreDataProtection::CalculateHash("AllLevels", "3"));

  // The integrity text of a record is its entries 0, 1, 2, 4 and 7 joined.
  CoreData::AllLevel()[19].RecordMileage = 120.5f;
  CoreData::AllLevel()[19].RecordFlightTime = 8.25f;
  CoreData::AllLevel()[19].Purchased = true;
  CoreData::AllLevel()[19].WasComplete = true;
  // The joined text has no separators. It splits into "1=19", "3=120.5", "4=8.25", "2=True" and
  // "8=True", so a change in how a number or a flag is written would break the checks of stored
  // records.
  CoreDataSaver::SaveLevelByID(19);
  EXPECT_EQ(Prefs::GetInt(CoreDataProtection::CompanionKey("Level_19")),
            CoreDataProtection::CalculateHash("Level_19", "1=193=120.54=8.252=True8=True"));

  // Twins in the id list: the first record read wins.
  Testing::ResetGame();
  PS::InstallContent();
  CoreDataProtection::CheckData("start", "");
  // Both calls write the same key, so the store holds one record that the list names twice.
  StoreRecord(19, {"1=19", "3=5"}, false);
  StoreRecord(19, {"1=19", "3=5"}, false);
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CoreData::AllLevel().at(19).RecordMileage, 5.0f);
}

TEST_F(ProfileStoreTest, CurrentRunIsSavedOnlyInASavableMode) {
  auto run = std::make_shared<LevelParam>();
  run->setLevelID(4);
  run->setCountOfTry(2);
  run->RecordTimePoint->push_back(1.25);
  CoreData::setCurrentLevel(run);
  // The same run is saved twice and only the game mode differs: the first save must leave no key,
  // the second must store the record.
  CoreData::setGameMode(&CoreData::GameModes::Moon());
  CoreDataSaver::SaveCurrentLevel();
  EXPECT_FALSE(Prefs::HasKey("Level_4"));
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  CoreDataSaver::SaveCurrentLevel();
  EXPECT_EQ(PrefsArray::GetStringArray("Level_4")[6], "7=2");
  // This compares pointers, not contents: the stored level shares its list with the run, so a
  // point added to the run later shows up in the record too.
  EXPECT_EQ(CoreData::AllLevel().at(4).RecordTimePoint, run->RecordTimePoint);  // the run's own list
  EXPECT_EQ(PrefsArray::GetStringArray("RecordTimePoints_4"), std::vector<std::string>{"1.25"});
}

TEST_F(ProfileStoreTest, ClearAllLoadedPointerKeepsEventLevelsAndTournamentLives) {
  CoreDataLoader::LoadAllData();
  // The lives are changed in memory behind the setter's back and the key gets a different number,
  // so a reload of this area would show 3 instead of 1.
  GameModeTournament::TourneyData().attempts_ = 1;
  Prefs::SetInt("TourneyAttempts", 3);
  // The counterpart: this value has to be read again, and the 9 proves that the second load did
  // its work.
  Prefs::SetInt("seqLocationFinish", 9);
  CoreDataLoader::ClearAllLoadedPointer();
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(GameModeTournament::TourneyData().Attempts(), 1);
  EXPECT_EQ(CoreData::MainData::SeqLocationFinish(), 9);
}

}  // namespace
}  // namespace DH

namespace DH {
namespace {

// Garbage of every shape under every profile key: the load finishes, and every other key of the
// profile still loads.
TEST_F(ProfileFileTest, GarbageUnderAnyKeyNeverStopsTheLoad) {
  // One snapshot of the undamaged profile serves as the reference for all rounds, since the fill
  // gives the same profile each time.
  const auto before = SaveFullAndReopen();
  const char* keys[] = {"GVer", "AllLevels", "Level_19", "RecordTimePoints_19", "countOfRacing", "FirstLaunchDate",
                        "Coins", "Part_30", "PropPart_30", "IsPartViewed_30", "SoundEffect", "PurchasedEquipment",
                        "UseEquipment", "ConstructionZone", "MoonChallengeLevelsStatus", "MoonAttempts",
                        "TodayLiveBoughtCount", "DailyTotalCountOfTry", "DailyIndex", "Xmas2016_LevelsStatus",
                        "TourneyAttempts", "SpecialEvents", "GameStopwatch", "ConstructedRovers", "Trophy_1",
                        "TrophyTask_101", "TrophiesNotShowedYet", "SpecialEventLastJoinDate_Xmas2016",
                        "SpecialEvent_Xmas2016", "currentTimeState", "ExtVer", "GameName", "totalCountOfRace"};
  // Besides empty and separator-only texts there are numbers too large for an int, entries with
  // too many or missing halves, and bytes that are not valid UTF-8.
  const std::vector<std::string> texts = {"", "|||", "\n\n\n", "-1", "99999999999", "1=2=3", "=", "1=", ":::",
                                          "#|#|#", "\xff\xfe", std::string(5000, '9')};
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  const int ints[] = {-5, 2147483647, -2147483647 - 1};
  for (const char* key : keys) {
    // v runs through the texts first and then the three ints: with twelve texts, 12 picks -5 and
    // 14 the smallest int. The 3 has to match the length of ints.
    for (std::size_t v = 0; v < texts.size() + 3; ++v) {
      SCOPED_TRACE(std::string(key) + " #" + std::to_string(v));
      Prefs::DeleteAll();
      // Memory is cleared twice in a round: here so that nothing of the previous round is saved
      // again, and after the damage so that the load has to read the store.
      PS::ResetProfileState();
      PS::FillAndSaveFullProfile();
      if (v < texts.size())
        Prefs::SetString(key, texts[v]);
      else
        Prefs::SetInt(key, ints[v - texts.size()]);
      PS::ResetProfileState();
      CoreDataLoader::LoadAllData();
      const auto after = PS::Snapshot();
      // For these three keys the round proves just that the load finishes. For the rest, five
      // areas serve as samples, and the area that was spoiled itself is skipped because its value
      // may well have changed.
      if (std::string(key) != "AllLevels" && std::string(key) != "GameName" && std::string(key) != "ExtVer")
        for (const char* other : {"level/3", "part/31", "moonTries", "tourney", "zone"}) {
          if (std::string(key) == "ConstructionZone" && std::string(other) == "zone") continue;
          if (std::string(key) == "DailyTotalCountOfTry" && std::string(other) == "moonTries") continue;
          if (std::string(key) == "TourneyAttempts" && std::string(other) == "tourney") continue;
          auto it = after.find(other);
          ASSERT_NE(it, after.end()) << other;
          EXPECT_EQ(it->second, before.at(other)) << other;
        }
    }
  }
}

}  // namespace
}  // namespace DH
