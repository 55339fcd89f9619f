// The advertising mediation: not started (as in the game) every query answers false and every
// show does nothing; started, its set-up waits for the loader's cool-down or the configuration,
// picks a network by weight, and its interstitial gate and event relay hold as the game needs.
#include <gtest/gtest.h>

#include <set>

#include "core/boot/Boot.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/datetime.h"
#include "platform/frame_loop.h"
#include "platform/time.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "services/KesMediationSDK.h"
#include "support/GameFixture.h"
#include "tests/support/AdNetworkStandIn.h"

using namespace DH;
using Zone = KesMediationManager::ADZones;
using Net = KesMediationManager::AdNetworkName;

namespace {

// Sixty frames make one second of game time, so a frame count divided by 60 gives the seconds a
// test lets pass.
constexpr float kAdFrame = 1.f / 60.f;

// Every test here gets a GlobalTimeCounter, since the set-up and the interstitial gate keep their
// waiting periods as its named alarms. A test picks its own starting point: a facade that is
// merely present, one started with Init, or a mediation already running with a ready network.
class AdMediation : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::CreateGameObject("GlobalTimeCounter")->AddComponent<GlobalTimeCounter>();
  }
  // The facade as the boot scene holds it.
  KesMediationSDK* Facade() {
    auto* f = Engine::CreateGameObject("KesMediationSDK")->AddComponent<KesMediationSDK>();
    // The templates are nested factories: the facade's builds the manager, and the manager carries
    // another that builds the wrapper. Creating the facade runs neither, which is why Manager() is
    // still null until Init.
    f->kesMediationManager = Engine::Template{"KesMediationManager", [] {
                                                auto* go = Engine::CreateGameObject("KesMediationManager");
                                                go->AddComponent<KesMediationManager>()->supersonicManager =
                                                    Engine::Template{"SupersonicManager", [] {
                                                                       auto* s = Engine::CreateGameObject("SupersonicManager");
                                                                       s->AddComponent<SupersonicManager>();
                                                                       return s;
                                                                     }};
                                                return go;
                                              }};
    return f;
  }
  // Null until the facade has been started, so tests assert on it before reading its fields.
  static KesMediationManager* Manager() { return KesMediationManager::Instance().get(); }
  static std::vector<std::string> AnalyticsNames() {
    std::vector<std::string> names;
    for (const auto& e : Engine::Analytics::Sent()) names.push_back(e.name);
    return names;
  }
};

}  // namespace

TEST_F(AdMediation, NotStartedItHasNothingReadyForAnyPlacementAndShowsNothing) {
  Facade();  // present, as in the boot scene, and never started
  for (int z = 0; z <= 15; ++z) {
    const auto zone = static_cast<Zone>(z);
    SCOPED_TRACE(AdZoneName(zone));
    EXPECT_FALSE(KesMediationSDK::IsRewardedVideoAvalible(zone));
    EXPECT_FALSE(KesMediationSDK::IsInterstitialAvalible(zone));
    KesMediationSDK::ShowRewardedVideo(zone, "SplashCoinShop");
    // Passing true for force checks that even a forced interstitial does nothing before the start.
    KesMediationSDK::ShowInterstitial(zone, "InBuildArea", true);
  }
  EXPECT_FALSE(KesMediationSDK::IsInterstitialActive());
  EXPECT_FALSE(KesMediationSDK::IsRewardedActive());
  EXPECT_FALSE(KesMediationSDK::GUIActive());
  EXPECT_EQ(KesMediationSDK::GetActiveNetworkName(), "");
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_TRUE(Engine::Analytics::Sent().empty()) << "no request reached a network";
}

