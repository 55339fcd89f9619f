// The facade and manager pairs of the outside services: the start-up protocol, the games service
// with its stand-in (absent, then a local signed-in player with its identity proof), and the
// minor facades as the boot scene holds them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/scenes/Scenes.h"
#include "core/boot/Boot.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/time/GlobalTimeCounter.h"
#include "menu/SplashDevMenu.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "services/AppEventName.h"
#include "services/GameCenterSDK.h"
#include "services/MinorSDKs.h"
#include "services/URLPresets.h"
#include "support/GameFixture.h"
#include "support/ProofCheck.h"

using namespace DH;
using Engine::LogLevel;

namespace {

constexpr float kFacadeFrame = 1.f / 60.f;

// Gives a facade something to create its manager from. The object is made only when the template
// is used, and a new one each time. The lambda keeps the bare pointer, so name must outlive the
// template; the tests pass string literals.
template <class T>
Engine::Template ManagerTemplate(const char* name) {
  return Engine::Template{name, [name] {
                            auto* go = Engine::CreateGameObject(name);
                            go->AddComponent<T>();
                            return go;
                          }};
}

// Each test gets a key directory of its own and builds facades by hand, without the boot scene, so
// it can choose which service is present and when it starts.
class ServiceTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The process id and the test's name keep runs at the same time, and tests within one run,
    // from sharing a player's key.
    keyDir = std::filesystem::temp_directory_path() /
             ("dh_keys_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only the path is prepared and no directory is made. Leftovers go first, because a key found
    // there would be taken up again as the player's identity.
    std::filesystem::remove_all(keyDir);
  }
  void TearDown() override {
    std::filesystem::remove_all(keyDir);
    GameTest::TearDown();
  }
  // This only tells the service which player to use; nobody is signed in by it. Call it before the
  // facade's Init, and again after a game reset.
  void UseLocalPlayer() {
    Engine::GamesService::LocalPlayer p;
    p.name = "Tester";
    p.keyDir = keyDir.string();
    Engine::GamesService::UseLocalPlayer(p);
  }
  // The games-service facade as the boot scene holds it.
  GameCenterSDK* Facade() {
    // The facade comes back with its template set but not started, so a test can subscribe or
    // capture the log before it calls Init.
    auto* f = Engine::CreateGameObject("GameCenterSDK")->AddComponent<GameCenterSDK>();
    f->gameCenterManager = ManagerTemplate<GameCenterManager>("GameCenterManager");
    return f;
  }
  // Null until a manager exists, so tests call it only after the facade's Init.
  static GameCenterManager* Manager() { return GameCenterManager::Instance().get(); }
  std::filesystem::path keyDir;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
TEST_F(ServiceTest, AFacadeStartsItsManagerOnceAndLogsSuccessOnce) {
  // The success line is written at Debug level, so the switch is on for both Init calls and goes
  // off again before the checks.
  SplashDevMenu::isLogDebugInfo() = true;
  auto* facade = Engine::CreateGameObject("Publisher")->AddComponent<PlexaSDK>();
  facade->manager = ManagerTemplate<PlexaManager>("PlexaManager");
  Engine::Log::Capture cap;
  facade->Init();
  // The second call must change nothing: the checks below still find one manager and one success
  // line.
  facade->Init();
  SplashDevMenu::isLogDebugInfo() = false;
  EXPECT_TRUE(facade->WasInit());
  EXPECT_TRUE(facade->SDKWasInit());
  EXPECT_TRUE(PlexaManager::WasInit());
  EXPECT_EQ(rt().FindObjectsOfType<PlexaManager>().size(), 1u);
  EXPECT_EQ(cap.Count(LogLevel::Debug, "BaseSDK.SuccessInitLog : initialization Publisher was success."), 1);
  EXPECT_EQ(facade->sdkName, "Publisher") << "the scene object's name is kept";
  // A second facade of the same service makes no second manager.
  auto* other = Engine::CreateGameObject("Publisher2")->AddComponent<PlexaSDK>();
  other->manager = facade->manager;
  // A facade counts as started only if it started the manager itself. This one finds a manager
  // already there, so its own flag stays false.
  other->Init();
  EXPECT_FALSE(other->WasInit());
  EXPECT_EQ(rt().FindObjectsOfType<PlexaManager>().size(), 1u);
}

// Two ways to get no manager: no template at all, and a template whose object lacks the wanted
// component. In both the facade stays usable and no instance is registered.
TEST_F(ServiceTest, AFacadeWithoutATemplateStaysNotStarted) {
  auto* facade = Engine::CreateGameObject("Publisher")->AddComponent<PlexaSDK>();
  facade->Init();
  EXPECT_FALSE(facade->WasInit());
  EXPECT_FALSE(PlexaManager::Instance());
  EXPECT_EQ(rt().FindObjectsOfType<PlexaManager>().size(), 0u);
  // A template that makes something else is refused and leaves nothing behind.
  facade->manager = ManagerTemplate<FacebookSDKManager>("Wrong");
  Engine::Log::Capture cap;
  facade->Init();
  // The refused object is counted only after a frame has run, by which time it has to be gone.
  rt().Frame(kFacadeFrame);
  EXPECT_FALSE(PlexaManager::Instance());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "BaseSDKManager.Init : the template Wrong makes no manager of its kind"));
  EXPECT_EQ(rt().FindObjectsOfType<FacebookSDKManager>().size(), 0u);
}

