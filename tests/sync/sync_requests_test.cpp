// The sync manager's other requests: the tournament and the planet boards, the jackpot and bigfoot
// events, the ticker and the offer configuration, against the real sync server and against
// replies of the test's own; the developer check; the settings page's sync button; the trophies
// after a received profile.
#include "tests/sync/SyncClientFixture.h"

#include "core/boot/SceneSwitcher.h"
#include "core/profile/CryptStream.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/CoreDataShop.h"
#include "economy/shop/PurchaseInfo.h"
#include "menu/SettingsPage.h"
#include "menu/SystemOverlays.h"
#include "menu/TournamentsLauncherMenu.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "progression/trophies/ActivityManagers.h"
#include "sync/SyncExternal.h"
#include "sync/SyncTournament.h"
#include "sync/SyncTypes.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"
#include "ui/text/TextPresets.h"

namespace {

// The fields of a form body in their order, with their values decoded.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body) {
  // Undoes form encoding: "a%20b+c" gives "a b c". A percent sign with fewer than two characters
  // after it is kept as it stands; otherwise the two must be hex digits, since stoi throws when it
  // finds none.
  auto decode = [](const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '%' && i + 2 < t.size()) {
        out += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
        // Moves to the second hex digit; the loop's own step then goes past it.
        i += 2;
      } else {
        out += t[i] == '+' ? ' ' : t[i];
      }
    }
    return out;
  };
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t end = body.find('&', at);
    // The last field has no separator after it. Its end is the body's end, so at becomes size + 1
    // below and the loop stops.
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    // The pair is split before decoding, so an encoded "&" or "=" inside a value cannot cut it. A
    // field without "=" keeps its whole text as the name and gets an empty value.
    fields.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
    at = end + 1;
  }
  return fields;
}

// Keeps order and duplicates, so comparing with a list checks that a form has exactly these fields
// in this order.
std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.first);
  return names;
}

// The marker tells a field that was not sent from one sent empty. If a name comes twice, the first
// value counts.
std::string Field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name) {
  for (const auto& f : fields)
    if (f.first == name) return f.second;
  return "<absent>";
}

// Joins the captured lines for failure messages, so a wait that ran out shows what the client
// logged meanwhile.
std::string LogText(const Engine::Log::Capture& log) {
  std::string out;
  for (const auto& l : log.Lines()) out += l.text + "\n";
  return out;
}

// Counts of the result events of one test.
struct ResultEvents {
  // Counting starts here, so a test builds this only after the start-up traffic has been answered.
  // The handlers hold this, so the object has to stay where it was built.
  ResultEvents() {
    subs += SyncManager::TournamentDataLoaded().Subscribe([this] { ++tournamentLoaded; });
    subs += SyncManager::TournamentDataLoadFailed().Subscribe([this] { ++tournamentFailed; });
    subs += SyncManager::PlanetLeaderboardDataLoaded().Subscribe([this](int id) { boardLoaded.push_back(id); });
    subs += SyncManager::PlanetLeaderboardLoadFailed().Subscribe([this](int id) { boardFailed.push_back(id); });
    subs += SyncManager::TickerDataLoaded().Subscribe([this] { ++tickerLoaded; });
    subs += SyncManager::TickerDataLoadFailed().Subscribe([this] { ++tickerFailed; });
  }
  int tournamentLoaded = 0, tournamentFailed = 0, tickerLoaded = 0, tickerFailed = 0;
  std::vector<int> boardLoaded, boardFailed;
  // Declared last and so destroyed first, while the counters and lists its handlers write to still
  // exist.
  Engine::SubscriptionSet subs;
};

// A layout in which a single cell differs from 0:0. Its quotes, brackets, colons and bars have to
// survive form encoding, and the tests compare the text whole after the trip.
constexpr const char* kRover = R"(["0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|1:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|","0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|"])";