TEST_F(AdMediation, WithTheBuiltInSettingsTheSetUpPicksANetworkWithoutAWrapperAfterTheCoolDown) {
  KesMediationSDK* facade = Facade();
  facade->Init();
  facade->Init();  // a second start makes no second manager
  ASSERT_NE(Manager(), nullptr);
  EXPECT_EQ(Engine::FrameLoop::FindObjectsOfType<KesMediationManager>(true).size(), 1u);
  EXPECT_FALSE(KesMediationManager::WasInit()) << "waiting for the loader's cool-down";
  // Stops 30 frames, half a second, short of the cool-down; the 60 frames that follow end half a
  // second past it. The set-up must therefore happen inside that one-second window.
  rt().RunFrames(static_cast<int>(GameLoaderController::COOLDOWN_LOADER_TIME() * 60) - 30, kAdFrame);
  EXPECT_FALSE(KesMediationManager::WasInit());
  rt().RunFrames(60, kAdFrame);
  ASSERT_TRUE(KesMediationManager::WasInit());
  const std::string name = KesMediationSDK::GetActiveNetworkName();
  // The pick is a weighted draw, so either name is a correct result and the test must not rely on
  // one of them.
  EXPECT_TRUE(name == "AppLovin" || name == "EngineAds") << name;
  // These two networks have no wrapper object, so the name is set while activeNetwork stays null.
  // Code using the pick has to allow for that.
  EXPECT_EQ(Manager()->activeNetwork.get(), nullptr);
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("AdWarmup"));
  for (Zone zone : {Zone::storeCrystals, Zone::challengeLives, Zone::freeSpin, Zone::failRefuel, Zone::video})
    EXPECT_FALSE(KesMediationSDK::IsRewardedVideoAvalible(zone) || KesMediationSDK::IsInterstitialAvalible(zone));
}

TEST_F(AdMediation, AConfigurationDuringTheCoolDownStartsTheSetUpANextFrameAndOneAfterItChangesNothing) {
  Facade()->Init();
  // One second is well inside the cool-down, so the start seen below can come only from the
  // configuration event.
  rt().RunFrames(60, kAdFrame);
  ASSERT_FALSE(KesMediationManager::WasInit());
  // Only the wrapped network is switched on: the configuration's values are used.
  CoreDataSocial::AdNetworkEnabled() = {false, false, false, true};
  // The arrays are indexed by network, with the wrapped one at position 3. Giving it the whole
  // weight makes the draw certain, so the test can name the exact network.
  CoreDataSocial::AdNetworkWeight() = {0, 0, 0, 1};
  CoreDataSocial::AdNetworkRewardedEnabled()[3] = true;
  CoreDataConfigLoader::LoadingCompleted().Raise(false);
  // The event does not finish the set-up within the call; it needs frames to run afterwards.
  rt().RunFrames(2, kAdFrame);
  ASSERT_TRUE(KesMediationManager::WasInit());
  EXPECT_EQ(Manager()->activeNetworkName, Net::Supersonic);
  ASSERT_NE(Manager()->activeNetwork.get(), nullptr);
  EXPECT_TRUE(SupersonicManager::WasInit());
  // The wrapper's SDK is absent: nothing is ever ready, a rewarded request is warned about.
  EXPECT_FALSE(KesMediationSDK::IsRewardedVideoAvalible(Zone::freeSpin));
  // The capture has to exist before the request, or the warning would already have gone by.
  Engine::Log::Capture cap;
  KesMediationSDK::ShowRewardedVideo(Zone::freeSpin, "Roulette");
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "SupersonicManager.showRewardedAd : Incent not available."));
  // The click is reported even though no video was available, so this event counts requests and
  // not videos shown.
  EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"AdRewardClick"}));
  // A later configuration does not change the pick.
  CoreDataSocial::AdNetworkEnabled() = {false, true, false, false};
  CoreDataConfigLoader::LoadingCompleted().Raise(true);
  rt().RunFrames(2, kAdFrame);
  EXPECT_EQ(Manager()->activeNetworkName, Net::Supersonic);
}