TEST_F(ServiceTest, ManagerReadinessAndItsWarnings) {
  Engine::Log::Capture cap;
  EXPECT_FALSE(FacebookSDKManager::WasInit()) << "no manager: false";
  EXPECT_EQ(cap.Lines().size(), 0u) << "and no word about it";
  auto* m = Engine::CreateGameObject("Social")->AddComponent<FacebookSDKManager>();
  // Adding the component by hand does not start it. The warning's two values say that the start
  // has not succeeded although the object itself exists.
  EXPECT_FALSE(m->InitWasSuccess());
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "BaseSDKManager.InitWasSuccess : False gameObject True"));
  FacebookSDKManager::Init(ManagerTemplate<FacebookSDKManager>("FacebookSDKManager"));
  EXPECT_TRUE(FacebookSDKManager::WasInit());
  // Destruction is completed by a later frame, so the instance can still be reached for a while.
  // Readiness is checked on both sides of that frame and must be false each time.
  Engine::Destroy(&FacebookSDKManager::Instance()->gameObject());
  // Clearing drops the warning provoked above, so the later count of zero speaks only for the
  // destroyed manager.
  cap.Clear();
  EXPECT_FALSE(FacebookSDKManager::WasInit()) << "a manager being destroyed is not ready";
  rt().Frame(kFacadeFrame);
  EXPECT_FALSE(FacebookSDKManager::WasInit());
  EXPECT_EQ(cap.Count(LogLevel::Warning, "BaseSDKManager"), 0);
  // A failed start says so.
  auto* facade = Engine::CreateGameObject("Crash")->AddComponent<HockeySDK>();
  // Setting the flag to false directly is enough to report a failed start, and the line carries
  // the scene object's name, "Crash".
  facade->setWasInit(false);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "BaseSDK.FailInitLog : initialization Crash was failed."));
}

// No local player is set up here, so the games-service facade is present in the boot scene but not
// started, and no manager exists behind it.
TEST_F(ServiceTest, TheBootStartsOnlyCrashReporting) {
  Content::RegisterScenes();
  Engine::SceneManager::LoadScene("MainLoader");
  rt().RunFrames(3);
  auto* hockey = rt().FindObjectOfType<HockeySDK>();
  ASSERT_NE(hockey, nullptr);
  EXPECT_TRUE(hockey->WasInit());
  EXPECT_NE(rt().FindObjectOfType<Engine::CrashReporter>(), nullptr);
  ASSERT_NE(rt().FindObjectOfType<GameCenterSDK>(), nullptr);
  EXPECT_FALSE(rt().FindObjectOfType<GameCenterSDK>()->WasInit());
  EXPECT_FALSE(GameCenterManager::Instance());
  EXPECT_FALSE(rt().FindObjectOfType<PlexaSDK>()->WasInit());
  EXPECT_FALSE(PlexaManager::WasInit());
  EXPECT_FALSE(FacebookSDKManager::WasInit());
  EXPECT_FALSE(rt().FindObjectOfType<GPGameServSDK>()->WasInit());
  // A repeated Init on a facade that has already started must not add a second crash reporter.
  hockey->Init();
  EXPECT_EQ(rt().FindObjectsOfType<Engine::CrashReporter>().size(), 1u) << "started once";
}

