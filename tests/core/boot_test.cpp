/*
 * Runs the start of the game frame by frame under the test fixture. Loading the boot scene creates
 * a controller that requests the configuration, sets up the lasting services and then signals that
 * all is loaded, either when the configuration ends or after ten seconds. FakeConfig stands in for
 * the download and has to exist before Boot() loads the scene, because the request goes out in the
 * first frame. The later tests follow what comes next: the choice between race and menu, the
 * menu's set-up queue, the cover over scene changes, the background, alarms and notifications.
 * Much of this lives in static state, so preferences that steer a start must be written before
 * Boot().
 */
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "core/boot/Boot.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/MainThreadQueue.h"
#include "gameplay/level/BackgroundLoader.h"
#include "gameplay/level/BackgroundParallax.h"
#include "gameplay/level/LevelInitial.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/sprites.h"
#include "progression/trophies/ActivityManagers.h"
#include "services/AudioManager.h"
#include "support/GameFixture.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/util/DH2Utill.h"

using namespace DH;

namespace {

// A configuration source the test finishes by hand.
struct FakeConfig {
  // Counts accepted requests only; a refused one returns before the increment.
  int requests = 0;
  // Read when the request arrives, not when the object is made, so a test may set it at any moment
  // before Boot().
  bool refuse = false;
  FakeConfig() {
    // The starter captures this object by pointer, so the object must stay alive and in place
    // while a boot can still ask for the configuration.
    CoreDataConfigLoader::requestStarter() = [this] {
      if (refuse) return false;
      ++requests;
      return true;
    };
  }
  // Raises the shared completion event directly, whether or not a request was made. The signal
  // follows for true and for false alike: what matters to the boot is that loading ended, not that
  // something was applied.
  static void Complete(bool applied) { CoreDataConfigLoader::LoadingCompleted().Raise(applied); }
};

class BootTest : public Testing::GameTest {
 protected:
  // The scenes are registered after the base set-up, the same order OneTimeMigrationOfTheSyncId
  // follows when it resets the game between its rows.
  void SetUp() override {
    GameTest::SetUp();
    Content::RegisterScenes();
  }
  // Loads the boot scene and returns its controller after the first frame.
  GameLoaderController* Boot() {
    Engine::SceneManager::LoadScene("MainLoader");
    rt().Frame(kFrame);
    auto* c = rt().FindObjectOfType<GameLoaderController>();
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing controller is
    // reported here and null still goes back to the caller.
    EXPECT_NE(c, nullptr);
    return c;
  }
  // Holds the boot screen back, so that the boot scene and its controller stay after the signal.
  void KeepTheBootScene() {
    auto* screen = rt().FindObjectOfType<Loader>();
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(screen, nullptr);
    screen->SetEnabled(false);
  }
  // One sixtieth of a second, which is what lets the tests count time in frames: 180 frames are
  // three seconds, 660 are eleven.
  static constexpr float kFrame = 1.f / 60.f;
};

}  // namespace

// The configuration ends before the services exist, so the signal has to wait for them.
// Subscribing after Complete() is still early enough, because completion alone raises nothing at
// this stage.
TEST_F(BootTest, SignalAtFrameTwoWhenTheConfigurationEndedFirst) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  FakeConfig config;
  GameLoaderController* c = Boot();  // the scene's frame 0: built, configuration requested
  // Read after Boot() has run its one frame, so this is the number of the frame that built the
  // scene, and the expected signal is counted from it.
  const auto frame0 = Engine::Time::frameCount();
  EXPECT_EQ(config.requests, 1);
  KeepTheBootScene();
  FakeConfig::Complete(false);
  std::vector<std::uint64_t> at;
  auto sub = c->AllComponentsWasLoaded.Subscribe([&] { at.push_back(Engine::Time::frameCount()); });
  // Ten frames are far below the ten-second limit, so a signal seen here comes from the finished
  // configuration and not from the timeout.
  rt().RunUntil([&] { return !at.empty(); }, 10, kFrame);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], frame0 + 2) << "the services step is frame 1, the signal frame 2";
  EXPECT_TRUE(GameLoaderController::AllComponentsWasLoadedState());
  // Not again when the ten seconds have run out.
  rt().RunFrames(11 * 60);
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(c->signalCount(), 1);
}