// A device that signed in and settled with a server of the test's own that only says "ok".
class SyncRequestsTest : public SyncClientTest {
 protected:
  // A failed ASSERT in here ends only this helper and not the test that called it, so the test
  // goes on and reports its own failures as well.
  void StartWithFake(FakeSyncServer& fake) {
    StartDevice("device", fake.Address());
    ASSERT_TRUE(RunUntil([] { return Settled() && SyncManager::WasInit(); }));
    // The sync settles before the launcher has its answer. Without this second wait, the
    // launcher's fetch could be counted as one of the test's own.
    ASSERT_TRUE(RunUntil(LauncherAnswered));
  }
  // The menu's tournament launcher fetches the tournament as the menu is set up; the events a
  // test counts come after its answer.
  static bool LauncherAnswered() {
    using LS = DH2::TournamentsLauncherMenu::TournamentsStatus;
    const DH2::TournamentsLauncherMenu* l = DH2::TournamentsLauncherMenu::Instance();
    // Start and Wait are the states before an answer. Any other state will do, a failed fetch
    // included, so tests whose server gives bad replies get past this point too.
    return InMenu() && l && l->Status() != LS::Start && l->Status() != LS::Wait && Idle();
  }
  static bool Idle() {
    SyncManager* m = Manager();
    // All three must be quiet: the tournament and board requests, the side requests, and the
    // profile exchange. Without a manager the answer is false, so a wait on this also waits for
    // the manager to exist.
    return m && m->syncTournament()->InFlight() == 0 && m->syncExternal()->InFlight() == 0 && !m->syncIsActive();
  }
  static FakeSyncServer::Answer Ok(const std::string& body) { return {200, body}; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Against the real server

TEST_F(SyncRequestsTest, ResultsPostedToTheServerComeBackOnItsBoardsWithTheirRoverAndEquipment) {
  StartServer({{"ticker", {{"default", "Dust storm over the Mars pass"}}}});
  StartDevice("device", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  ASSERT_TRUE(RunUntil(LauncherAnswered));
  // Built after the launcher's answer, so the counts below start from the test's own requests.
  ResultEvents events;
  Engine::Log::Capture log;
  const std::string me = SDK::GameCenterManager::GetUserID();
  ASSERT_FALSE(me.empty());

  // Today's tournament, before anybody raced it.
  SyncManager::GetTournamentData();
  // Waits for either outcome, so a failed fetch is reported at once by the next line and does not
  // run into the time limit.
  ASSERT_TRUE(RunUntil([&] { return events.tournamentLoaded + events.tournamentFailed > 0; })) << LogText(log);
  ASSERT_EQ(events.tournamentLoaded, 1) << LogText(log);
  // This copies the shared pointer. A later reply stores a new record in place of this one, so the
  // pointer has to be fetched again after the second load.
  auto tournament = CoreDataSocial::Tournament::tournamentData();
  ASSERT_TRUE(tournament);
  EXPECT_GT(tournament->Seed, 0);
  EXPECT_TRUE(tournament->Leaders.empty());
  EXPECT_FALSE(tournament->Position_My);
  const double left = GlobalTimeCounter::GetLeftTime(CoreDataSocial::Tournament::LeftTime);
  EXPECT_GT(left, 0);
  // 86400 seconds are one day, the longest a daily tournament can have left.
  EXPECT_LE(left, 86400);
  const float gravity = tournament->Gravity();
  // The gravity comes from the seed, and "ERROR" is the text for a value outside the known bands.
  // A seed dealt by the real server must not lead there.
  EXPECT_NE(tournament->GravityForce(), "ERROR") << gravity;

  // A tournament run, and two planet runs: one by time, one by distance.
  SyncManager::SendTournamentData("Pilot", me, 1234, kRover);
  // The flag picks the result that is posted: true sends the time 42.25, and false in the next
  // call sends the distance 777.
  SyncManager::SendPlanetBoardData("Pilot", me, static_cast<int>(LevelName::Mars), 950, true, 42.25, kRover);
  SyncManager::SendPlanetBoardData("Pilot", me, static_cast<int>(LevelName::Earth), 777, false, 0, kRover);
  // The posts must be finished before the boards are asked for again, or the replies could still
  // lack the new results.
  ASSERT_TRUE(RunUntil(Idle));
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "Request ERROR")) << "every post was taken:\n"
                                                                          << LogText(log) << server_->Log();

  SyncManager::GetTournamentData();
  SyncManager::GetPlanetsBoardData(static_cast<int>(LevelName::Mars));
  SyncManager::GetPlanetsBoardData(static_cast<int>(LevelName::Earth));
  // The tournament count is 2 because the fetch before the run already gave 1; the boards are
  // loaded here for the first time.
  ASSERT_TRUE(RunUntil([&] { return events.tournamentLoaded == 2 && events.boardLoaded.size() == 2; })) << LogText(log);
  EXPECT_TRUE(events.boardFailed.empty());
  tournament = CoreDataSocial::Tournament::tournamentData();
  ASSERT_EQ(tournament->Leaders.size(), 1u);
  EXPECT_EQ(tournament->Leaders[0].Name, "Pilot");
  EXPECT_EQ(tournament->Leaders[0].Result, 1234);
  ASSERT_TRUE(tournament->Position_My);
  EXPECT_EQ(tournament->Position_My->Position, 1);
  ASSERT_TRUE(tournament->Winner);
  // Asks twice for the same parts: reading them must leave the stored text able to give the same
  // answer again.
  EXPECT_EQ(tournament->Winner->GetRoverParts(), tournament->Winner->GetRoverParts());
  ASSERT_TRUE(tournament->Winner->GetRoverParts());
  EXPECT_EQ(tournament->Winner->Rover, kRover);
  EXPECT_EQ(tournament->Winner->GetSkin(), CoreDataShop::ActiveEquipmentPack()) << "the worn equipment went with the run";

  auto& boards = CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard();
  // Checked before the at() calls below, which throw for a planet that has no board.
  ASSERT_TRUE(boards.count(LevelName::Mars) && boards.count(LevelName::Earth));
  ASSERT_EQ(boards.at(LevelName::Mars)->Leaders.size(), 1u);
  // The time travels as text with three decimals, "42.250", so this value comes back exact.
  EXPECT_DOUBLE_EQ(boards.at(LevelName::Mars)->Leaders[0].ResultTime, 42.25);
  ASSERT_EQ(boards.at(LevelName::Earth)->Leaders.size(), 1u);
  EXPECT_EQ(boards.at(LevelName::Earth)->Leaders[0].ResultMileage, 777);
  EXPECT_LT(boards.at(LevelName::Earth)->Leaders[0].ResultTime, 0) << "a distance result has no time";
  ASSERT_TRUE(boards.at(LevelName::Earth)->Position_My);
  EXPECT_EQ(boards.at(LevelName::Earth)->Position_My->Position, 1);

  // The side channels: both events are taken, the ticker text arrives. (The menu's ticker bar asks
  // for the text too, whenever it shows, so the answers are not counted here.)
  const int tickersBefore = events.tickerLoaded + events.tickerFailed;
  SyncManager::SendJackpotEvent();
  SyncManager::SendBigfootEvent();
  SyncManager::GetTickerData();
  // The jackpot and bigfoot posts raise none of the events counted here. Idle() is what waits for
  // them, and the missing warning below shows that they were accepted.
  ASSERT_TRUE(RunUntil([&] { return Idle() && events.tickerLoaded + events.tickerFailed > tickersBefore; }))
      << LogText(log);
  EXPECT_EQ(events.tickerFailed, 0);
  EXPECT_EQ(CoreDataSocial::TickerData(), "Dust storm over the Mars pass");
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "Request ERROR")) << LogText(log) << server_->Log();
}