// ---------------------------------------------------------------------------------------------
TEST_F(ServiceTest, WithoutInitTheGamesServiceIsSignedOutAndSilent) {
  EXPECT_FALSE(GameCenterManager::WasInit());
  EXPECT_EQ(GameCenterSDK::GetUserID(), "");
  EXPECT_EQ(GameCenterSDK::GetUserName(), "");
  GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::CoinRain);
  GameCenterSDK::SetBoardValue(12.5, Level::LevelName::Earth);
  GameCenterSDK::OpenDefBoard();
  GameCenterSDK::OpenAchievements();
  GameCenterSDK::OpenMainPage();
  GameCenterSDK::AuthenticateGC();
  GameCenterSDK::AuthenticateGC(true);
  EXPECT_TRUE(Engine::GamesService::Reports().empty());
  // Nothing stored: "0" and three empty texts.
  EXPECT_EQ(GameCenterSDK::Timestamp(), 0u);
  EXPECT_EQ(GameCenterSDK::PublicKeyUrl(), "");
  EXPECT_EQ(GameCenterSDK::SignatureBase64(), "");
  EXPECT_EQ(GameCenterSDK::SaltBase64(), "");
  EXPECT_FALSE(GameCenterSDK::RenewIdentityProof());
  // The whole text has to be a number: "12x" gives 0, not the 12 at its start.
  Engine::Prefs::SetString("SignatureTimestamp", "12x");
  EXPECT_EQ(GameCenterSDK::Timestamp(), 0u) << "a damaged value reads as none";
  // This is the largest unsigned 64-bit value. The timestamp is stored as decimal text, so it
  // comes back unchanged where a signed number would overflow.
  GameCenterSDK::setTimestamp(18446744073709551615ull);
  EXPECT_EQ(Engine::Prefs::GetString("SignatureTimestamp"), "18446744073709551615");
  EXPECT_EQ(GameCenterSDK::Timestamp(), 18446744073709551615ull);
}

// Without a local player a request is never answered, so the counter of attempts is all that moves
// and nothing ever sets it back.
TEST_F(ServiceTest, AnAbsentServiceOnlyCountsTheAttempts) {
  GameCenterSDK* facade = Facade();
  facade->Init();
  ASSERT_TRUE(Manager());
  EXPECT_EQ(Manager()->tryOfAuthenticate, 1) << "the start makes the first attempt";
  // The start has already counted one. Ten of these calls raise the counter to 11 and the eleventh
  // is turned away, so repeated unforced attempts cannot go on without end.
  for (int i = 0; i < 11; ++i) Manager()->AuthenticateGC(false);
  EXPECT_EQ(Manager()->tryOfAuthenticate, 11) << "the last of the eleven was refused";
  // Passing true gets past the limit, and this attempt is counted too.
  Manager()->AuthenticateGC(true);
  EXPECT_EQ(Manager()->tryOfAuthenticate, 12);
  rt().RunFrames(5);
  EXPECT_FALSE(GameCenterManager::WasInit()) << "nobody ever answers";
  EXPECT_FALSE(Manager()->userIdLoaded);
  facade->Init();
  EXPECT_EQ(rt().FindObjectsOfType<GameCenterManager>().size(), 1u);
}