// The opposite order: the services are ready first and the configuration is what the signal waits
// for.
TEST_F(BootTest, SignalWhenTheConfigurationEndsWithinTenSeconds) {
  FakeConfig config;
  GameLoaderController* c = Boot();
  KeepTheBootScene();
  int signals = 0;
  auto sub = c->AllComponentsWasLoaded.Subscribe([&] { ++signals; });
  // Three frames take the boot past its services step, so the missing signal can only be due to
  // the open configuration request.
  rt().RunFrames(3);
  EXPECT_EQ(signals, 0);
  rt().RunFrames(180);  // three seconds after the services
  EXPECT_EQ(signals, 0);
  FakeConfig::Complete(true);
  // No frame runs between Complete() and this check, so the signal must be raised inside the
  // completion call itself and not on the next update.
  EXPECT_EQ(signals, 1);
  // Not again at ten seconds, nor after.
  rt().RunFrames(10 * 60);
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(c->signalCount(), 1);
}

// With the request refused, no completion arrives and only the timeout can raise the signal.
TEST_F(BootTest, SignalTenSecondsAfterTheServicesWhenTheConfigurationNeverEnds) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  FakeConfig config;
  config.refuse = true;
  GameLoaderController* c = Boot();
  rt().RunFrames(2);
  // The static flag is already true here although the signal has not gone out: it tells that the
  // components are ready, not that listeners have been told.
  ASSERT_TRUE(GameLoaderController::AllComponentsWasLoadedState());
  const double readyAt = Engine::Time::time();
  // Minus one marks "not fired", since zero would be a possible time.
  double firedAt = -1;
  subs += c->AllComponentsWasLoaded.Subscribe([&] { firedAt = Engine::Time::time(); });
  // 700 frames are about 11.7 seconds, enough to pass the ten-second limit with some room.
  rt().RunUntil([&] { return firedAt >= 0; }, 700, kFrame);
  // The start time is read after two frames although the services come in the first, so the
  // measured span may be a frame or so off. The tolerance of 0.05 s is three frames.
  EXPECT_NEAR(firedAt - readyAt, 10.0, 0.05);
  EXPECT_EQ(c->signalCount(), 1);
  FakeConfig::Complete(true);  // a late completion raises nothing
  EXPECT_EQ(c->signalCount(), 1);
}

// Instance ids serve as the record of creation order: a smaller id means an object made earlier.
// The raw pointers taken before the restart are compared afterwards to show that the same objects
// live on.
TEST_F(BootTest, ServicesAreMadeOnceInOrderAndSurviveSceneChanges) {
  FakeConfig config;
  Boot();
  rt().RunFrames(2);
  ASSERT_TRUE(NTP::Instance());
  ASSERT_TRUE(GlobalTimeCounter::Instance());
  ASSERT_TRUE(AnimationPresets::Instance());
  ASSERT_TRUE(AudioManager::Instance());
  ASSERT_TRUE(SyncManager::Instance());
  ASSERT_TRUE(SplashManager::Instance());
  ASSERT_TRUE(MainThreadQueue::Instance());
  auto* ntp = NTP::Instance().get();
  auto* gtc = GlobalTimeCounter::Instance().get();
  // Order of creation follows the fixed list.
  EXPECT_LT(ntp->InstanceId(), AnimationPresets::Instance()->InstanceId());
  EXPECT_LT(AnimationPresets::Instance()->InstanceId(), gtc->InstanceId());
  EXPECT_LT(gtc->InstanceId(), AudioManager::Instance()->InstanceId());
  // A separate pair: the checks above link NTP, AnimationPresets, GlobalTimeCounter and
  // AudioManager in one chain, but nothing here fixes where SyncManager stands relative to that
  // chain.
  EXPECT_LT(SyncManager::Instance()->InstanceId(), SplashManager::Instance()->InstanceId());
  // A restart at the boot scene makes no second copy.
  Engine::SceneManager::LoadScene("MainLoader");
  rt().RunFrames(5);
  EXPECT_EQ(NTP::Instance().get(), ntp);
  EXPECT_EQ(GlobalTimeCounter::Instance().get(), gtc);
  EXPECT_EQ(rt().FindObjectsOfType<NTP>().size(), 1u);
  EXPECT_EQ(rt().FindObjectsOfType<GlobalTimeCounter>().size(), 1u);
  EXPECT_EQ(rt().FindObjectsOfType<MainThreadQueue>().size(), 1u);
  // A second copy of a service made by hand removes itself.
  Engine::CreateGameObject("NTP2")->AddComponent<NTP>();
  // The duplicate needs a frame to remove itself; counted right after AddComponent it could still
  // be there.
  rt().Frame(kFrame);
  EXPECT_EQ(rt().FindObjectsOfType<NTP>().size(), 1u);
}