TEST_F(SyncRequestsTest, TheOfferEntryOfThePlayersCountryComesFromTheStaticServerOnceAtStart) {
  const std::string country = CoreDataSync::service_Country();
  // The static files live in the test's own temporary directory, which the server started below is
  // told to serve.
  const fs::path staticDir = tmp_.path() / "static";
  fs::create_directories(staticDir);
  // A general entry first, then the one that names this device's country: the second is taken.
  const nlohmann::json offers = {
      {"iap_config",
       {{{"country", ""}, {"adset", "@"}, {"campaign", "@"}, {"crystals1", 5}},
        {{"country", country}, {"adset", ""}, {"campaign", "@"}, {"crystals1", 7}},
        {{"country", country}, {"adset", "@"}, {"campaign", "@"}, {"crystals1", 20}},
        {{"country", ""}, {"adset", ""}, {"campaign", ""}, {"crystals1", 99}}}}};
  // The client expects the list scrambled with the server file key, so the plain JSON is put into
  // that form first.
  const auto scrambled = CoreDataConfigLoader::Scramble(offers.dump(), CryptUtils::ServerFileKey());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the server starts. Binary mode keeps the bytes as they are.
  std::ofstream(staticDir / SyncExternal::IAP_CONFIG_FILE, std::ios::binary)
      .write(reinterpret_cast<const char*>(scrambled.data()), static_cast<std::streamsize>(scrambled.size()));
  StartServer(nlohmann::json::object(), staticDir.string());

  // The offers of a device that reaches no file, and of one that does.
  StartDevice("plain", "");
  ASSERT_TRUE(RunUntil([] { return Booted() && Idle(); }));
  // Taken from a device that has no server at all, so the check below measures only what the
  // downloaded entry adds.
  const int builtIn = CoreDataShop::Purchases().at(CoreDataShop::PurchaseType::CRYSTAL_PACK)->GameCurrency().Money;
  int downloads = 0;
  // Runs during the next start, before the game boots, because the offers are asked for at the
  // start. The sync address stays empty, so the static server alone provides them.
  beforeBoot_ = [&] {
    auto s = CoreDataConfigLoader::GetSettings();
    s.staticServer = address_ + "/static/";
    CoreDataConfigLoader::SetSettings(s);
  };
  StartDevice("device", "");
  auto applied = CoreDataShop::PurchasesWasUpdated().Subscribe([&] { ++downloads; });
  ASSERT_TRUE(RunUntil([] { return Booted() && Idle(); }));
  EXPECT_EQ(downloads, 1);
  // The 20 belongs to the entry that names the country and has "@" in both other fields. The
  // entries before it fit less closely, and the one with every field empty matches nothing.
  EXPECT_EQ(CoreDataShop::Purchases().at(CoreDataShop::PurchaseType::CRYSTAL_PACK)->GameCurrency().Money, builtIn + 20);
  // Once per process: the menu's later frames do not ask again.
  Engine::FrameLoop::RunFrames(120);
  EXPECT_EQ(downloads, 1);
}

// ---------------------------------------------------------------------------------------------
// The forms sent

TEST_F(SyncRequestsTest, EachRequestSendsItsFieldsInOrderAndAPostCarriesTheSeedHeldWhenItIsSent) {
  // The tournament reply deals seed 41, which is swapped for 42 later on. The result post has to
  // show which of the two it took.
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")},
                       {"/v2/android/tournament", Ok(R"({"Seed":41,"CurrentTime":10,"EndTournamentTime":70})")},
                       {"/v2/android/tournament_result", Ok("{}")},
                       {"/v2/android/planet_board_result", Ok("{}")},
                       {"/v2/android/planet_board", Ok("{}")},
                       {"/v2/android/jackpot", Ok("{}")},
                       {"/v2/android/ticker_json", Ok(R"({"ticker":"x"})")}});
  StartWithFake(fake);
  const std::string me = SDK::GameCenterManager::GetUserID();

  SyncManager::GetTournamentData();
  // The reply must be stored before the result is sent, because the post takes its seed from the
  // stored tournament.
  ASSERT_TRUE(RunUntil(Idle));
  ASSERT_EQ(CoreDataSocial::Tournament::tournamentData()->Seed, 41);
  // A newer tournament arrives during the run: the result still names the one held when it is sent.
  SyncManager::SendTournamentData("Pilot", me, 321, kRover);
  // Changed after the result was handed over and before the next fetch, so the store moves from 41
  // to 42 while the post may still be under way.
  fake.SetAnswer("/v2/android/tournament", Ok(R"({"Seed":42})"));
  SyncManager::GetTournamentData();
  SyncManager::SendPlanetBoardData("Pilot", me, 3, 500, true, 12.5, kRover);
  SyncManager::SendPlanetBoardData("Pilot", me, 4, 600, false, 99, kRover);
  SyncManager::GetPlanetsBoardData(5);
  SyncManager::SendJackpotEvent();
  SyncManager::GetTickerData();
  ASSERT_TRUE(RunUntil([&] { return Idle() && fake.Hits("/v2/android/ticker_json") > 0; }));

  // The proof of identity that ends each result and event form. The fetches below go without it.
  const std::vector<std::string> proof = {"user_id", "public_key_url", "signature_base_64", "salt_base_64", "timestamp"};
  // Takes head by value, so it can add the tail to its own copy and return that.
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The first request on record is the one the menu's launcher made during the start. It uses the
  // same form as the test's own fetches.
  const auto fetch = FormFields(fake.Bodies("/v2/android/tournament").at(0));
  EXPECT_EQ(Names(fetch), (std::vector<std::string>{"locale", "gc_id"}));
  // Here the field named locale holds the country. The ticker's form, at the end of this test,
  // uses the same name for the language.
  EXPECT_EQ(Field(fetch, "locale"), CoreDataSync::service_Country());
  EXPECT_EQ(Field(fetch, "gc_id"), me);

  const auto result = FormFields(fake.Bodies("/v2/android/tournament_result").at(0));
  EXPECT_EQ(Names(result), with({"locale", "name", "gc_id", "result", "tournament_int_seed", "rover", "skin"}, proof));
  EXPECT_EQ(Field(result, "result"), "321");
  // Still 41, although the store holds 42 by the end: the run was driven on the earlier
  // tournament, and its result must not be entered in the newer one.
  EXPECT_EQ(Field(result, "tournament_int_seed"), "41");
  EXPECT_EQ(Field(result, "rover"), kRover);
  // Compares the number of worn pieces only; that the pieces themselves arrive is checked against
  // the real server above.
  EXPECT_EQ(nlohmann::json::parse(Field(result, "skin")).size(), CoreDataShop::ActiveEquipmentPack().size());
  EXPECT_EQ(Field(result, "user_id"), CoreDataSync::service_GCUserID());
  EXPECT_EQ(CoreDataSocial::Tournament::tournamentData()->Seed, 42);

  const auto planets = fake.Bodies("/v2/android/planet_board_result");
  // Must hold before the two bodies are indexed. They are read in the order of the calls, the
  // timed run first.
  ASSERT_EQ(planets.size(), 2u);
  const auto byTime = FormFields(planets[0]), byDistance = FormFields(planets[1]);
  EXPECT_EQ(Names(byTime), with({"locale", "name", "gc_id", "planet_id", "result_t", "rover", "skin"}, proof));
  // The time is written with three fixed decimals, so 12.5 becomes "12.500".
  EXPECT_EQ(Field(byTime, "result_t"), "12.500");
  // The distance form has result_m where the other has result_t. The 99 passed as this run's time
  // is not sent.
  EXPECT_EQ(Names(byDistance), with({"locale", "name", "gc_id", "planet_id", "result_m", "rover", "skin"}, proof));
  EXPECT_EQ(Field(byDistance, "result_m"), "600");
  // A proof is made for each post and not kept for the next one, so even two posts of the same
  // moment differ in their salt.
  EXPECT_NE(Field(byTime, "salt_base_64"), Field(byDistance, "salt_base_64")) << "each post is proven anew";

  EXPECT_EQ(Names(FormFields(fake.Bodies("/v2/android/planet_board").at(0))),
            (std::vector<std::string>{"locale", "planet_id", "gc_id"}));
  const auto jackpot = FormFields(fake.Bodies("/v2/android/jackpot").at(0));
  // An event names the player by name and proof only, with no locale and no gc_id.
  EXPECT_EQ(Names(jackpot), with({"name"}, proof));
  EXPECT_EQ(Field(jackpot, "name"), SDK::GameCenterManager::GetUserName());
  const auto ticker = FormFields(fake.Bodies("/v2/android/ticker_json").at(0));
  EXPECT_EQ(Names(ticker), (std::vector<std::string>{"country", "locale"}));
  EXPECT_EQ(Field(ticker, "locale"), Engine::ToString(Engine::Localization::CurrentLanguage()));
}