// Follows one sign-in from the request to the stored proof, then checks the signature with the
// public key and looks at how the private key is kept.
TEST_F(ServiceTest, ALocalPlayerSignsInOnTheNextFrameWithAProofTheServerAccepts) {
  UseLocalPlayer();
  int connected = 0;
  // The subscription has to be in place before Init, and the check inside it fixes an order: the
  // proof is stored before the event is raised.
  auto sub = GameCenterSDK::ConnectWasSuccess().Subscribe([&] {
    ++connected;
    // Whoever hears of the sign-in finds the proof in place.
    EXPECT_FALSE(GameCenterSDK::SignatureBase64().empty());
  });
  // The capture begins before the key is created, so the search for key text at the end covers
  // every line logged on the way.
  Engine::Log::Capture cap;
  Facade()->Init();
  EXPECT_FALSE(GameCenterManager::WasInit()) << "the answer comes later";
  rt().Frame(kFacadeFrame);
  EXPECT_EQ(connected, 1);
  EXPECT_TRUE(GameCenterManager::WasInit());
  // A successful sign-in sets the count of attempts back to zero, which restores the full number
  // of unforced tries.
  EXPECT_EQ(Manager()->tryOfAuthenticate, 0);
  const std::string id = GameCenterSDK::GetUserID();
  EXPECT_EQ(id.rfind("local-", 0), 0u) << id;
  // Six characters of "local-" and sixteen more make 22.
  EXPECT_EQ(id.size(), 22u);
  EXPECT_EQ(GameCenterSDK::GetUserName(), "Tester");
  EXPECT_TRUE(Manager()->signatureLoaded);

  const std::string pem = Engine::GamesService::PublicKeyPem();
  const std::uint64_t ts = GameCenterSDK::Timestamp();
  // Ticks are 100 nanoseconds, so 10,000 of them make a millisecond. Exact equality works only
  // while the test's clock stands still between signing and this line.
  const std::uint64_t nowMs = static_cast<std::uint64_t>((Engine::Clocks::UtcNowTicks() - Engine::kUnixEpochTicks) / 10'000);
  EXPECT_EQ(ts, nowMs) << "milliseconds since the Unix epoch";
  EXPECT_EQ(GameCenterSDK::PublicKeyUrl(), "file://" + (keyDir / "identity_public.pem").string());
  // The same data passes once and then fails with one character added to the id, and with one
  // millisecond added to the time. Both are therefore covered by the signature.
  EXPECT_TRUE(ProofCheck::Verifies(pem, id, GameCenterSDK::SaltBase64(), ts, GameCenterSDK::SignatureBase64()));
  EXPECT_FALSE(ProofCheck::Verifies(pem, id + "x", GameCenterSDK::SaltBase64(), ts, GameCenterSDK::SignatureBase64()));
  EXPECT_FALSE(ProofCheck::Verifies(pem, id, GameCenterSDK::SaltBase64(), ts + 1, GameCenterSDK::SignatureBase64()));
  // Each renewal has its own salt (the server takes a salt once).
  const std::string salt = GameCenterSDK::SaltBase64();
  // Renewal takes effect within the call, with no frame in between, and replaces the stored salt,
  // time and signature together. They have to be read again as a set.
  ASSERT_TRUE(GameCenterSDK::RenewIdentityProof());
  EXPECT_NE(GameCenterSDK::SaltBase64(), salt);
  EXPECT_TRUE(ProofCheck::Verifies(pem, id, GameCenterSDK::SaltBase64(), GameCenterSDK::Timestamp(), GameCenterSDK::SignatureBase64()));

  // The private key stays in its file, readable by its owner only, and out of the log.
  struct stat st {};
  ASSERT_EQ(::stat((keyDir / "identity_key.pem").c_str(), &st), 0);
  // The mask strips the file-type bits and leaves the permissions: read and write for the owner,
  // nothing for the group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(keyDir / "identity_key.pem");
  // The extra parentheses around the first argument are needed; without them C++ reads this line
  // as the declaration of a function.
  std::string keyText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(keyText.find("PRIVATE KEY"), std::string::npos);
  // Takes 40 characters from after the first line, which is the PEM header, so the log is searched
  // for key material and not only for the label.
  const std::string keyBody = keyText.substr(keyText.find('\n') + 1, 40);
  for (const auto& line : cap.Lines()) {
    EXPECT_EQ(line.text.find("PRIVATE"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(keyBody), std::string::npos) << line.text;
  }
}

TEST_F(ServiceTest, TheLocalPlayerKeepsItsKeyAcrossRuns) {
  UseLocalPlayer();
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  const std::string first = GameCenterSDK::GetUserID();
  // Without this check two runs that both failed to sign in would compare as equal, since each
  // would give an empty id.
  ASSERT_FALSE(first.empty());
  // The reset forgets the player but leaves the key directory alone, so the second sign-in has to
  // find the same key on disk to give the same id.
  Testing::ResetGame();
  UseLocalPlayer();
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  EXPECT_EQ(GameCenterSDK::GetUserID(), first);
}

TEST_F(ServiceTest, AnUnreadableKeyLeavesThePlayerSignedOutAndTheFileAlone) {
  // An output file stream does not create directories, so the folder has to exist before the
  // damaged key can be written.
  std::filesystem::create_directories(keyDir);
  { std::ofstream(keyDir / "identity_key.pem") << "not a key"; }
  UseLocalPlayer();
  Engine::Log::Capture cap;
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  EXPECT_FALSE(GameCenterManager::WasInit());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "GamesService.SignIn : the local player's key in"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "GameCenterManager.processAuthentication : (661cd2) Failed to authenticate"));
  // The attempt made at the start stays counted; only a successful sign-in clears it.
  EXPECT_EQ(Manager()->tryOfAuthenticate, 1) << "a failure keeps counting";
  // The file is read back because replacing an unreadable key with a new one would silently change
  // the player's id.
  std::ifstream in(keyDir / "identity_key.pem");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not a key");
}