// Covers both ways into the queue. An action given on the main thread runs at once, while one
// given from another thread waits for the next frame.
TEST_F(BootTest, SecondQueueIsRefusedWithAnError) {
  // Makes the rightful queue first, so that the component added by hand below is the second one.
  MainThreadQueue::Init();
  Engine::Log::Capture cap;
  Engine::CreateGameObject("extra")->AddComponent<MainThreadQueue>();
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "MainThreadQueue"));
  int ran = 0;
  MainThreadQueue::Instance()->BeginInvokeOnMainThread([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "on the main thread the action runs before the call returns";
  // The queue is found on the main thread; the game context is read there only.
  MainThreadQueue* queue = MainThreadQueue::Instance().get();
  // The join ends the worker before the counter is read, so only one thread at a time touches it.
  // The action adds 10 rather than 1, so the totals tell the two paths apart: 1 after the direct
  // call, still 1 after the join, 11 after the frame.
  std::thread([&] { queue->BeginInvokeOnMainThread([&] { ran += 10; }); }).join();
  EXPECT_EQ(ran, 1);
  rt().Frame(kFrame);
  EXPECT_EQ(ran, 11);
}

// Nothing is stored beforehand, so the boot treats the player as new and heads for the race scene
// instead of the menu.
TEST_F(BootTest, FreshProfileGoesToTheTutorialInTheRaceScene) {
  FakeConfig config;
  config.refuse = true;
  Boot();
  // The refused configuration makes the boot wait its full ten seconds, or 600 frames. The limit
  // of 900 leaves five more seconds for the change of scene.
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game"; }, 900));
  EXPECT_EQ(CoreData::gameMode(), static_cast<GameMode*>(&CoreData::GameModes::Normal()));
  EXPECT_EQ(CoreData::CurrentLevel().levelID(), 19);
  EXPECT_FALSE(SplashManager::IsSplashShowingAllowed());
  EXPECT_EQ(CoreData::MainData::CountOfStartingGame(), 1);
  EXPECT_TRUE(GlobalTimeCounter::IsAlarmActive("starterPackAlarm"));
  EXPECT_NE(CoreData::MainData::FirstLaunchDate(), Engine::DateTime::MinValue());
  // The date must be in the preferences as well as in memory, in exactly the text that ToString()
  // gives.
  EXPECT_EQ(Engine::Prefs::GetString("FirstLaunchDate"), CoreData::MainData::FirstLaunchDate().ToString());
  EXPECT_EQ(Engine::Prefs::GetString("GVer"), "1.40");
}

TEST_F(BootTest, PlayerWhoHasRacedGoesToTheMenuAndItsQueueRuns) {
  FakeConfig config;
  // Both counters are written before Boot() so that this start finds them. The stored races send
  // the player to the menu, and the stored 4 starts become 5.
  Engine::Prefs::SetInt("totalCountOfRace", 3);
  Engine::Prefs::SetInt("countOfStartingGame", 4);
  Engine::Log::Capture cap;
  Boot();
  // Ends the configuration at once. Without it the boot would wait ten seconds, and the 200 frames
  // allowed below, about 3.3 seconds, would run out first.
  FakeConfig::Complete(false);
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "MenuNew"; }, 200));
  rt().RunFrames(3);
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::mainMenu);
  EXPECT_EQ(CoreData::lastGameState(), CoreData::GameState::startLoadingMenu);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "SequenceInitializer.Start (3924d) : Initialization"));
  EXPECT_FALSE(SceneSwitcher::CrossFadeActive()) << "the menu removed the cover after the boot screen";
  EXPECT_EQ(CoreData::MainData::CountOfStartingGame(), 5);
}