TEST_F(SyncRequestsTest, WithoutTheGamesServiceTheFetchesNameNoPlayerAndTheEventsStayHome) {
  FakeSyncServer fake({{"/v2/android/tournament", Ok("{}")}});
  // Has to be set before StartDevice, since the services are brought up during the start.
  absentGamesService_ = true;
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil([] { return SyncManager::WasInit() && Idle(); }));
  ASSERT_FALSE(SDK::GameCenterManager::WasInit());
  SyncManager::GetTournamentData();
  SyncManager::SendJackpotEvent();
  SyncManager::SendBigfootEvent();
  ASSERT_TRUE(RunUntil(Idle));
  // With no player there is no gc_id field at all, not even an empty one, and the board can still
  // be fetched.
  EXPECT_EQ(Names(FormFields(fake.Bodies("/v2/android/tournament").at(0))), std::vector<std::string>{"locale"});
  // An event consists of a player's name and proof, so without a player it is dropped. The fake
  // has no answer set for these paths, but it would count the requests.
  EXPECT_EQ(fake.Hits("/v2/android/jackpot") + fake.Hits("/v2/android/bigfoot"), 0);
  EXPECT_EQ(fake.Hits("/v2/android/profile_check"), 0);
}

TEST_F(SyncRequestsTest, TheBigfootTrophyTellsTheServerWhenItCompletesAndNoOtherTrophyDoes) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")}, {"/v2/android/bigfoot", Ok("{}")}});
  StartWithFake(fake);
  // The trophies have to be connected first, or a completed task would not reach its trophy.
  ASSERT_TRUE(RunUntil([] { return TrophyActivityManager::WasInit() && Idle(); }));
  // A trophy completes when the last of its tasks does.
  auto complete = [](CoreDataShop::TrophyIDs id) {
    // Completes the tasks one by one and returns the trophy's state right away. The trophy must
    // therefore follow its last task within the call, without a frame in between.
    auto trophy = CoreDataShop::AllTrophies().at(static_cast<int>(id));
    for (CoreDataShop::TrophyTask task : trophy->TaskList) CoreDataShop::AllTrophyTask().at(task)->completeTask();
    return trophy->State();
  };
  // The counter-example comes first: a trophy that completes in the same way but must not report.
  ASSERT_EQ(complete(CoreDataShop::TrophyIDs::Alien), TrophyData::TrophyState::COMPLETE);
  // Gives a wrongly sent report the time to reach the fake before its hits are counted.
  ASSERT_TRUE(RunUntil(Idle));
  EXPECT_EQ(fake.Hits("/v2/android/bigfoot"), 0);
  ASSERT_EQ(complete(CoreDataShop::TrophyIDs::Bigfoot), TrophyData::TrophyState::COMPLETE);
  ASSERT_TRUE(RunUntil([&] { return Idle() && fake.Hits("/v2/android/bigfoot") > 0; }));
  EXPECT_EQ(fake.Hits("/v2/android/bigfoot"), 1);
  EXPECT_EQ(Field(FormFields(fake.Bodies("/v2/android/bigfoot").at(0)), "name"), SDK::GameCenterManager::GetUserName());

  // The sync's report is the trophies' only one: a second is refused, naming both.
  Engine::Log::Capture log;
  EXPECT_FALSE(TrophyActivityManager::RegisterBigfootReport("a second server", [] {}));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "trophy report bigfoot is registered by sync and again by a second server"));
}

TEST_F(SyncRequestsTest, BeforeTheManagerIsSetUpOrWithoutAnAddressNothingIsAsked) {
  // No manager yet: nothing at all, not even a failure, so a waiting screen keeps waiting.
  GameContext::Renew();
  {
    ResultEvents events;
    SyncManager::GetTournamentData();
    SyncManager::GetPlanetsBoardData(2);
    SyncManager::GetTickerData();
    EXPECT_EQ(events.tournamentFailed + events.tickerFailed, 0);
    EXPECT_TRUE(events.boardFailed.empty());
    // Looks at the web layer itself, since without a manager there are no in-flight counts to ask.
    EXPECT_EQ(Engine::Web::PendingCount(), 0);
  }
  // A manager without a server address: the fetches fail at once, nothing is sent.
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil([] { return SyncManager::WasInit() && Idle(); }));
  // Built after the start, so failures of the menu's own requests are not counted.
  ResultEvents events;
  SyncManager::GetTournamentData();
  SyncManager::GetPlanetsBoardData(2);
  SyncManager::SendTournamentData("Pilot", "x", 5, kRover);
  // No frame has run since the calls, so the failures are raised inside them. The result post
  // fails without an event, which is why the count stays at 1.
  EXPECT_EQ(events.tournamentFailed, 1);
  EXPECT_EQ(events.boardFailed, std::vector<int>{2});
  EXPECT_TRUE(Idle());
}