// The draw runs from 1 to the sum of the weights. Weights 1, 2 and 1 give running sums 1, 3 and 4:
// a draw of 1 stops at the first row, 2 and 3 at the second, and 4 at the third. Each row thus
// owns as many draws as its weight.
TEST(AdMediationPick, TheDrawTakesTheFirstRowWhoseRunningSumReachesIt) {
  const std::vector<KesMediationManager::WeightRow> rows{{Net::AppLovin, 1}, {Net::EngineAds, 2}, {Net::Supersonic, 1}};
  const struct {
    int r;
    Net want;
  } cases[] = {{1, Net::AppLovin}, {2, Net::EngineAds}, {3, Net::EngineAds}, {4, Net::Supersonic}};
  for (const auto& c : cases) {
    int total = 0;
    // The comma expression records the total the picker passes in and then returns the fixed draw,
    // so one lambda checks both the range offered and the row chosen.
    EXPECT_EQ(KesMediationManager::PickNetwork(rows, [&](int t) { return total = t, c.r; }), c.want) << c.r;
    EXPECT_EQ(total, 4);
  }
  EXPECT_EQ(KesMediationManager::PickNetwork({}, [](int) { return 1; }), Net::none);
  // With all weights zero the running sum stays 0 and does not reach a draw of 1, so no row is
  // taken.
  EXPECT_EQ(KesMediationManager::PickNetwork({{Net::AppLovin, 0}, {Net::EngineAds, 0}}, [](int) { return 1; }), Net::none);
  // Every row of a fair draw comes up.
  std::set<Net> seen;
  int r = 0;
  // With a total of 4, r++ % t + 1 yields 1, 2, 3, 4 in turn, covering the whole range once
  // without randomness.
  for (int i = 0; i < 4; ++i) seen.insert(KesMediationManager::PickNetwork(rows, [&](int t) { return r++ % t + 1; }));
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AdMediation, TheInterstitialGateWaitsForStartsOrHoursAndHonoursTheRemovalAndTheThreeAlarms) {
  Testing::ReadyAdNetwork* network = Testing::StartMediationWithReadyNetwork();
  // The install time is stored as a decimal string of UTC ticks, so an age is simulated by
  // subtracting the hours, converted to ticks, from the current time.
  auto installedHoursAgo = [](double hours) {
    const auto ticks = Engine::Clocks::UtcNowTicks() - static_cast<std::int64_t>(hours * 3600 * Engine::kTicksPerSecond);
    Engine::Prefs::SetString("InstallDataTime", std::to_string(ticks));
  };
  // Either condition is enough: more than 10 starts, or at least 48 hours since the install. So 11
  // starts pass at 0 hours, 10 starts fail at 47 hours and pass at 48, and 0 starts fail at 47.9.
  const struct {
    int starts;
    double hours;
    bool shown;
  } cases[] = {{11, 0, true}, {10, 47, false}, {10, 48, true}, {10, 49, true}, {10, 73, true}, {0, 47.9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.starts) + " starts, " + std::to_string(c.hours) + " h");
    CoreData::MainData::setCountOfStartingGame(c.starts);
    installedHoursAgo(c.hours);
    // Cleared each round so that the size below counts this request alone.
    network->shownInterstitials.clear();
    KesMediationSDK::ShowInterstitial(Zone::video, "InBuildArea", false);
    EXPECT_EQ(network->shownInterstitials.size(), c.shown ? 1u : 0u);
  }
  // 20 starts already satisfy the waiting condition, so a refusal below must come from the one
  // obstacle the test has set up.
  CoreData::MainData::setCountOfStartingGame(20);
  // Each refusal alone; `force` passes them all.
  auto refused = [&](const char* why) {
    network->shownInterstitials.clear();
    KesMediationSDK::ShowInterstitial(Zone::video, "InBuildArea", false);
    EXPECT_TRUE(network->shownInterstitials.empty()) << why;
    // The same request with force must get through while the obstacle is still in place, which
    // also proves that the network was ready and the refusal came from the gate.
    KesMediationSDK::ShowInterstitial(Zone::video, "InBuildArea", true);
    EXPECT_EQ(network->shownInterstitials.size(), 1u) << why << " (forced)";
  };
  Engine::Prefs::SetInt(PrefsPresets::AdsRemoved, 1);
  refused("ads removed");
  // Removed before the alarms are tried; left in place, it would refuse every request and hide
  // whether each alarm works by itself.
  Engine::Prefs::DeleteKey(PrefsPresets::AdsRemoved);
  for (const char* alarm : {"BlockAd", "AdWarmup", "AdTimer"}) {
    GlobalTimeCounter::AddNewAlarm(alarm, 60, false);
    refused(alarm);
    // Each alarm is deleted before the next is added, for the same reason, and none is left to
    // block the unforced request after the loop.
    GlobalTimeCounter::DeleteAlarm(alarm);
  }
  KesMediationSDK::ShowInterstitial(Zone::video, "InBuildArea", false);
  ASSERT_FALSE(Engine::Analytics::Sent().empty());
  const auto& click = Engine::Analytics::Sent().back();
  EXPECT_EQ(click.name, "AdInterstitialClick");
  EXPECT_EQ(click.parameters, (std::vector<std::pair<std::string, std::string>>{
                                  {"network", "KesMediationManager"}, {"adZone", "video"}, {"adWindow", "InBuildArea"}}));
}