// Repeats the whole boot fourteen times on one profile, without a reset in between, to follow
// values that carry over from start to start.
TEST_F(BootTest, StarterPackAlarmAndBigFootIteratorAcrossStarts) {
  FakeConfig config;
  config.refuse = true;
  std::vector<int> iterator;
  for (int start = 0; start < 14; ++start) {
    Engine::SceneManager::LoadScene("MainLoader");
    // The comma expression runs the frame first and only then looks for the controller, which the
    // new scene has not built before that frame.
    auto* c = (rt().Frame(kFrame), rt().FindObjectOfType<GameLoaderController>());
    ASSERT_NE(c, nullptr);
    Engine::Ref<GameLoaderController> ref(c);
    bool fired = false;
    Engine::Subscription heard = c->AllComponentsWasLoaded.Subscribe([&] { fired = true; });
    // Each start sits out the ten-second limit, as the configuration is refused, so 700 frames are
    // needed every time.
    rt().RunUntil([&] { return fired; }, 700);
    iterator.push_back(CoreDataSocial::BigFootOfferIterator());
    if (start == 0) {
      EXPECT_TRUE(GlobalTimeCounter::IsAlarmActive("starterPackAlarm"));
      // The alarm is running: a later start does not arm it again.
      GlobalTimeCounter::AddNewAlarm("starterPackAlarm", 5, false);
    }
    if (start == 1) {
      // Some ten seconds of frames have passed since the alarm was set, yet about five seconds
      // must be left: running frames does not use up the alarm.
      EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("starterPackAlarm"), 5, 0.5);
    }
  }
  // The first twelve starts count 1 to 12. The thirteenth goes back to 3, not to 1, and the
  // fourteenth gives 4.
  EXPECT_EQ(iterator, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 4}));
}

TEST_F(BootTest, OneTimeMigrationOfTheSyncId) {
  struct Row {
    const char* syncId;
    bool hasVersion;
    const char* expectedSyncId;
    bool expectVersion;
  };
  // A stored id without a version is migrated: "5" becomes "1" and the version is written. An id
  // of "0" has nothing to migrate, so no version appears either. A version already present marks
  // the work as done, and "5" stays.
  const Row rows[] = {{"5", false, "1", true}, {"0", false, "0", false}, {"5", true, "5", true}};
  for (const Row& r : rows) {
    // Each row needs a profile of its own; a version key left by the first row would make the next
    // look migrated. The scenes are registered again after the reset.
    Testing::ResetGame();
    Content::RegisterScenes();
    Engine::Prefs::SetString("lastSyncID", r.syncId);
    // Any value would do, since the row depends on the key being there and not on its number.
    if (r.hasVersion) Engine::Prefs::SetInt("AndroidIntVer", 7);
    Boot();
    EXPECT_EQ(Engine::Prefs::GetString("lastSyncID"), r.expectedSyncId) << r.syncId;
    EXPECT_EQ(Engine::Prefs::HasKey("AndroidIntVer"), r.expectVersion) << r.syncId;
    if (!r.hasVersion && r.expectVersion) {
      EXPECT_EQ(Engine::Prefs::GetInt("AndroidIntVer"), 140000);
    }
  }
}