// ---------------------------------------------------------------------------------------------
// Replies that do not read

namespace {
struct RecordReply {
  // Also the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  int status;
  const char* body;
  // One expectation for two fetches: the same reply is served for the tournament and for the
  // planet board, and both must treat it alike.
  bool loaded;
  const char* logged;  // a fragment of the line that says why ("" when nothing is said)
};
// The test framework finds this by the type's namespace, so it has to stay in the same one.
// Without it a failure would print the record as raw bytes.
void PrintTo(const RecordReply& r, std::ostream* os) { *os << r.name; }
}  // namespace

// Joins the sync fixture to the parameter, so each reply in the table below runs as a test of its
// own on a freshly started device.
class TournamentReplies : public SyncRequestsTest, public ::testing::WithParamInterface<RecordReply> {};

TEST_P(TournamentReplies, StoreTheRecordOrRaiseTheFailureKeepingWhatWasThere) {
  const RecordReply r = GetParam();
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")},
                       {"/v2/android/tournament", {r.status, r.body}},
                       {"/v2/android/planet_board", {r.status, r.body}}});
  // The launcher's fetch gets the reply under test as well. The earlier records are therefore put
  // in place only afterwards, where that first answer cannot replace them.
  StartWithFake(fake);
  // What the screens hold from an earlier reply.
  auto earlier = std::make_shared<TournamentData>();
  earlier->Seed = 77;
  CoreDataSocial::Tournament::tournamentData() = earlier;
  GlobalTimeCounter::AddNewAlarm(CoreDataSocial::Tournament::LeftTime, 500, false);
  auto board = std::make_shared<LeaderboardData>();
  CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard()[LevelName::Mars] = board;
  ResultEvents events;
  Engine::Log::Capture log;

  SyncManager::GetTournamentData();
  SyncManager::GetPlanetsBoardData(static_cast<int>(LevelName::Mars));
  // Both fetches must have ended, each in either way, before the two stores are looked at.
  ASSERT_TRUE(RunUntil([&] {
    return events.tournamentLoaded + events.tournamentFailed > 0 && events.boardLoaded.size() + events.boardFailed.size() > 0;
  })) << LogText(log);
  auto& boards = CoreDataSocial::PlanetsLeaderboard::AllPlanetsBoard();
  if (r.loaded) {
    EXPECT_EQ(events.tournamentLoaded, 1);
    EXPECT_EQ(events.boardLoaded, std::vector<int>{static_cast<int>(LevelName::Mars)});
    // Compares pointers: a good reply puts a new record in place and does not edit the old one,
    // which a screen may still hold.
    EXPECT_NE(CoreDataSocial::Tournament::tournamentData(), earlier);
    EXPECT_NE(boards.at(LevelName::Mars), board);
  } else {
    EXPECT_EQ(events.tournamentFailed, 1);
    EXPECT_EQ(events.boardFailed, std::vector<int>{static_cast<int>(LevelName::Mars)}) << "the failure names the planet";
    // The very same object must still be there, so a reply that fails halfway has not replaced or
    // cleared it.
    EXPECT_EQ(CoreDataSocial::Tournament::tournamentData(), earlier);
    EXPECT_EQ(boards.at(LevelName::Mars), board);
    // The clock belongs to the kept tournament and runs on from 500; the 30 seconds allow for the
    // time the test itself takes.
    EXPECT_NEAR(GlobalTimeCounter::GetLeftTime(CoreDataSocial::Tournament::LeftTime), 500, 30);
  }
  if (*r.logged) {
    // Some refusals are logged as warnings and others as errors. Either will do here, since the
    // text is what counts.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, r.logged) || log.Contains(Engine::LogLevel::Error, r.logged))
        << LogText(log);
  }
}

// Null inside a record and null as the whole reply differ: a null member or list entry keeps
// defaults and loads, while a reply that is null is refused. A wrong type inside, such as a Result
// of 1.5, refuses the whole record and not just the field.
INSTANTIATE_TEST_SUITE_P(
    Replies, TournamentReplies,
    ::testing::Values(
        RecordReply{"Empty", 200, "{}", true, ""},
        RecordReply{"NullValuesKeepTheirDefaults", 200, R"({"Seed":null,"Leaders":[null,{"Name":"A","ResultTime":null}]})",
                    true, ""},
        RecordReply{"Null", 200, "null", false, "the reply is no"},
        RecordReply{"NotJson", 200, "<html>busy</html>", false, "the reply is not JSON"},
        RecordReply{"AnArray", 200, "[1,2]", false, "no JSON object"},
        RecordReply{"SeedAsText", 200, R"({"Seed":"seven","Leaders":"x"})", false, "is no"},
        RecordReply{"ResultNotWhole", 200, R"({"Leaders":[{"Name":"A","Result":1.5}]})", false, "\"Result\" is no"},
        RecordReply{"LeaderNotAnObject", 200, R"({"Leaders":[5]})", false, "Leaders"},
        RecordReply{"ServerError", 500, R"({"error":"storage"})", false, "Request ERROR"}),
    [](const ::testing::TestParamInfo<RecordReply>& i) { return std::string(i.param.name); });

