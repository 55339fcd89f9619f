/*
 * Checks the way of the remote configuration from scrambled bytes to the game's tables: download,
 * unscrambling, parsing, applying section by section, and the copy kept in the prefs for the next
 * start. The fixture seeds a small catalogue and serves bodies from a local HTTP server, whose
 * handler shares body, status and hit count with the test under one mutex. A download test calls
 * StartServer, then Serve, then Download, which runs frames until LoadingCompleted reports. Other
 * tests hand text straight to StartParsingConfig. Variant edits the sample into new or faulty
 * texts, and the hash decides whether a text counts as new.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/scenes/Scenes.h"
#include "core/boot/Boot.h"
#include "core/config/ConfigDataPacket.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CryptStream.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/data/PartData.h"
#include "economy/shop/PurchaseInfo.h"
#include "core/state/LevelInfo.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/roulette/Sectors.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/web.h"
#include "platform/web_test_server.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "support/GameFixture.h"
#include "support/TransferWait.h"
#include "sync/SyncManager.h"
#include "ui/presets/Presets.h"
#include "gameplay/garage/GarageController.h"

using namespace DH;
using json = nlohmann::json;
using CL = CoreDataConfigLoader;
using PT = CoreDataShop::PartType;
using PurchaseType = CoreDataShop::PurchaseType;

namespace {

// Reads the plain sample that most tests start from. If it is absent the test is marked failed and
// an empty text comes back, which Variant could not parse.
std::string SampleText() {
  auto text = Engine::Resources::LoadText("Config/dunehopper_v2");
  EXPECT_TRUE(text.has_value()) << "the sample configuration is content";
  return text.value_or("");
}

// Uses the default key, so the loader can only read the result while its own key is the default
// too.
std::vector<std::uint8_t> Scrambled(const std::string& text) { return CL::Scramble(text, CL::DEFAULT_XOR_KEY); }

class ConfigTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Parts and planets in a configuration are applied only to entries the catalogue already has,
    // so it must be filled before a test parses anything.
    SeedCatalogue();
    sample_ = SampleText();
  }
  void TearDown() override {
    Engine::FrameLoop::Reset();
    // The handler uses mutex_, body_, status_ and hits_, which are declared after server_ and so
    // are destroyed before it. Stopping the server here ends its work while those members still
    // exist. Tests that start no server leave the pointer null.
    if (server_) server_->Stop();
    GameTest::TearDown();
  }

  // The catalogue the content loader would have filled: a few parts, items and planets.
  static void SeedCatalogue() {
    // PT::jet is left out on purpose: EverySectionLandsInItsTable uses it to show that a part
    // missing from the catalogue is not added by the configuration.
    for (PT t : {PT::cabin, PT::wheel_base, PT::box_base}) {
      // The last argument gives the part a price list of one entry, which the at(0) below needs.
      // Every seeded part then costs 10 coins, a price that differs from the sample's 300 for the
      // wheel and so shows whether a text was applied.
      CoreDataShop::PartData part{t, CoreDataShop::PartCategory::None, 1};
      part.CurrencyPrices->at(0) = CurrencyItem(10, CurrencyType::COINS);
      CoreDataShop::AllParts()[t] = part;
    }
    auto item = std::make_shared<DataItem::EquipmentData>();
    item->ID = 262;
    CoreDataShop::AllEquipComplect()[262] = item;
    auto earth = std::make_shared<LevelInfo>();
    earth->LevelName = Level::LevelName::Earth;
    CoreDataShop::AllLevelsInfo()[Level::LevelName::Earth] = earth;
  }

  // A server on 127.0.0.1 that serves whatever body the test puts up.
  void StartServer() {
    server_ = std::make_unique<TestWeb::Server>();
    // The handler builds its reply at request time, so a test can call Serve again between
    // downloads without restarting the server. Each request raises the count, whatever status is
    // sent back.
    server_->Get("/static/dunehopper_v2.android", [this](const TestWeb::Request&) {
      std::lock_guard lock(mutex_);
      ++hits_;
      return TestWeb::Reply{.status = status_, .body = body_, .contentType = "application/octet-stream"};
    });
    server_->Start();
    CL::Settings s = CL::GetSettings();
    // Only the server address is replaced and the other settings stay. The loader adds its file
    // name to this address, which must give the path registered above.
    s.staticServer = server_->Url("/static/");
    CL::SetSettings(s);
  }
  void Serve(const std::vector<std::uint8_t>& bytes, int status = 200) {
    // The lock keeps a request from seeing the new body with the old status, since both are
    // replaced together.
    std::lock_guard lock(mutex_);
    body_.assign(bytes.begin(), bytes.end());
    status_ = status;
  }
  int Hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

  // Starts a download and runs frames until it has ended; the result is what LoadingCompleted said.
  std::optional<bool> Download() {
    // Stays empty when no result is heard before the time limit, so a hang shows up as a mismatch
    // with true or false instead of passing as a refusal.
    std::optional<bool> result;
    // The subscription is made before the request, so even a very quick end of the download is
    // heard. It ends with this call, as it refers to the local result.
    Engine::Subscription heard = CL::LoadingCompleted().Subscribe([&](bool applied) { result = applied; });
    // Puts the loader back to "not loaded", so one test can download several times and
    // ConfigWasLoaded speaks for the latest attempt.
    CL::SetConfigNotLoaded();
    // A non-fatal check, because the fatal ones cannot be used in a function that returns a value.
    // If the request is refused, the loop below runs to its time limit and the result stays empty.
    EXPECT_TRUE(CL::LoadParametrs());
    RunFramesUntil([&] { return result.has_value(); });
    return result;
  }

  // Runs frames of 1/60 second of game time while the limit counts real time, 20 seconds by
  // default. A condition that already holds returns true without running a frame, so callers must
  // clear old results first. The limit is looked at between frames, so one slow frame can go past
  // it.
  bool RunFramesUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rt().Frame(1.f / 60.f);
      // Leaves before the wait below, so the caller sees the state just after the frame that met
      // the condition.
      if (condition()) break;
      // Gives a transfer under way on the server's side some real time; without it the loop would
      // spin through frames while waiting for the network.
      Testing::WaitForATransferInFlight(5);
    }
    return true;
  }

  // Throws if the wheel or its first price is missing, so a lost entry fails the test instead of
  // reading as 0.
  static int WheelPrice() { return CoreDataShop::AllParts().at(PT::wheel_base).CurrencyPrices->at(0).Money; }
  static int CrystalPack() { return CoreDataShop::Purchases().at(PurchaseType::CRYSTAL_PACK)->GameCurrency().Money; }

  // The sample with another hash and a new wheel price, changed further by `edit`.
  std::string Variant(const std::string& hash, int wheelPrice, const std::function<void(json&)>& edit = {}) {
    // Works on a fresh copy each time, so sample_ never changes. The hash and price are set first
    // and edit runs last, so an edit may override either. The dump orders object keys by name and
    // drops the file's layout, so stored text must be compared with the returned string and not
    // with the sample.
    json doc = json::parse(sample_);
    doc["hash"] = hash;
    for (auto& p : doc["Parts"])
      if (p["partType"] == "wheel_base") p["currencyPrices"][0]["count"] = wheelPrice;
    if (edit) edit(doc);
    return doc.dump();
  }

  std::string sample_;
  std::unique_ptr<TestWeb::Server> server_;
  // Guards body_, status_ and hits_, which the server's handler and the test both use.
  std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  int hits_ = 0;
};

}  // namespace

TEST_F(ConfigTest, DownloadedSampleIsStoredAppliedAndVisibleInTheCatalogue) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  StartServer();
  Serve(Scrambled(sample_));
  int started = 0;
  subs += CL::LoadingStarted().Subscribe([&] { ++started; });
  // Confirms the seeded price, so that 300 further down can only come from the download.
  ASSERT_EQ(WheelPrice(), 10);

  EXPECT_EQ(Download(), std::optional<bool>(true));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Hits(), 1);
  EXPECT_TRUE(CL::ConfigWasLoaded());
  EXPECT_EQ(WheelPrice(), 300) << "the part's new price is in the catalogue";
  EXPECT_EQ(CrystalPack(), 90);
  // The prefs hold the unscrambled text, character for character as in the readable sample.
  EXPECT_EQ(Engine::Prefs::GetString("kestranoJsonParam"), sample_);
  EXPECT_EQ(Engine::Prefs::GetString("OldConfHash"), "sample-2026-12-27-a");
  // A finished download sets an alarm of 120 seconds, which holds back the next download when the
  // player returns to the game.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("CanLoadedNewConfig"), 120, 1e-6);
}

TEST_F(ConfigTest, EverySectionLandsInItsTable) {
  // With false as the second argument a text is applied only if its hash differs from the last
  // applied one. The game is fresh here, so the sample counts as new and the call returns true.
  ASSERT_TRUE(CL::StartParsingConfig(sample_, false));
  const auto& wheel = CoreDataShop::AllParts().at(PT::wheel_base);
  EXPECT_EQ(wheel.CurrencyPrices->size(), 4u);
  // The copy count follows the four prices just checked; the seeded part had one.
  EXPECT_EQ(wheel.CountOfParts(), 4);
  EXPECT_EQ(wheel.UpgradeCurrencyPrices->at(4), CurrencyItem(750, CurrencyType::COINS));
  ASSERT_EQ(wheel.AllPartsPropertiesInfo->size(), 3u);
  EXPECT_EQ(wheel.AllPartsPropertiesInfo->at(1).PartType, PartPropertyInfo::PartPropertyInfoType::Friction);
  EXPECT_FLOAT_EQ(wheel.InShopPosition, 2);
  EXPECT_EQ(CoreDataShop::AllParts().count(PT::jet), 0u) << "parts missing from the catalogue are skipped";

  const auto& item = *CoreDataShop::AllEquipComplect().at(262);
  EXPECT_EQ(item.CurrencyPrice, CurrencyItem(120, CurrencyType::CRYSTALS));
  const auto& earth = *CoreDataShop::AllLevelsInfo().at(Level::LevelName::Earth);
  EXPECT_EQ(earth.AwardForFirstComplete, CurrencyItem(500, CurrencyType::COINS));
  EXPECT_EQ(earth.AwardForComplete, CurrencyItem(100, CurrencyType::COINS));
  EXPECT_EQ(earth.ExcludeParts, (std::vector<PT>{PT::jet, PT::turbine}));
  EXPECT_FLOAT_EQ(earth.GravityForce, 9.81f);
  // Together with the gravity this is the value that AbsentOrNullValuesKeepWhatIsInForce later
  // expects to survive a text without them.
  EXPECT_EQ(earth.LevelPositionInMenu, 1);

  using MiniGame::LotteryPoolData;
  ASSERT_EQ(LotteryPoolData::LotteryPoolValues().size(), 4u);
  // Pools are read by index, and the index has to agree with the pool's own number: entry 3 is
  // pool 3.
  EXPECT_EQ(LotteryPoolData::LotteryPoolValues()[3].poolNumber, 3);
  EXPECT_EQ(LotteryPoolData::LotteryPoolValues()[3].poolPrizesCount, 6);
  EXPECT_EQ(LotteryPoolData::LotteryPoolValues()[3].poolPrizeList->back().reward, 20000);
  EXPECT_EQ(LotteryPoolData::LotteryPoolValues()[3].poolPrizeList->back().PrizeId, -1);
  EXPECT_EQ(LotteryPoolData::RarePrizes().at(262), MiniGame::LotteryPrize::PrizeCategory::equip);
  EXPECT_FLOAT_EQ(LotteryPoolData::FakePrizeProb().at(-5000), 0.1f);

  EXPECT_EQ(ExperienceManager::LevelsDestinations().size(), 35u);
  EXPECT_EQ(ExperienceManager::RewardForLevel().at(5), CurrencyItem(3, CurrencyType::CRYSTALS));
  EXPECT_EQ(GarageController::GarageSlot3Price(), 12000);
  EXPECT_EQ(MiniGame::Sectors::SectorValues().at(15), 2000);
  ASSERT_EQ(TimerPresets::SpinsTimes().size(), 3u);
  // Spin times are hours of the day held on the fixed date 1 January 2000, so hour 21 becomes
  // 21:00 on that day.
  EXPECT_EQ(TimerPresets::SpinsTimes()[2], Engine::DateTime(2000, 1, 1, 21, 0, 0));
  EXPECT_EQ(GameModeChallenges::LevelToUnlockTierCount(), 16);
  EXPECT_EQ(GameModeChallenges::GetLevelToUnlockTier(2), 6);
  EXPECT_EQ(CoreData::GameModes::Moon().ChallengeData().GetRewardOfTier(3), 350);
  EXPECT_EQ(CoreDataShop::MostPopularCointPack(), PurchaseType::CRYSTAL_BAG);
  EXPECT_EQ(CoreDataShop::Purchases().at(PurchaseType::CRYSTAL_MOUNTAIN)->GameCurrency().Money, 4400);

  // The networks by their numbers 1 to 3.
  EXPECT_EQ(CoreDataSocial::AdNetworkEnabled(), (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(CoreDataSocial::AdNetworkRewardedEnabled(), (std::array<bool, 4>{false, false, true, true}));
  EXPECT_EQ(CoreDataSocial::AdNetworkWeight(), (std::array<int, 4>{0, 3, 2, 1}));
  EXPECT_EQ(CoreDataSocial::AdWarmup(), 150);
  EXPECT_EQ(CoreDataSocial::AdOfferWhen(), 2);

  EXPECT_EQ(CoreDataShop::CountOfCoinsPerTime(), 7);
  EXPECT_EQ(CoreDataShop::CoinsInDropBox(), 60);
  EXPECT_EQ(CoreData::GAME_COINS_FOR_VIDEO_CAP(), 360);
  EXPECT_EQ(CoreDataLoader::coinsStartingBalance(), 250);
  EXPECT_EQ(CoreData::RATE_ME_COUNT(), 9);
  EXPECT_EQ(MiniGame::MiniGames::MaxCountOfSpins(), 4);
  EXPECT_FLOAT_EQ(ChallengeData::CHALLANGE_XP_COEF(), 12.5f);

  EXPECT_TRUE(CoreDataOptions::lotteryEnabled());
  EXPECT_FALSE(CoreDataOptions::videoRecordingFlag()) << "recording stays off whatever the file says";
  EXPECT_TRUE(CoreDataOptions::noADSTextEnabled());
  EXPECT_TRUE(SyncManager::IsSyncEnabled());
  // The switch is also written to the prefs as 1. The default of -1 tells a missing key from a
  // stored 0.
  EXPECT_EQ(Engine::Prefs::GetInt("isSyncEnabled", -1), 1);
  EXPECT_TRUE(GameModeTournament::IsEnable());

  EXPECT_EQ(ChallengeData::LIFE_PRICE(), 2);
  EXPECT_EQ(ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS(), 3);
  EXPECT_EQ(CoreData::GameModes::Moon().ChallengeData().MaxAttempts(), 4);
  EXPECT_FLOAT_EQ(TimerPresets::Life_spawntime(), 540);
}

// Puts several small rules into one text: sorting, duplicate ids, records with no place to go,
// numbers in place of names, and null fields. The text must still be accepted as a whole.
TEST_F(ConfigTest, ApplyRulesOfSingleRecords) {
  const std::string text = Variant("rules", 300, [](json& d) {
    d["Roulette"]["spinHours"] = {21, 9};  // the spin clock takes them in order of the day
    d["MoneyIAP"]["mostPopularIAP"] = 2;
    // Two records share id 5. The table is keyed by id, so one entry remains and the later record
    // decides its kind, equip.
    d["Lottery"]["itemsRare"] = {{{"type", "part"}, {"id", 5}}, {{"type", "equip"}, {"id", 5}}};
    // There is no garage slot with id 4. The record is passed over without harm to the others, so
    // slot 1 still gets its 2000.
    d["Garage"].push_back({{"id", 4}, {"currencyPrice", {{"type", "COINS"}, {"count", 1}}}});
    d["Planets"].push_back({{"levelName", "Moon"},
                            {"awardFirstComplete", {{"type", "COINS"}, {"count", 1}}},
                            {"awardOtherComplete", {{"type", "COINS"}, {"count", 1}}}});
    d["Parts"][1]["partOfEvent"] = 6;  // an integer value is taken as well as a name
    d["Parts"][1]["inShopPosition"] = nullptr;  // a null keeps the value in force
  });
  // The sample gives the wheel position 2, so 7 is set by hand first. Finding 7 after the parse
  // shows that the null left the value alone and that it was neither read as 0 nor taken from an
  // earlier sample.
  CoreDataShop::AllParts().at(PT::wheel_base).InShopPosition = 7;
  ASSERT_TRUE(CL::StartParsingConfig(text, false));
  EXPECT_EQ(TimerPresets::SpinsTimes(),
            (std::vector<Engine::DateTime>{Engine::DateTime(2000, 1, 1, 9, 0, 0), Engine::DateTime(2000, 1, 1, 21, 0, 0)}));
  EXPECT_EQ(CoreDataShop::MostPopularCointPack(), PurchaseType::CRYSTAL_SACK);
  EXPECT_EQ(MiniGame::LotteryPoolData::RarePrizes().size(), 1u);
  EXPECT_EQ(MiniGame::LotteryPoolData::RarePrizes().at(5), MiniGame::LotteryPrize::PrizeCategory::equip);
  EXPECT_EQ(GarageController::GarageSlot1Price(), 2000);
  // The catalogue was seeded with Earth alone, so the added Moon record finds no entry and creates
  // none.
  EXPECT_EQ(CoreDataShop::AllLevelsInfo().size(), 1u) << "a planet without a record is ignored";
  const auto& wheel = CoreDataShop::AllParts().at(PT::wheel_base);
  EXPECT_EQ(wheel.PartOfEvent, CoreDataShop::GameSpecialEvents::Xmas2016);
  EXPECT_FLOAT_EQ(wheel.InShopPosition, 7);
}

// Follows one hash through the three ways a text can arrive: a download, the stored copy at start,
// and a text without any hash.
TEST_F(ConfigTest, SameHashCountsAsNothingNewButIsStored) {
  StartServer();
  Serve(Scrambled(sample_));
  ASSERT_EQ(Download(), std::optional<bool>(true));

  // Same hash as the sample but a wheel price of 999, so the price shows whether the text was
  // applied or only stored.
  const std::string sameHash = Variant("sample-2026-12-27-a", 999);
  Serve(Scrambled(sameHash));
  // With the old alarm gone, the 120 seconds checked below must have been set by the second
  // download.
  GlobalTimeCounter::DeleteAlarm("CanLoadedNewConfig");  // the alarm has run out
  EXPECT_EQ(Download(), std::optional<bool>(false));
  EXPECT_EQ(WheelPrice(), 300) << "nothing new is applied";
  EXPECT_EQ(Engine::Prefs::GetString("kestranoJsonParam"), sameHash) << "the text is kept all the same";
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("CanLoadedNewConfig"), 120, 1e-6);
  EXPECT_TRUE(CL::ConfigWasLoaded());

  // At start the stored copy applies even though its hash is the last applied one.
  EXPECT_TRUE(CL::ApplyStoredConfig());
  EXPECT_EQ(WheelPrice(), 999);

  // A configuration without a hash is new every time.
  const std::string noHash = Variant("", 444);
  // An empty hash cannot match the last one, so the same text is applied twice. It also leaves
  // OldConfHash as it was, and the sample's hash is still there at the end.
  EXPECT_TRUE(CL::StartParsingConfig(noHash, false));
  EXPECT_TRUE(CL::StartParsingConfig(noHash, false));
  EXPECT_EQ(Engine::Prefs::GetString("OldConfHash"), "sample-2026-12-27-a");
}

// Plays two runs of the game in one process. The first stores a good configuration; the second
// boots with the server stopped and has to live on the stored copy.
TEST_F(ConfigTest, SecondStartWithTheServerDownAppliesTheStoredCopy) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // The second half loads the MainLoader scene by name, which needs the scenes to be registered.
  Content::RegisterScenes();
  StartServer();
  Serve(Scrambled(sample_));
  ASSERT_EQ(Download(), std::optional<bool>(true));

  // A new process: the same stored settings and server address, the built-in tables, no server.
  const CL::Settings settings = CL::GetSettings();
  Testing::RestartGame();
  server_->Stop();
  // The tables are built in again after the restart, so the catalogue is seeded once more; the
  // check for 10 proves that nothing of the first run's 300 is left in memory.
  SeedCatalogue();
  CL::SetSettings(settings);
  ASSERT_EQ(WheelPrice(), 10);

  Engine::Log::Capture cap;
  std::optional<bool> result;
  // Subscribed after the restart and before the scene loads, so it hears the result of the boot's
  // own download.
  subs += CL::LoadingCompleted().Subscribe([&](bool applied) { result = applied; });
  Engine::SceneManager::LoadScene("MainLoader");
  // One frame is enough for the boot to apply the stored copy. The download has not yet reported,
  // so the 300 below cannot depend on it.
  rt().Frame(1.f / 60.f);
  EXPECT_EQ(WheelPrice(), 300) << "the boot applies the stored copy before it downloads";
  EXPECT_EQ(GarageController::GarageSlot2Price(), 5000);
  ASSERT_TRUE(RunFramesUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_FALSE(CL::ConfigWasLoaded());
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "CoreDataConfigLoader.wwwResponseErrorCallback : Error when downloading config; "));
  EXPECT_EQ(WheelPrice(), 300) << "the failed download leaves the stored configuration in force";
  // A negative time left means that no alarm is set, so the next return to the game may try again
  // at once.
  EXPECT_LT(GlobalTimeCounter::GetLeftTime("CanLoadedNewConfig"), 0) << "no alarm after a failure";
}

// Drives the downloads through the game's own triggers, the GameLoader component and the
// application-active event, instead of calling the loader directly.
TEST_F(ConfigTest, ReturningToTheGameDownloadsAgainOnlyAfterTheAlarm) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  StartServer();
  Serve(Scrambled(sample_));
  std::optional<bool> result;
  subs += CL::LoadingCompleted().Subscribe([&](bool applied) { result = applied; });
  Engine::GameObject* host = Engine::CreateGameObject("loader");
  host->AddComponent<GameLoader>();  // loads the profile and asks for the configuration
  ASSERT_TRUE(RunFramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(Hits(), 1);

  GlobalTimeCounter::OnApplicationActive().Raise(1);
  // A few frames give a request the chance to start if one was wrongly made; the hit count must
  // stay at 1.
  rt().RunFrames(5);
  EXPECT_EQ(Hits(), 1) << "within 120 seconds of the last download nothing is asked";

  Serve(Scrambled(Variant("next", 555)));
  // Must be cleared before the event is raised, or RunFramesUntil would see the first download's
  // result and return without running a frame.
  result.reset();
  GlobalTimeCounter::DeleteAlarm("CanLoadedNewConfig");  // the alarm has run out
  // The same event as before, but now no alarm stands in the way. The new text has the hash
  // "next", so it is also applied and the price becomes 555.
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  ASSERT_TRUE(RunFramesUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(Hits(), 2);
  EXPECT_EQ(WheelPrice(), 555);
}

// Looks at the conditions that LoadParametrs checks before it sends anything, so no server is
// started.
TEST_F(ConfigTest, GatesRefuseDuringARaceAndTwiceInOneSession) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  int requests = 0, started = 0;
  // Takes the place of the real request: it counts the call and reports that the request was
  // started. A refused LoadParametrs must not get this far, so the count shows which calls went
  // through.
  CL::requestStarter() = [&] { return ++requests, true; };
  subs += CL::LoadingStarted().Subscribe([&] { ++started; });

  // During a race the call is refused before LoadingStarted is raised, so listeners do not see a
  // start without an end.
  CoreData::setGameState(CoreData::GameState::gameRuning);
  EXPECT_FALSE(CL::LoadParametrs());
  EXPECT_EQ(started, 0);
  CoreData::setGameState(CoreData::GameState::mainMenu);

  Engine::Prefs::SetInt("Analytics.sessionCount", 7);
  EXPECT_TRUE(CL::LoadParametrs());
  EXPECT_FALSE(CL::LoadParametrs()) << "one download per analytics session";
  // A new session number opens the gate again. Of four calls, the one in the race and the repeat
  // in session 7 were refused, which leaves two requests and two start events.
  Engine::Prefs::SetInt("Analytics.sessionCount", 8);
  EXPECT_TRUE(CL::LoadParametrs());
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(started, 2);
}

// --- bad input -------------------------------------------------------------------------------
namespace {

// One reply the loader must refuse. The reply is built by a function, as it needs the running
// test's sample, and errorFragment is a part of the error message that names the reason.
struct BadCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(ConfigTest&)> reply;
  const char* errorFragment;
};

}  // namespace

// Opens the protected Variant to the case tables: their lambdas receive a ConfigTest reference,
// through which protected members cannot be called. Casting that reference to this class is valid,
// because the tests that use the tables derive from it.
class ConfigBadInputTest : public ConfigTest {
 public:
  // The hash "bad" is new, so a refusal cannot be mistaken for "nothing new", and a price of 777
  // would show up if any of the text were applied.
  std::string VariantFor(const std::function<void(json&)>& edit) { return Variant("bad", 777, edit); }
  // Turns the text into bytes without scrambling it, for the case where a plain file is served.
  std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

TEST_F(ConfigBadInputTest, TextThatDoesNotReadIsRefusedWholeAndChangesNothing) {
  const std::vector<BadCase> cases = {
      {"not scrambled", [](ConfigTest& t) { auto& s = static_cast<ConfigBadInputTest&>(t); return s.Bytes(s.VariantFor({})); },
       "not a text scrambled with the configuration key"},
      {"another key",
       [](ConfigTest& t) { return CL::Scramble(static_cast<ConfigBadInputTest&>(t).VariantFor({}), 0x11223344); },
       "not a text scrambled with the configuration key"},
      {"not JSON", [](ConfigTest&) { return Scrambled("dunehopper configuration, version 2"); }, "not a JSON text"},
      {"truncated",
       [](ConfigTest& t) {
         std::string s = static_cast<ConfigBadInputTest&>(t).VariantFor({});
         // The text is cut before it is scrambled, so it unscrambles correctly and fails only when
         // it is read as JSON.
         return Scrambled(s.substr(0, s.size() / 2));
       },
       "not a JSON text"},
      {"a list at the top", [](ConfigTest&) { return Scrambled("[1, 2, 3]"); }, "expected an object, found array"},
      {"a price that is a text",
       [](ConfigTest& t) {
         // From here on the text is valid JSON and only one value has the wrong kind. The message
         // must give the full path with its index, so that the faulty record can be found in a
         // long file.
         return Scrambled(static_cast<ConfigBadInputTest&>(t).VariantFor(
             [](json& d) { d["Parts"][0]["currencyPrices"][0]["count"] = "many"; }));
       },
       "section Parts ; Parts[0].currencyPrices[0].count: expected an integer, found string"},
      {"an unknown member name",
       [](ConfigTest& t) {
         return Scrambled(
             static_cast<ConfigBadInputTest&>(t).VariantFor([](json& d) { d["Parts"][2]["partType"] = "wheel_banana"; }));
       },
       "section Parts ; Parts[2].partType: no member named \"wheel_banana\""},
      {"a section of the wrong kind",
       [](ConfigTest& t) {
         return Scrambled(static_cast<ConfigBadInputTest&>(t).VariantFor([](json& d) { d["Roulette"]["sectors"] = 16; }));
       },
       "section Roulette ; Roulette.sectors: expected a list, found number"},
      {"nested too deep",
       [](ConfigTest& t) {
         // Builds 40 lists inside one another, beyond the limit of 32. They sit in a field of an
         // ordinary part, so the depth is checked for the whole text and not just for known lists.
         return Scrambled(static_cast<ConfigBadInputTest&>(t).VariantFor(
             [](json& d) { d["Parts"][0]["id"] = json::parse(std::string(40, '[') + std::string(40, ']')); }));
       },
       "nested deeper than 32 levels"},
      {"over the size limit",
       [](ConfigTest& t) {
         std::string s = static_cast<ConfigBadInputTest&>(t).VariantFor({});
         // The spaces go in before the closing brace, so the JSON stays valid and only its size is
         // wrong: 60000 spaces alone exceed the limit of 50000.
         s.insert(s.size() - 1, std::string(60000, ' '));
         return Scrambled(s);
       },
       "bytes is over the limit of 50000"},
  };

  StartServer();
  CL::Settings s = CL::GetSettings();
  // The lowered limit holds for the whole test, including the first download, so the sample itself
  // has to stay under 50000 bytes.
  s.maxConfigBytes = 50000;
  CL::SetSettings(s);
  Serve(Scrambled(sample_));
  ASSERT_EQ(Download(), std::optional<bool>(true));
  // Values of the good configuration, taken before the bad replies. They are compared after each
  // case, so a change made by any one of them is found at that case.
  const int sector0 = MiniGame::Sectors::SectorValues()[0];
  const auto moonRewards = CoreData::GameModes::Moon().ChallengeData().GetRewardOfTier(1);

  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(c.reply(*this));
    // A new capture for each case, so that an error from the case before cannot satisfy the
    // checks.
    Engine::Log::Capture cap;
    // Refused texts end with false, as a text with a known hash does; the log and the unchanged
    // stored copy tell the two apart.
    EXPECT_EQ(Download(), std::optional<bool>(false));
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, c.errorFragment));
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Config refused"));
    EXPECT_EQ(Engine::Prefs::GetString("kestranoJsonParam"), sample_) << "the stored copy stays";
    EXPECT_EQ(Engine::Prefs::GetString("OldConfHash"), "sample-2026-12-27-a");
    EXPECT_EQ(WheelPrice(), 300) << "nothing of the text was applied";
    EXPECT_EQ(MiniGame::Sectors::SectorValues()[0], sector0);
    EXPECT_EQ(CoreData::GameModes::Moon().ChallengeData().GetRewardOfTier(1), moonRewards);
  }
}

// A section that cannot be applied whole is refused alone: every other section of the file still
// applies, the text is kept, and the next start refuses the same section again.
TEST_F(ConfigBadInputTest, ASectionThatCannotApplyIsRefusedAlone) {
  // Describes one edit that spoils a single section, with the section name and reason expected in
  // the log.
  struct SectionCase {
    const char* name;
    std::function<void(json&)> edit;
    const char* section;
    const char* reason;
    std::function<bool()> keptInForce;  // the refused section's table still holds the sample's values
  };
  // Removes the first entry of a list, which leaves one too few where the game needs a fixed
  // number.
  auto eraseFirst = [](json& arr) { arr.erase(arr.begin()); };
  using MiniGame::LotteryPoolData;
  using MiniGame::Sectors;
  // Several edits change a second value of the same section that would be valid alone, to show
  // that the section is held back whole. With 15 roulette sectors the text also gives a single
  // spin hour, yet three spin times must remain; with crystals3 missing, crystals1 is set to 5,
  // yet the pack must still give 90.
  const std::vector<SectionCase> cases = {
      {"3 lottery pools", [&](json& d) { eraseFirst(d["Lottery"]["pools"]); d["Lottery"]["itemsRare"] = json::array(); },
       "Lottery", "Lottery: 3 pools, the lottery needs 4",
       [] { return LotteryPoolData::LotteryPoolValues().size() == 4u && LotteryPoolData::RarePrizes().count(262) == 1; }},
      {"a pool without prizes", [](json& d) { d["Lottery"]["pools"][2]["prizes"] = json::array(); }, "Lottery",
       "Lottery: pools[2] has no prizes", [] { return LotteryPoolData::LotteryPoolValues()[2].poolPrizesCount > 0; }},
      {"15 roulette sectors", [&](json& d) { eraseFirst(d["Roulette"]["sectors"]); d["Roulette"]["spinHours"] = {5}; },
       "Roulette", "Roulette: 15 sectors, the roulette needs 16",
       [] { return Sectors::SectorValues().at(15) == 2000 && TimerPresets::SpinsTimes().size() == 3u; }},
      {"a spin hour of 24", [](json& d) { d["Roulette"]["spinHours"] = {5, 24}; }, "Roulette",
       "Roulette: spin hour 24 is outside 0 to 23", [] { return TimerPresets::SpinsTimes().size() == 3u; }},
      {"one experience row",
       [](json& d) {
         // Keeps just the first row. Two are needed at least, so the table of 35 steps from the
         // sample must stay.
         json first = d["Experience"][0];
         d["Experience"] = json::array({first});
       },
       "Experience", "Experience: 1 rows, the experience table needs at least 2",
       [] { return ExperienceManager::LevelsDestinations().size() == 35u; }},
      // A table that does not increase is refused whole: neither the rewards nor the steps change.
      {"an experience step below the one before it",
       [](json& d) {
         // The step before this one is 550, so 500 would make the table fall. The sample's 800
         // must remain for level 7.
         d["Experience"][7]["experienceToLevel"] = 500;
         // This reward is valid and comes earlier in the table than the faulty step. It must not
         // be applied either, which shows that the whole table is checked before anything is
         // written.
         d["Experience"][2]["reward"]["count"] = 9999;
       },
       "Experience", "Experience[7].experienceToLevel 500 is not above the step before it, 550; the table must increase",
       [] {
         return ExperienceManager::LevelsDestinations().at(7) == 800 &&
                ExperienceManager::RewardForLevel().at(2).Money != 9999;
       }},
      {"an experience step of 0 for level 1", [](json& d) { d["Experience"][1]["experienceToLevel"] = 0; }, "Experience",
       "Experience[1].experienceToLevel 0 is not above 0; the table must increase",
       [] { return ExperienceManager::LevelsDestinations().at(1) == 100; }},
      {"two equal experience steps", [](json& d) { d["Experience"][20]["experienceToLevel"] = 9800; }, "Experience",
       "Experience[20].experienceToLevel 9800 is not above the step before it, 9800; the table must increase",
       [] { return ExperienceManager::LevelsDestinations().at(20) == 11100; }},
      {"a tier beyond the records", [](json& d) { d["Challenges"][3]["tierNumber"] = 17; }, "Challenges",
       "Challenges: tierNumber 17 is outside 1 to 16", [] { return GameModeChallenges::LevelToUnlockTierCount() == 16; }},
      {"a part without prices", [](json& d) { d["Parts"][1].erase("currencyPrices"); }, "Parts",
       "Parts[1].currencyPrices is missing", [] { return WheelPrice() == 300; }},
      {"an offer left out", [](json& d) { d["MoneyIAP"]["crystals3"] = nullptr; d["MoneyIAP"]["crystals1"]["count"] = 5; },
       "MoneyIAP", "MoneyIAP: crystals3 is missing", [] { return CrystalPack() == 90; }},
      {"a garage price left out", [](json& d) { d["Garage"][2].erase("currencyPrice"); }, "Garage",
       "Garage[2].currencyPrice is missing", [] { return GarageController::GarageSlot1Price() == 2000; }},
  };

  StartServer();
  Serve(Scrambled(sample_));
  // Puts the sample in force first, since each keptInForce function compares with the sample's
  // values.
  ASSERT_EQ(Download(), std::optional<bool>(true));
  int round = 0;
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A price for each round, 701 in the first, so that a value left over from an earlier round
    // cannot pass for this one.
    const int price = 700 + ++round;
    // The hash also changes with the round, so each text counts as new.
    const std::string text = Variant("section-" + std::to_string(round), price, [&](json& d) {
      // Marks two more sections with values of this round, the starting balance and the first
      // garage price. The case's own edit runs after them, so it has the last word on its section.
      d["IngameCoeff"]["game_coins_starting_balance"] = 1000 + round;
      d["Garage"][0]["currencyPrice"]["count"] = 3000 + round;
      c.edit(d);
    });
    Serve(Scrambled(text));
    Engine::Log::Capture cap;
    EXPECT_EQ(Download(), std::optional<bool>(false)) << "a refused section makes the result false";
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, std::string("CoreDataConfigLoader.startParsingConfig : Config "
                                                                  "section refused; section ") + c.section + " ; " + c.reason));
    EXPECT_TRUE(c.keptInForce()) << "the refused section keeps what was in force";
    // Unlike a text that cannot be read, this one replaces the stored copy although the result was
    // false.
    EXPECT_EQ(Engine::Prefs::GetString("kestranoJsonParam"), text) << "the text is kept";
    EXPECT_EQ(CoreDataLoader::coinsStartingBalance(), 1000 + round) << "a later section is applied";
    // When Parts is the refused section the price stays at the sample's 300, which keptInForce has
    // already checked.
    if (std::string(c.section) != "Parts") {
      EXPECT_EQ(WheelPrice(), price) << "an earlier section is applied";
    }
    // For the same reason the Garage case is left out here: its slot 1 price stays at 2000 and not
    // 3000 plus the round.
    if (std::string(c.section) != "Garage") {
      EXPECT_EQ(GarageController::GarageSlot1Price(), 3000 + round);
    }
    // Back to the sample for the next case.
    GlobalTimeCounter::DeleteAlarm("CanLoadedNewConfig");
    // True applies the sample whatever hash was applied last. Without this step the values of the
    // round would stay in force and the next keptInForce would compare with the wrong ones.
    ASSERT_TRUE(CL::StartParsingConfig(sample_, true));
  }
}

// A record or value that the file leaves out (absent or null) keeps the built-in or the last
// applied value: nothing falls to zero.
TEST_F(ConfigTest, AbsentOrNullValuesKeepWhatIsInForce) {
  // Built-in values first: a fresh game applying a text that gives none of these records.
  {
    json doc = json::parse(sample_);
    for (const char* k : {"IngameCoeff", "Advertising", "IngameParam", "DailyChallange", "Experience", "Roulette",
                          "Lottery", "Challenges", "MoneyIAP"})
      doc.erase(k);
    // The loop above has removed this record, and now it comes back as null. So both forms are
    // covered: null here, and absent for the other names in the list.
    doc["IngameCoeff"] = nullptr;
    // Read from the fresh game before anything is parsed, so the comparison is with the built-in
    // values and not the sample's.
    const int starting = CoreDataLoader::coinsStartingBalance();
    const float xp = CoreData::COINS_XP_COEF();
    const int warmup = CoreDataSocial::AdWarmup();
    Engine::Log::Capture cap;
    ASSERT_TRUE(CL::StartParsingConfig(doc.dump(), false));
    EXPECT_FALSE(cap.Contains(Engine::LogLevel::Error, ""));
    EXPECT_EQ(CoreDataLoader::coinsStartingBalance(), starting);
    // The built-in balance is 100 and the sample's is 250, so the second half of the test can tell
    // which of the two was kept.
    EXPECT_EQ(starting, 100);
    EXPECT_FLOAT_EQ(CoreData::COINS_XP_COEF(), xp);
    // Without this check a coefficient of 0 before and after would pass as "kept".
    EXPECT_GT(xp, 0);
    EXPECT_EQ(CoreDataSocial::AdWarmup(), warmup);
    EXPECT_EQ(WheelPrice(), 300) << "the sections it gives apply";
  }
  // Then the sample, and a text that leaves values out record by record and field by field.
  ASSERT_TRUE(CL::StartParsingConfig(sample_, true));
  // Held from before the partial text, for the comparison at the end.
  const auto properties = CoreDataShop::AllParts().at(PT::wheel_base).AllPartsPropertiesInfo;
  const std::string text = Variant("partial", 301, [](json& d) {
    // One field is given and one is null in the same record: the coefficient becomes 0.25 while
    // the balance stays at 250. Fields are therefore kept one by one, not record by record.
    d["IngameCoeff"] = {{"game_coins_xp_coef", 0.25}, {"game_coins_starting_balance", nullptr}};
    d["Advertising"] = nullptr;
    d["IngameParam"] = json::object();
    d.erase("DailyChallange");
    d.erase("Experience");
    // Gives the hours without the sectors. The spin times shrink from three to one, and the 16
    // sectors stay.
    d["Roulette"] = {{"spinHours", {7}}};
    // An empty list is a value that was given, so the common prizes are emptied. Pools and rare
    // prizes are not mentioned and stay.
    d["Lottery"] = {{"itemsCommon", json::array()}};
    d["Challenges"] = nullptr;
    d.erase("MoneyIAP");
    for (auto& p : d["Parts"])
      if (p["partType"] == "wheel_base") p.erase("properties");
    // Covers both forms inside one planet: gravity is absent and position is null. Earth must keep
    // 9.81 and position 1 from the sample.
    for (auto& p : d["Planets"])
      if (p["levelName"] == "Earth") p.erase("gravity"), p["position"] = nullptr;
  });
  Engine::Log::Capture cap;
  ASSERT_TRUE(CL::StartParsingConfig(text, false));
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Error, ""));
  EXPECT_EQ(WheelPrice(), 301);
  EXPECT_FLOAT_EQ(CoreData::COINS_XP_COEF(), 0.25f) << "the one coefficient given applies";
  EXPECT_EQ(CoreDataLoader::coinsStartingBalance(), 250) << "a player does not start with 0 coins";
  EXPECT_EQ(CoreData::GAME_COINS_FOR_VIDEO_CAP(), 360);
  EXPECT_EQ(CoreDataSocial::AdWarmup(), 150);
  EXPECT_EQ(CoreDataSocial::AdNetworkWeight(), (std::array<int, 4>{0, 3, 2, 1}));
  EXPECT_TRUE(CoreDataOptions::lotteryEnabled());
  EXPECT_TRUE(GameModeTournament::IsEnable());
  EXPECT_EQ(ChallengeData::LIFE_PRICE(), 2);
  EXPECT_EQ(CoreData::GameModes::Moon().ChallengeData().MaxAttempts(), 4);
  EXPECT_EQ(ExperienceManager::LevelsDestinations().size(), 35u);
  EXPECT_EQ(MiniGame::Sectors::SectorValues().at(15), 2000);
  ASSERT_EQ(TimerPresets::SpinsTimes().size(), 1u);
  EXPECT_EQ(MiniGame::LotteryPoolData::LotteryPoolValues().size(), 4u);
  EXPECT_EQ(MiniGame::LotteryPoolData::RarePrizes().count(262), 1u);
  EXPECT_TRUE(MiniGame::LotteryPoolData::CommonPrizes().empty()) << "an empty list given is applied";
  EXPECT_EQ(GameModeChallenges::LevelToUnlockTierCount(), 16);
  EXPECT_EQ(CrystalPack(), 90);
  EXPECT_EQ(CoreDataShop::MostPopularCointPack(), PurchaseType::CRYSTAL_BAG);
  EXPECT_EQ(CoreDataShop::AllParts().at(PT::wheel_base).AllPartsPropertiesInfo, properties)
      << "a part without properties keeps its list";
  const auto& earth = *CoreDataShop::AllLevelsInfo().at(Level::LevelName::Earth);
  EXPECT_FLOAT_EQ(earth.GravityForce, 9.81f);
  EXPECT_EQ(earth.LevelPositionInMenu, 1);
}

// The copy count is the length of the price list, whoever sets the list.
TEST_F(ConfigTest, CountOfPartsFollowsThePriceList) {
  auto& wheel = CoreDataShop::AllParts().at(PT::wheel_base);
  // One price comes from the seeded catalogue, so the count starts at 1.
  EXPECT_EQ(wheel.CountOfParts(), 1);
  wheel.CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(3, CurrencyItem(5, CurrencyType::COINS));
  EXPECT_EQ(wheel.CountOfParts(), 3);
  // A part whose list is null counts as having no copies, and the call must cope with that instead
  // of reading through the null pointer.
  wheel.CurrencyPrices = nullptr;
  EXPECT_EQ(wheel.CountOfParts(), 0);
}

// The stored copy is the profile loader's first step; the download address is the default link.
TEST_F(ConfigTest, StoredCopyIsAppliedByTheLoaderAndTheLinkIsTheDefault) {
  // No server was started, so the settings still hold their defaults and the link is the default
  // server followed by the file name.
  EXPECT_EQ(CL::ConfigLink(), CL::DEFAULT_CONFIG_LINK);
  EXPECT_EQ(std::string(CL::DEFAULT_CONFIG_LINK), std::string(CL::DEFAULT_STATIC_SERVER) + CL::CONFIG_FILE_NAME);
  CoreDataLoader::LoadParamFromPrefs();
  EXPECT_TRUE(CoreDataLoader::paramFromPrefsLoaded());
  EXPECT_EQ(WheelPrice(), 10) << "no stored copy, nothing applied";
  // These two lines build the state that an earlier run leaves behind: the text in the prefs and
  // its hash marked as the last applied.
  CL::SaveKestranoParam(sample_);
  Engine::Prefs::SetString("OldConfHash", "sample-2026-12-27-a");
  // The first call has set this flag. It is put back so that the second call reads the prefs as it
  // would in a new run.
  CoreDataLoader::paramFromPrefsLoaded() = false;
  CoreDataLoader::LoadParamFromPrefs();
  EXPECT_EQ(WheelPrice(), 300) << "applied although its hash is the last one";
}

// Texts with nothing in them are a milder case than bad input: they give a warning, return false
// and do not reach the prefs, so an empty answer cannot replace a good stored copy.
TEST_F(ConfigTest, EmptyOrNullTextIsAWarningAndNotStored) {
  for (const char* text : {"", "null", "  \n"}) {
    Engine::Log::Capture cap;
    EXPECT_FALSE(CL::StartParsingConfig(text, false));
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "CoreDataConfigLoader.startParsingConfig : Error parsing config <"));
    EXPECT_FALSE(Engine::Prefs::HasKey("kestranoJsonParam"));
  }
  // A byte-order mark in front of the text is allowed.
  EXPECT_TRUE(CL::StartParsingConfig("\xEF\xBB\xBF" + sample_, false));
}

TEST_F(ConfigTest, ShippedScrambledFileMatchesTheReadableSample) {
  // Opened as binary, because the scrambled bytes must not go through any line-end conversion.
  std::ifstream in(Engine::Resources::ContentDir() + "/resources/Config/dunehopper_v2.android", std::ios::binary);
  ASSERT_TRUE(in) << "the scrambled sample is content";
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The two content files must hold the same text, so a change to the readable sample also needs a
  // newly scrambled file made with the default key.
  EXPECT_EQ(CL::Unscramble(bytes, CL::DEFAULT_XOR_KEY), sample_);
}

TEST_F(ConfigTest, TheKeyAndTheAddressAreSettings) {
  StartServer();
  // The key is changed before the download and the body is scrambled with the same one. The
  // bad-input test refuses this very key while the default is in force, so success here shows that
  // the loader takes its key from the setting.
  CryptUtils::SetServerFileKey(0x11223344);
  Serve(CL::Scramble(sample_, 0x11223344));
  EXPECT_EQ(Download(), std::optional<bool>(true));
  EXPECT_EQ(WheelPrice(), 300);
  // The link follows the address set by StartServer, with the fixed file name at the end.
  EXPECT_EQ(CL::ConfigLink(), server_->Url("/static/dunehopper_v2.android"));
}