// ---------------------------------------------------------------------------------------------
TEST_F(BootTest, SetUpQueueRunsByPriorityOnceAndReportsAFailingStep) {
  std::vector<std::string> ran;
  // The queue belongs to the second-generation menu's namespace.
  using Queue = DH2::SequenceInitializer;
  using P = Queue::Priority;
  // Steps are added before any queue component exists and wait in static storage. The order here
  // is last, first, second, so a queue that ran them as they were added would fail the check
  // below.
  SequenceInitializer::AddInitialization(P::last, "L", [&] { ran.push_back("last"); });
  SequenceInitializer::AddInitialization(P::first, "F", [&] {
    ran.push_back("first");
    // Adds a step from inside a running one. Even with the highest priority it must not join the
    // current pass.
    SequenceInitializer::AddInitialization(P::first, "late", [&] { ran.push_back("late"); });
  });
  SequenceInitializer::AddInitialization(P::second, "S", [&] { ran.push_back("second"); });
  auto* q = Engine::CreateGameObject("Q")->AddComponent<SequenceInitializer>();
  rt().RunFrames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "last"}));
  EXPECT_EQ(SequenceInitializer::PendingCount(), 1u) << "a step added while the queue runs waits";
  // Deactivating the object is what clears the waiting steps, so none of them leaks into the queue
  // made further down.
  q->gameObject().SetActive(false);
  EXPECT_EQ(SequenceInitializer::PendingCount(), 0u) << "and is dropped when the menu closes";

  Engine::Log::Capture cap;
  ran.clear();
  SequenceInitializer::AddInitialization(P::first, "ok", [&] { ran.push_back("ok"); });
  // The exception ends the pass: "ok" has already run, "boom" is reported, and "never" must not
  // run at all.
  SequenceInitializer::AddInitialization(P::second, "boom", [&] { throw std::runtime_error("bad step"); });
  SequenceInitializer::AddInitialization(P::last, "never", [&] { ran.push_back("never"); });
  Engine::CreateGameObject("Q2")->AddComponent<SequenceInitializer>();
  rt().Frame(kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"ok"}));
  auto lines = cap.Lines();
  int errors = 0;
  for (auto& l : lines)
    if (l.level == Engine::LogLevel::Error && l.text.find("SequenceInitializer.Start (7a3288) : Error on boom") == 0) {
      ++errors;
      // The report lists the steps numbered from zero, so "ok" is 0 and "boom" is 1, with a mark
      // on the step that failed.
      EXPECT_NE(l.text.find("1 second boom <- current"), std::string::npos) << l.text;
      // All three steps are still counted, including the one that ran and the one that never will.
      EXPECT_NE(l.text.find("Sequence.Count : 3"), std::string::npos);
      EXPECT_NE(l.text.find("bad step"), std::string::npos);
    }
  EXPECT_EQ(errors, 1);
}

TEST_F(BootTest, SwitchToSceneLoadsByNameBehindTheCover) {
  FakeConfig config;
  // The menu is loaded directly, without the boot, to get a scene with a SceneSwitcher that can
  // host the change.
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(3);
  auto* host = rt().FindObjectOfType<SceneSwitcher>();
  ASSERT_NE(host, nullptr);
  SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, host);
  // Checked before any frame runs: the cover has to be up as soon as the call returns, ahead of
  // the actual load.
  EXPECT_TRUE(SceneSwitcher::CrossFadeActive());
  ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == "Game"; }, 60));
}