TEST_F(SyncRequestsTest, AnEmptyTournamentReplyEndsTheClockAndDefaultsReadAsTheyShould) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")}, {"/v2/android/tournament", Ok("{}")}});
  StartWithFake(fake);
  ResultEvents events;
  SyncManager::GetTournamentData();
  ASSERT_TRUE(RunUntil([&] { return events.tournamentLoaded > 0; }));
  auto t = CoreDataSocial::Tournament::tournamentData();
  // -1 is the seed of a record whose reply named none, and the gravity and its label below follow
  // from that default.
  EXPECT_EQ(t->Seed, -1);
  EXPECT_FLOAT_EQ(t->Gravity(), 5.6f);
  EXPECT_EQ(t->GravityForce(), TextPresets::Get(TextPresets::LOW));
  // The reply has no end time, so the clock must stand at its end and not keep time left over from
  // before.
  EXPECT_LE(GlobalTimeCounter::GetLeftTime(CoreDataSocial::Tournament::LeftTime), 0.0);
  // The seeds the server deals reach the ends of the range; each gives a gravity of a band.
  for (int seed : {1, 3, 0, 2147483647, -2147483647 - 1, 1268332825, 1999999999, -123456789}) {
    TournamentData d;
    d.Seed = seed;
    EXPECT_NE(d.GravityForce(), "ERROR") << seed << " " << d.Gravity();
  }

  // An entry without a time shows its distance; a winner's equipment reads whatever comes.
  auto board = LeaderboardData::Read(R"({"Leaders":[{"Name":"B","ResultMileage":12}],
      "Winner":{"Name":"B","Rover":"[]","Skin":""}})");
  ASSERT_TRUE(board);
  EXPECT_LT(board->Leaders.at(0).ResultTime, 0);
  EXPECT_EQ(board->Leaders.at(0).ResultMileage, 12);
  Engine::Log::Capture log;
  EXPECT_TRUE(board->Winner->GetSkin().empty());
  EXPECT_EQ(board->Winner->GetRoverParts(), CoreData::CarConstructor::Zone{});
  EXPECT_TRUE(log.Lines().empty()) << "an empty skin says nothing";
  // This record has had no skin assigned, which is logged as an error. The empty text that came
  // with the winner above gave the same empty map in silence.
  LeaderboardData::PositionWithRover noSkin;
  EXPECT_TRUE(noSkin.GetSkin().empty());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LeaderboardData.GetSkin"));
  // The names must be those of equipment types, and the numbers are taken as they are: helmet 120
  // and cockpit 49.
  noSkin.Skin = R"({"helmet":120,"cockpit":49})";
  EXPECT_EQ(noSkin.GetSkin(), (std::map<CoreDataShop::EquipmentPackType, int>{
                                  {CoreDataShop::EquipmentPackType::helmet, 120}, {CoreDataShop::EquipmentPackType::cockpit, 49}}));
  // An unknown type, a value that is no number, a list, and a text that breaks off. Each gives an
  // empty map and no exception, so a bad skin shows as no equipment.
  for (const char* bad : {R"({"hat":1})", R"({"helmet":"x"})", "[1]", "{"}) {
    noSkin.Skin = bad;
    EXPECT_TRUE(noSkin.GetSkin().empty()) << bad;
  }
}

TEST_F(SyncRequestsTest, TheTickerKeepsItsTextUnlessAReplyBringsOne) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")},
                       {"/v2/android/ticker_json", Ok(R"({"ticker":""})")}});
  StartWithFake(fake);
  // The menu's ticker bar asks once when it shows; its answer is in before the test's own asks,
  // so it is not counted as theirs (on a loaded machine the bar may show only after a while).
  ASSERT_TRUE(RunUntil([&] { return fake.Hits("/v2/android/ticker_json") >= 1 && Idle(); }));
  ResultEvents events;
  // The stored text is set by hand, so a reply that changes it can be told from one that leaves it
  // alone.
  CoreDataSocial::TickerData() = "old news";
  SyncManager::GetTickerData();
  ASSERT_TRUE(RunUntil([&] { return events.tickerLoaded > 0; }));
  EXPECT_EQ(CoreDataSocial::TickerData(), "") << "an empty ticker is a ticker";

  CoreDataSocial::TickerData() = "old news";
  // A number where the text belongs is a reply that does not read: the failure is raised and the
  // old text stays.
  fake.SetAnswer("/v2/android/ticker_json", Ok(R"({"ticker":5})"));
  SyncManager::GetTickerData();
  ASSERT_TRUE(RunUntil([&] { return events.tickerFailed > 0; }));
  EXPECT_EQ(CoreDataSocial::TickerData(), "old news");

  fake.SetAnswer("/v2/android/ticker_json", {503, R"({"error":"busy"})"});
  SyncManager::GetTickerData();
  // Waits for Idle() because no event will announce the end of this request.
  ASSERT_TRUE(RunUntil(Idle));
  EXPECT_EQ(events.tickerLoaded, 1);
  // The 1 is from the reply of the wrong type above. This differs from the tournament and the
  // boards, where a server error raises the failure event as well.
  EXPECT_EQ(events.tickerFailed, 1) << "a failed request raises nothing";
  EXPECT_EQ(CoreDataSocial::TickerData(), "old news");
}

// ---------------------------------------------------------------------------------------------
// The offer entry that fits the device

TEST_F(SyncRequestsTest, TheMostSpecificOfferEntryWinsAndABrokenListAppliesNothing) {
  // No server address, so nothing is downloaded and the lists below are handed straight to the
  // function that takes the reply.
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil([] { return Booted() && Idle(); }));
  const std::string c = CoreDataSync::service_Country();
  // Looks the purchase up anew at each call, so it shows the amount after the latest update.
  auto money = [] { return CoreDataShop::Purchases().at(CoreDataShop::PurchaseType::CRYSTAL_PACK)->GameCurrency().Money; };
  const int builtIn = money();
  auto entry = [](std::string country, std::string adset, std::string campaign, int crystals) {
    return nlohmann::json{{"country", country}, {"adset", adset}, {"campaign", campaign}, {"crystals1", crystals}};
  };
  // Builds the bytes as the server would hand them out, so each case goes through unscrambling and
  // parsing as well as the choice.
  auto file = [](const nlohmann::json& list) {
    return CoreDataConfigLoader::Scramble(nlohmann::json{{"iap_config", list}}.dump(), CryptUtils::ServerFileKey());
  };
  struct Case {
    const char* name;
    nlohmann::json list;
    int bonus;  // -1: nothing applied
  };
  // The first case rises from 3 to the closest fit, 4, and the 9 after it changes nothing. Of two
  // equal entries the first counts, 6 and not 7. In the last two cases a fitting entry comes
  // first, yet the broken one behind it voids the whole list.
  const Case cases[] = {
      {"AfterTheThirdLevelTheFourthEndsTheScan",
       {entry("", "@", "@", 3), entry(c, "", "@", 2), entry(c, "@", "@", 4), entry("", "@", "@", 9)}, 4},
      {"EveryFieldEmptyMatchesNothing", {entry("", "", "", 8)}, -1},
      {"TheFirstOfEqualsWins", {entry(c, "", "", 6), entry(c, "", "", 7)}, 6},
      {"AbsentFieldsAreEmpty", {{{"country", c}, {"crystals1", 11}}}, 11},
      {"OnlyAnotherCountry", {entry("Klingon", "@", "@", 8)}, -1},
      {"ACountryThatIsANumber", {entry(c, "", "", 1), {{"country", 5}, {"crystals1", 9}}}, -1},
      {"AnEntryThatIsNoObject", {entry("", "", "@", 2), 7}, -1},
  };
  for (const Case& k : cases) {
    // Takes back the bonus of the case before. Without it, a list that applies nothing would still
    // show the earlier amount.
    CoreDataShop::UpdatePurchases(nlohmann::json{{"crystals1", 0}});
    Engine::Log::Capture log;
    const bool applied = SyncExternal::wwwResponseCallbackIapData(file(k.list));
    EXPECT_EQ(applied, k.bonus >= 0) << k.name;
    // crystals1 is added to the built-in amount. The -1 of a list that applies nothing counts as 0
    // here.
    EXPECT_EQ(money(), builtIn + std::max(0, k.bonus)) << k.name;
  }
  // Bytes that are no scrambled file, and a list that is no list.
  Engine::Log::Capture log;
  // Two kinds of refusal: bytes that cannot be unscrambled give a warning, and a file that reads
  // but has the wrong shape gives an error. Neither changes the offers.
  EXPECT_FALSE(SyncExternal::wwwResponseCallbackIapData({'x', 'y'}));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "was not read"));
  EXPECT_FALSE(SyncExternal::wwwResponseCallbackIapData(
      CoreDataConfigLoader::Scramble(R"({"iap_config":{"country":"x"}})", CryptUtils::ServerFileKey())));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "is no list"));
  EXPECT_EQ(money(), builtIn);
}