TEST_F(ServiceTest, ReturningToTheForegroundSignsInAgain) {
  UseLocalPlayer();
  int connected = 0;
  auto sub = GameCenterSDK::ConnectWasSuccess().Subscribe([&] { ++connected; });
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  ASSERT_EQ(connected, 1);
  // The event carries 0 for leaving the foreground and 1 for coming back, and only 1 starts a new
  // sign-in.
  GlobalTimeCounter::OnApplicationActive().Raise(0);
  EXPECT_TRUE(GameCenterManager::WasInit()) << "going to the background changes nothing";
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  // Signing out happens at once, while the confirmation needs a frame. Callers must expect an
  // empty user id in between.
  EXPECT_FALSE(GameCenterManager::WasInit()) << "signed out until the service confirms";
  EXPECT_EQ(GameCenterSDK::GetUserID(), "");
  rt().Frame(kFacadeFrame);
  EXPECT_TRUE(GameCenterManager::WasInit());
  EXPECT_EQ(connected, 2);
  // A failed answer changes nothing.
  Manager()->processAuthentication(false);
  EXPECT_TRUE(GameCenterManager::WasInit());
  // Disabled, the manager stops listening and counts as not started.
  Manager()->SetEnabled(false);
  EXPECT_FALSE(GameCenterManager::WasInit());
  // The same signal that signed the player in again above must now pass unheard, so the number of
  // successful connections stays at 2.
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  rt().Frame(kFacadeFrame);
  EXPECT_EQ(connected, 2);
}

TEST_F(ServiceTest, ScoresAndAchievementsGoOutUnderTheirIdsWhileSignedIn) {
  UseLocalPlayer();
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  Engine::Log::Capture cap;
  // No board is listed under Moon, so this value produces a warning and no report; the first
  // report below belongs to Mars.
  GameCenterSDK::SetBoardValue(12.3456, Level::LevelName::Moon);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "GameCenterManager.setBoardValue : GameCenterLeaderboards not found board with name Moon"));
  // Removing the entry makes an achievement without an id, which must be skipped without a report.
  CoreDataSocial::GameCenterAchievements().erase(CoreDataSocial::Achievements::CoinRain);
  GameCenterSDK::SetBoardValue(12.3456, Level::LevelName::Mars);
  GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::Hercules);
  GameCenterSDK::SetAchievements(100, CoreDataSocial::Achievements::CoinRain);  // no id: nothing
  GameCenterSDK::OpenDefBoard();
  const auto& r = Engine::GamesService::Reports();
  // Five calls were made, but the unknown board and the achievement without an id leave nothing.
  // The score, the achievement and the opened screen remain, in the order of the calls.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].id, CoreDataSocial::GameCenterLeaderboards()[Level::LevelName::Mars]);
  // The score is multiplied by 1000 and cut, not rounded: 12.3456 becomes 12345.6 and goes out as
  // 12345.
  EXPECT_DOUBLE_EQ(r[0].value, 12345);
  EXPECT_EQ(r[1].id, CoreDataSocial::GameCenterAchievements()[CoreDataSocial::Achievements::Hercules]);
  EXPECT_DOUBLE_EQ(r[1].value, 100);
  EXPECT_EQ(r[2].kind, Engine::GamesServiceReport::Kind::Screen);
  EXPECT_EQ(GameCenterManager::adaptationScore(1.0009), 1000);
  EXPECT_EQ(GameCenterManager::adaptationScore(-2.5), -2500);
  // A result too large for a signed 64-bit integer is held at the maximum; converting it directly
  // would be undefined behaviour.
  EXPECT_EQ(GameCenterManager::adaptationScore(1e300), INT64_MAX);
}

TEST_F(ServiceTest, TheBootSignsInALocalPlayerWhenSwitchedOn) {
  // The player has to be set before the scene loads, because the boot decides from it whether to
  // start the games service.
  UseLocalPlayer();
  Content::RegisterScenes();
  CoreDataConfigLoader::requestStarter() = [] { return false; };
  Engine::SceneManager::LoadScene("MainLoader");
  ASSERT_TRUE(rt().RunUntil([] { return GameCenterManager::WasInit(); }, 5));
  EXPECT_TRUE(rt().FindObjectOfType<GameCenterSDK>()->WasInit());
  EXPECT_FALSE(GameCenterSDK::GetUserID().empty());
  // The manager outlives the boot scene.
  Engine::SceneManager::LoadScene("MenuNew");
  // A few frames let the scene change finish, so a manager that went down with the boot scene
  // would be noticed here.
  rt().RunFrames(3);
  EXPECT_TRUE(GameCenterManager::WasInit());
}