// While the cover is up (a scene change, the quick cover) a touch reaches nothing behind it.
TEST_F(BootTest, TouchesAreSwallowedWhileTheCoverIsUp) {
  FakeConfig config;
  Engine::Input::Reset();
  Engine::UICollider::ResetTouches();
  Engine::Input::InstallFrameHook();
  DH::Testing::MenuOffersShownThisRun();
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(60);  // the menu fades its cover away
  ASSERT_FALSE(SceneSwitcher::CrossFadeActive());
  auto* camera = rt().FindObjectOfType<Engine::Camera>();
  ASSERT_NE(camera, nullptr);
  // In front of the menu's own touch items, behind the cover.
  auto* target = Engine::CreateGameObject("Target")->AddComponent<Engine::UICollider>();
  target->transform().SetLocalPosition({0, 0, -1});
  target->SetSize({4, 4, 0.1f});
  int clicks = 0;
  auto sub = target->onClick.Subscribe([&](const Engine::TouchInfo&) { ++clicks; });
  // Works out the screen position anew for each tap, then runs three frames so that the touch can
  // travel through the input hook to the collider.
  auto tap = [&] {
    const Engine::Vector3 s = camera->WorldToScreenPoint(target->transform().position());
    Engine::Input::Tap({s.x, s.y});
    rt().RunFrames(3);
  };
  tap();
  EXPECT_EQ(clicks, 1) << "no cover: the touch arrives";
  SceneSwitcher::TurnOnCrossFadeElement();
  tap();
  EXPECT_EQ(clicks, 1) << "the quick cover swallows it";
  // The tap after this one must count again, which shows that the cover held touches back only
  // while it was up and did not disable the target.
  SceneSwitcher::TurnOffCrossFadeElement();
  tap();
  EXPECT_EQ(clicks, 2);
  auto* host = rt().FindObjectOfType<SceneSwitcher>();
  SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, host);
  tap();
  EXPECT_EQ(clicks, 2) << "the change of scene swallows it";
  // The hook and the touches are shared by the whole process, so they are put back for the tests
  // that follow.
  Engine::Input::UninstallFrameHook();
  Engine::Input::Reset();
}

// A scene without a cover sprite still fades in for the whole fade time: sound effects stay
// silent until the other elements have faded.
TEST_F(BootTest, FadeInWithoutACoverLastsTheFadeTime) {
  rt().BeginBuild();  // as a scene is built: the references are set before the switcher wakes
  auto* go = Engine::CreateGameObject("Switcher");
  auto* sw = go->AddComponent<SceneSwitcher>();
  auto* vignette = Engine::CreateGameObject("Vignette", &go->transform())->AddComponent<Engine::SpriteRenderer>();
  // Only the vignette is assigned and no cover sprite, which is the case under test.
  sw->fadeVinetteSceneSlicedSprite = Engine::Ref(vignette);
  rt().EndBuild();
  rt().Frame(kFrame);
  SceneSwitcher::StartFadeInAnimation();
  EXPECT_TRUE(SceneSwitcher::CrossFadeActive());
  rt().RunFrames(18);  // 0.3 s
  EXPECT_TRUE(SceneSwitcher::CrossFadeActive());
  // Together with the 18 frames before, 24 frames or 0.4 seconds have passed, just over the fade
  // time.
  rt().RunFrames(6);   // past 0.35 s
  EXPECT_FALSE(SceneSwitcher::CrossFadeActive());
  EXPECT_FALSE(vignette->gameObject().activeSelf()) << "the elements are hidden at the end";
}