// ---------------------------------------------------------------------------------------------
// The developer check and the settings page's button

TEST_F(SyncRequestsTest, TheDeveloperCheckSkipsTheGatesAndHoldsNothingBack) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"sync"})")},
                       {"/v2/android/profile_sync", Ok(R"({"last_sync_id":5,"last_sync_data":"today"})")}});
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil(Synced));
  // One check belongs to the start itself; the counts below build on it.
  ASSERT_EQ(fake.Hits("/v2/android/profile_check"), 1);
  // A race runs, so the check's own gates would refuse it.
  CoreData::setGameState(CoreData::GameState::gameRuning);
  SyncManager::StartForceSync();
  // Enough frames for a check to go out if the running race did not hold it back.
  Engine::FrameLoop::RunFrames(30);
  EXPECT_EQ(fake.Hits("/v2/android/profile_check"), 1);

  Manager()->DevelopSyncForTesting();
  EXPECT_FALSE(Manager()->syncIsActive()) << "the developer check does not hold the exchange";
  // The second profile_sync is the upload that follows the check's "sync" answer; the first was
  // made at the start.
  ASSERT_TRUE(RunUntil([&] { return fake.Hits("/v2/android/profile_sync") == 2 && Settled(); }));
  EXPECT_EQ(fake.Hits("/v2/android/profile_check"), 2);
  EXPECT_EQ(CoreDataSync::service_lastSyncID(), 5u);
  EXPECT_EQ(CoreDataSync::service_OldGCUserID(), CoreDataSync::service_GCUserID()) << "the account switch ran";
}

TEST_F(SyncRequestsTest, TheDeveloperCheckWithNobodySignedInKeepsTheProfile) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")}});
  // The first start has a player but no server. It leaves an account and a profile on the device
  // for the second start to lose or keep.
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil(InMenu));
  const std::string account = CoreDataSync::service_OldGCUserID();
  ASSERT_FALSE(account.empty());
  Progress(6, 404.f, SomePart(2), 2, 2222);
  // The next start has no games service: nobody is signed in.
  absentGamesService_ = true;
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil([] { return SyncManager::WasInit() && Idle(); }));
  ASSERT_TRUE(CoreDataSync::service_GCUserID().empty());
  Engine::Log::Capture log;
  Manager()->DevelopSyncForTesting();
  ASSERT_TRUE(RunUntil([&] { return fake.Hits("/v2/android/profile_check") == 1 && Idle(); }));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "no account switch"));
  EXPECT_EQ(CoreDataSync::service_OldGCUserID(), account);
  // This key would list accounts whose profiles were put aside, so its absence shows that the
  // switch did not begin.
  EXPECT_FALSE(Engine::Prefs::HasKey("AllGCUserID")) << "nothing was put aside";
  // Asserted first so that the profile is known to be there; the coins given by Progress must be
  // untouched too.
  ASSERT_TRUE(CoreData::AllLevel().count(6));
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 2222);
}

TEST_F(SyncRequestsTest, TheSettingsPagesSyncButtonAsksTheServerAgain) {
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"ok"})")}});
  StartDevice("device", fake.Address());
  Screen screen;
  ASSERT_TRUE(RunUntil([] { return InMenu() && Settled() && !SceneSwitcher::CrossFadeActive(); }));
  // The check made at the start, so that the one caused by the button is the second.
  ASSERT_EQ(fake.Hits("/v2/android/profile_check"), 1);
  // The run's first menu offers the daily challenge: the player shuts it first.
  for (int i = 0; i < 3; ++i) {
    SplashController* registry = SplashController::Instance();
    SplashBase* top = registry ? registry->GetTopSplash() : nullptr;
    // Closes only the two offers that may cover the menu, one per round. Anything else on top ends
    // the loop and is left for the test to stumble over.
    if (!top || (top->splashName != SplashNames::DailyChallengeOffer && top->splashName != SplashNames::BigfootOffer)) break;
    top->CloseSplash();
    // Lets the closed offer go away before the next round asks what is on top.
    Engine::FrameLoop::RunFrames(30);
  }
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::Settings));
  // Gives the page change time to finish, so the button is in place when it is looked for and
  // tapped.
  Engine::FrameLoop::RunFrames(60);
  auto* settings = Engine::FrameLoop::FindObjectOfType<DH2::Settings>();
  ASSERT_NE(settings, nullptr);
  DH::UI::SimpleBtn* button = settings->synchronizeButton.get();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->gameObject().activeInHierarchy()) << "signed in and the sync on: the button shows";
  Screen::Tap(button);
  ASSERT_TRUE(RunUntil([&] { return fake.Hits("/v2/android/profile_check") == 2 && Settled(); }));
}

// ---------------------------------------------------------------------------------------------
// The trophies after a received profile