TEST_F(ServiceTest, TheSecondGamesServicePairOnlyStartsItsManager) {
  auto* facade = Engine::CreateGameObject("GPGameServSDK")->AddComponent<GPGameServSDK>();
  facade->gpGameServManager = ManagerTemplate<GPGameServManager>("GPGameServManager");
  facade->Init();
  EXPECT_TRUE(facade->WasInit());
  EXPECT_TRUE(GPGameServManager::WasInit());
  // Being started and being connected are separate states for this manager: Init sets the first
  // and leaves the second false.
  EXPECT_FALSE(GPGameServManager::Instance()->GPWasConnected());
  auto* again = Engine::CreateGameObject("GPGameServSDK2")->AddComponent<GPGameServSDK>();
  again->gpGameServManager = facade->gpGameServManager;
  again->Init();
  EXPECT_FALSE(again->WasInit()) << "a manager exists already";
}

TEST_F(ServiceTest, ThePublisherManagerListensForTheSignInOnlyWithoutAUser) {
  UseLocalPlayer();
  PlexaManager::Init(ManagerTemplate<PlexaManager>("PlexaManager"));
  EXPECT_TRUE(PlexaManager::WasInit());
  EXPECT_NE(PlexaManager::Instance()->serverDataDelegate, nullptr);
  // No one is signed in when the manager starts, so it has added itself as the only listener. The
  // sign-in further down then raises the event with that listener attached.
  EXPECT_EQ(GameCenterSDK::ConnectWasSuccess().Count(), 1);
  Facade()->Init();
  rt().Frame(kFacadeFrame);
  EXPECT_TRUE(GameCenterManager::WasInit());
}

// ---------------------------------------------------------------------------------------------
TEST(ServiceTables, EventNamesAndLinks) {
  EXPECT_STREQ(AppEventName::EventInstall, "Install");
  EXPECT_STREQ(AppEventName::EventGDPR, "EventGDPR");
  // The names are compared letter by letter, odd spelling included, so a corrected spelling in the
  // table would fail here.
  EXPECT_STREQ(AppEventName::EventUseTiket, "UseTiket");
  Testing::ResetGame();
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(URLPresets::Forums_Page_Dunehopper().rfind("https://", 0), 0u);
  EXPECT_FALSE(URLPresets::DiscordSite().empty());
  EXPECT_FALSE(URLPresets::PrivacyFullText().empty());
  EXPECT_EQ(URLPresets::CrossPromotionLinks().size(), 5u);
  const std::string daily = URLPresets::EveryplayDailyRequest(), level = URLPresets::EveryplayLevelRequest();
  EXPECT_NE(daily.find("/search?type=video&game_id="), std::string::npos) << daily;
  EXPECT_NE(daily.find("&flatten=false&filter="), std::string::npos);
  // The filter is percent-encoded JSON: %22 is a quotation mark and %3A a colon, so this piece
  // reads "metadata.location":"desc".
  EXPECT_NE(daily.find("%22metadata.location%22%3A%22desc%22"), std::string::npos) << "sorted by location";
  // The text around the placeholder is encoded, but its # signs are not; encoding them as well
  // would stop a caller from finding #n# to replace it.
  EXPECT_NE(daily.find("Day%3A%20#n#"), std::string::npos) << "the placeholder stays for the caller";
  EXPECT_NE(level.find("%22created_at%22%3A%22desc%22"), std::string::npos) << level;
  EXPECT_NE(level.find("%22metadata.location%22%3A%22#txt#%22"), std::string::npos) << level;
}

TEST(ServiceTables, LinksThatScreensOpenAreKept) {
  Testing::ResetGame();
  Engine::ExternalLinks::Open(URLPresets::Forums_Page_Dunehopper());
  // An empty link is dropped: three calls leave two entries in the list below.
  Engine::ExternalLinks::Open("");
  Engine::ExternalLinks::Open("file:///etc/passwd");  // kept, never handed to the desktop
  EXPECT_EQ(Engine::ExternalLinks::Opened(),
            (std::vector<std::string>{URLPresets::Forums_Page_Dunehopper(), "file:///etc/passwd"}));
  Testing::ResetGame();
  EXPECT_TRUE(Engine::ExternalLinks::Opened().empty());
}