TEST_F(BootTest, BackgroundIsDressedFromTheLevelDescriptionAndTheParallaxAlwaysSetUp) {
  // A planet run on the tutorial level: the level scene's description dresses the background.
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(19);
  CoreData::MainData::setTotalRaceCount(1);
  Engine::SceneManager::LoadScene("Game");
  // Runs frames until the level reports itself ready and only then looks up the parallax;
  // searching right after LoadScene would be too early.
  auto* parallax = [&]() -> BackgroundParallax* {
    rt().RunUntil([] { return LevelInitial::WasInit(); }, 10);
    return rt().FindObjectOfType<BackgroundParallax>();
  }();
  auto* loader = rt().FindObjectOfType<BackgroundLoader>();
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(parallax, nullptr);
  ASSERT_TRUE(LevelInitial::WasInit());
  EXPECT_EQ(parallax->timesInstanced(), 1);
  ASSERT_TRUE(CoreDataShop::LevelConfig());
  EXPECT_EQ(loader->skySlicedSprite->spriteId(), CoreDataShop::LevelConfig()->IdSkySlicedSprite);
  const int skyBefore = loader->skySlicedSprite->spriteId();
  // Takes the description away and raises the level event by hand, which replays the dressing step
  // without loading the scene again. Each such raise must add one to timesInstanced().
  CoreDataShop::LevelConfig() = nullptr;
  LevelInitial::LevelMapWasInit().Raise(nullptr);
  EXPECT_EQ(loader->skySlicedSprite->spriteId(), skyBefore) << "no description: sprites stay";
  EXPECT_EQ(parallax->timesInstanced(), 2) << "the parallax is still set up";
  auto config = std::make_shared<LevelConfigurations>();
  config->BgSpriteCollectionData = Content::UiSprites();
  // Ids picked by the test, so the sprites can only have come from this description and not from
  // the level's own.
  config->IdSkySlicedSprite = 9;
  config->IdMd3Sprite = 10;
  CoreDataShop::LevelConfig() = config;
  LevelInitial::LevelMapWasInit().Raise(nullptr);
  EXPECT_EQ(loader->skySlicedSprite->spriteId(), 9);
  EXPECT_EQ(loader->md3Sprite->spriteId(), 10);
  EXPECT_EQ(parallax->timesInstanced(), 3);
  // The description is static and would otherwise reach beyond this test.
  CoreDataShop::LevelConfig() = nullptr;
}

TEST_F(BootTest, TheAlarmRelayComesWithTheTimeServiceAndEndsTheStarterPack) {
  FakeConfig config;
  Boot();
  rt().RunFrames(3);
  ASSERT_TRUE(GlobalTimeCounter::Instance());
  GlobalTimeCounter::AddNewAlarm("starterPackAlarm", 1, false);
  // The manual clock starts at the present tick, so swapping it in causes no jump. The two seconds
  // added next are then all it takes to pass the one-second alarm.
  auto clock = std::make_shared<Engine::ManualClock>(Engine::Clocks::UtcNowTicks());
  Engine::Clocks::Set(clock);
  clock->AdvanceSeconds(2);
  rt().RunFrames(3);
  EXPECT_EQ(Engine::Prefs::GetInt("StarterPackComplete", 0), 1);
}

// A stored seasonal-event notification opens the menu once per launch, though the ids stay
// stored and the menu's own loader routes again when it starts.
TEST_F(BootTest, ASeasonalEventNotificationOpensTheMenuOnce) {
  FakeConfig config;
  int menuLoads = 0;
  // Counts every load of the menu by scene name, including the first one made by the test, so the
  // expected totals are one higher than the number of reloads.
  auto sub = Engine::SceneManager::sceneLoaded().Subscribe([&](Engine::Scene* scene, Engine::LoadSceneMode) {
    if (scene && scene->name() == "MenuNew") ++menuLoads;
  });
  CoreData::setGameState(CoreData::GameState::mainMenu);
  Engine::PrefsArray::SetStringArray("NotificationIds", {"GameSpecialEvent_Xmas2016"});
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(30);
  EXPECT_EQ(menuLoads, 2) << "the menu, then the one reload the notification asks for";
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("NotificationIds"), std::vector<std::string>{"GameSpecialEvent_Xmas2016"});

  // Back from the background with a new launch from such a notification: once more, once.
  GlobalTimeCounter::OnApplicationActive().Raise(0);
  Engine::PrefsArray::SetStringArray("NotificationIds", {"GameSpecialEvent_Halloween2016"});
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  rt().RunFrames(30);
  // One more than before: the return allows a single further reload, and the menu starting again
  // does not add another.
  EXPECT_EQ(menuLoads, 3);
  EXPECT_EQ(ActiveScene(), "MenuNew");
}