TEST_F(SyncRequestsTest, TheTrophiesShowTheReceivedProfileAtOnceAndANewAccountStartsWithoutThem) {
  using TT = CoreDataShop::TrophyTask;
  using TaskState = BaseTrophyTask::TrophyTaskState;
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil([] { return Booted() && TrophyActivityManager::WasInit(); }));
  // Fetches the task anew at each use, so the checks see whichever object the table holds after a
  // profile was applied or cleared.
  auto task = [](TT id) { return CoreDataShop::AllTrophyTask().at(id); };
  auto alien = CoreDataShop::AllTrophies().at(560);
  // Both must start incomplete, or the completion checked below would prove nothing.
  ASSERT_NE(task(TT::COMPLETE_VENUS_WITH_4_ROLL)->State, TaskState::COMPLETE);
  ASSERT_NE(alien->State(), TrophyData::TrophyState::COMPLETE);
  std::vector<int> changed;
  auto sub = TrophyActivityManager::TrophyChangedState().Subscribe([&](int id) { changed.push_back(id); });

  // A profile in which every task of the trophy is done.
  SyncDataPacket received = CoreDataSync::GetJSonSyncData();
  // Uses the document's own form, the member "TrophyTask_" with the task's number and a state of
  // 2, which reads back as complete.
  for (TT id : alien->TaskList)
    received.TrophyTaskSyncData["TrophyTask_" + std::to_string(static_cast<int>(id))] = {{"repmax_keyState", 2}};
  CoreDataSync::ApplyNewData(received, false);
  EXPECT_EQ(task(TT::COMPLETE_VENUS_WITH_4_ROLL)->State, TaskState::COMPLETE);
  EXPECT_EQ(task(TT::COMPLETE_NEPTUNE_WITHOUT_WHEELS)->State, TaskState::COMPLETE);
  EXPECT_EQ(alien->State(), TrophyData::TrophyState::COMPLETE) << "its tasks done, the trophy completes";
  // The trophy has several tasks, but its change is announced once and not once for each of them.
  EXPECT_EQ(std::count(changed.begin(), changed.end(), 560), 1);

  // Still connected once: the trophy's own state stays, and a later task completion is heard once.
  int completed = 0;
  auto done = TrophyActivityManager::SomeTrophyTaskCompleted().Subscribe([&](TT) { ++completed; });
  std::shared_ptr<BaseTrophyTask> other;
  // Looks for any open task outside this trophy, so that completing it is new and does not touch
  // the trophy already done.
  for (const auto& [id, t] : CoreDataShop::AllTrophyTask())
    if (t && t->State == TaskState::NOT_COMPLETE && std::find(alien->TaskList.begin(), alien->TaskList.end(), id) == alien->TaskList.end()) {
      other = t;
      break;
    }
  ASSERT_TRUE(other);
  other->completeTask();
  // Had applying the profile connected the handlers a second time, this one completion would be
  // counted twice.
  EXPECT_EQ(completed, 1);

  // A new account's empty profile: nothing of that shows any more.
  CoreDataSync::ClearSyncData();
  EXPECT_EQ(task(TT::COMPLETE_VENUS_WITH_4_ROLL)->State, TaskState::NOT_COMPLETE);
  // This task was completed on the device and not by the received profile. Clearing has to reset
  // both kinds.
  EXPECT_EQ(other->State, TaskState::NOT_COMPLETE);
  EXPECT_NE(alien->State(), TrophyData::TrophyState::COMPLETE);
}

// ---------------------------------------------------------------------------------------------
// The lock screen while a merge is unanswered

TEST_F(SyncRequestsTest, TheLockScreenCoversTheMenuWithItsTurningRingWhileTheMergeIsUnansweredAndLeavesTheGameTimeAlone) {
  // The merge fails (the request layer tries it again meanwhile), so the lock stays a while.
  FakeSyncServer fake({{"/v2/android/profile_check", Ok(R"({"status":"merge"})")},
                       {"/v2/android/profile_merge", {503, R"({"error":"busy"})"}}});
  // Starts without an address, so the menu comes up and settles with no exchange. The address is
  // set later, and the merge then begins over a menu that is already showing.
  StartDevice("device", "");
  Screen screen;
  ASSERT_TRUE(RunUntil([] { return InMenu() && Settled() && !SceneSwitcher::CrossFadeActive(); }));
  Engine::FrameLoop::RunFrames(60);
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  auto* lock = dynamic_cast<UI::SplashLockScreen*>(registry->GetSplash(SplashController::SplashNames::SplashLockScreen));
  ASSERT_NE(lock, nullptr);
  // Taken before the lock appears, as the value to compare with both while it is up and after it
  // has closed.
  const float timeScale = CoreDataOptions::GameTimeScale();

  SyncManager::SetServerAddress(fake.Address());
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([] { return Manager()->gameWasBlocked(); }));
  // The manager reports the block first; the frames let the screen itself appear.
  Engine::FrameLoop::RunFrames(2);
  ASSERT_TRUE(lock->gameObject().activeInHierarchy());
  EXPECT_EQ(registry->GetTopSplash(), lock);
  EXPECT_EQ(CoreDataOptions::GameTimeScale(), timeScale) << "the lock leaves the game time as it was";
  EXPECT_EQ(lock->titleMesh->mainMesh->text(), TextPresets::Get(TextPresets::SYNCING));
  const std::string shot = (tmp_.path() / "lock_screen.png").string();
  screen.renderer->SaveScreenshot(shot);
  // The first picture goes to the temporary directory and is what the test checks. A second one is
  // kept only if the environment names a directory for it.
  if (const char* dir = std::getenv("DH_SCREENSHOT_DIR")) screen.renderer->SaveScreenshot(std::string(dir) + "/sync_lock_screen.png");
  // Pictures are written in the background, so their files must be finished before the size is
  // read.
  Engine::Renderer::WaitForScreenshots();
  EXPECT_GT(fs::file_size(shot), 0u);

  // The failure closes it; the menu stays where it was, and the time scale is as before.
  ASSERT_TRUE(RunUntil([] { return !Manager()->gameWasBlocked(); }));
  Engine::FrameLoop::RunFrames(5);
  EXPECT_FALSE(lock->gameObject().activeInHierarchy());
  EXPECT_EQ(CoreDataOptions::GameTimeScale(), timeScale);
  // At least two requests, which shows that the merge was tried again before it was given up.
  EXPECT_GE(fake.Hits("/v2/android/profile_merge"), 2);
}