TEST_F(AdMediation, TheNetworksVideoEventsReachTheScreensAndHoldBackTheNextInterstitial) {
  Testing::ReadyAdNetwork* network = Testing::StartMediationWithReadyNetwork();
  std::vector<std::string> heard;
  auto started = KesMediationSDK::OnAdVideoStarted().Subscribe([&] { heard.push_back("started"); });
  auto finished = KesMediationSDK::OnAdVideoFinished().Subscribe([&](int t) { heard.push_back("finished " + std::to_string(t)); });
  auto rewarded = KesMediationSDK::OnAdRewardedSuccess().Subscribe([&] { heard.push_back("rewarded"); });

  // Events are raised on the network object and observed on the facade, so the whole relay through
  // the manager is exercised.
  network->OnAdVideoStarted.Raise(AdNetwork::AdType::Rewarded);
  EXPECT_TRUE(KesMediationSDK::GUIActive()) << "the race does not pause under a video";
  network->OnAdRewardedSuccess.Raise();
  // The reward by itself starts the hold-back, before the video has finished.
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("AdTimer"));
  network->OnAdVideoFinished.Raise(AdNetwork::AdType::Rewarded);
  EXPECT_FALSE(KesMediationSDK::GUIActive());
  // Deleted so that the alarm found after the next event must have been set by the interstitial's
  // end and not left over from the reward.
  GlobalTimeCounter::DeleteAlarm("AdTimer");
  network->OnAdVideoFinished.Raise(AdNetwork::AdType::Interstitial);
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("AdTimer")) << "an interstitial holds the next one back";
  // The remaining time is compared within one second, because the counter may already have moved
  // on since the alarm was set.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("AdTimer"), CoreDataSocial::AdTimer(), 1);
  // The facade hands listeners the ad type as a number: 2 for the rewarded video, which ended
  // first, and 1 for the interstitial.
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "rewarded", "finished 2", "finished 1"}));
  EXPECT_EQ(AnalyticsNames(),
            (std::vector<std::string>{"AdVideoStarted", "AdRewardedSuccess", "AdVideoFinished", "AdVideoFinished"}));

  // Back in the foreground: no interstitial for the warm-up again.
  GlobalTimeCounter::DeleteAlarm("AdWarmup");
  // The argument tells the direction: 0 leaves the alarm unset, while 1, the return to the
  // foreground, sets it. The alarm was deleted first so that the two cases can be told apart.
  GlobalTimeCounter::OnApplicationActive().Raise(0);
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive("AdWarmup"));
  GlobalTimeCounter::OnApplicationActive().Raise(1);
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("AdWarmup"));
}
