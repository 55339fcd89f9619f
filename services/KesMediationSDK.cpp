/*
 * Chooses one advertising network by a weighted draw and routes the game's advertising requests to
 * it. Init schedules the set-up after a cool-down, or on the next frame once the configuration has
 * loaded; FinishSetUp draws the network and UseNetwork subscribes to its events. Requests run from
 * the facade through Started to the manager and on to the active network. Video events come back
 * through the Relay methods, which set the pause between advertisements, raise the facade's events
 * and report analytics. Named alarms in GlobalTimeCounter are the shared state that holds back
 * interstitials.
 */
#include "services/KesMediationSDK.h"

#include <cmath>
#include <random>

#include "core/boot/Boot.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/routines.h"
#include "platform/services.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "ui/util/DebugLog.h"

namespace DH {

// The enum value is the index, so the table must keep the order of ADZones: value 9 gives
// "freeSpin". Values outside 0 to 15 read as "none". The texts are sent with analytics, so
// changing one changes what is reported.
const char* AdZoneName(AdNetwork::ADZones zone) {
  static const char* const names[] = {"none",        "video",          "winCoins",       "winCrystals",
                                      "failCoins",   "failCrystals",   "storeCrystals",  "storeCoins",
                                      "challengeLives", "freeSpin",    "freeUpgrade",    "failCheckpoint",
                                      "failRefuel",  "stopADS",        "applicationActive", "preloadAfterLast"};
  const int i = static_cast<int>(zone);
  return i >= 0 && i < 16 ? names[i] : "none";
}

const char* AdTypeName(AdNetwork::AdType type) {
  switch (type) {
    case AdNetwork::AdType::Interstitial: return "Interstitial";
    case AdNetwork::AdType::Rewarded: return "Rewarded";
    case AdNetwork::AdType::Offerwall: return "Offerwall";
    default: return "none";
  }
}

namespace {
const char* NetworkText(KesMediationManager::AdNetworkName name) {
  switch (name) {
    case KesMediationManager::AdNetworkName::AppLovin: return "AppLovin";
    case KesMediationManager::AdNetworkName::EngineAds: return "EngineAds";
    case KesMediationManager::AdNetworkName::Supersonic: return "Supersonic";
    default: return "none";
  }
}
}  // namespace

// ---- the manager ----------------------------------------------------------------------------------
void KesMediationManager::Init(const Engine::Template& t) {
  // Returns before anything is scheduled when no instance was made.
  KesMediationManager* m = MakeInstance(t);
  if (!m) return;
  if (!m->initWasSuccess) m->StartSetUp(true);
  // Never given up: a configuration that arrives during the cool-down starts the set-up at once,
  // with its values.
  m->configLoaded_ = CoreDataConfigLoader::LoadingCompleted().Subscribe([m](bool) {
    // Runs whatever the event's argument says, but not once a network is in use, so a later
    // configuration does not cause a second draw.
    if (!m->initWasSuccess) m->StartSetUp(false);
  });
}

// Stopping the waiting routine first keeps at most one set-up pending; a loaded configuration thus
// replaces the cool-down instead of adding a second draw.
void KesMediationManager::StartSetUp(bool useCooldown) {
  if (setUp_) StopCoroutine(setUp_);
  // The manager and the flag are passed as parameters, not captured. A coroutine copies its
  // parameters into its frame, while captures would stay in the temporary lambda, which is gone
  // before the routine resumes.
  setUp_ = StartCoroutine([](KesMediationManager* self, bool cooldown) -> Engine::Routine {
    if (!self->gameObject().transform().parent()) Engine::DontDestroyOnLoad(&self->gameObject());
    if (cooldown) co_await Engine::WaitForSeconds{GameLoaderController::COOLDOWN_LOADER_TIME()};
    else co_await Engine::NextFrame{};
    self->FinishSetUp();
  }(this, useCooldown));
}

// Holds enabled networks only. The row order fixes which part of the draw's range belongs to which
// network.
std::vector<KesMediationManager::WeightRow> KesMediationManager::WeightTable() {
  std::vector<WeightRow> rows;
  const auto& enabled = CoreDataSocial::AdNetworkEnabled();
  const auto& weight = CoreDataSocial::AdNetworkWeight();
  for (AdNetworkName n : {AdNetworkName::AppLovin, AdNetworkName::EngineAds, AdNetworkName::Supersonic}) {
    const auto i = static_cast<std::size_t>(n);
    if (enabled[i]) rows.push_back({n, weight[i]});
  }
  return rows;
}

// Picks the first row whose running sum reaches the drawn number, which draw must return between 1
// and its argument. Weights 10, 30 and 60 give a total of 100: 1 to 10 picks the first row, 11 to
// 40 the second and 41 to 100 the third. A draw of 35 passes the sum 10 and stops at 40. Negative
// weights count as 0, and a row of weight 0 is never picked.
KesMediationManager::AdNetworkName KesMediationManager::PickNetwork(const std::vector<WeightRow>& rows,
                                                                    const std::function<int(int)>& draw) {
  long long total = 0;
  for (const WeightRow& r : rows) total += std::max(0, r.weight);
  // The sum is held in long long and capped at 1073741824, because draw takes an int.
  const int bounded = static_cast<int>(std::min<long long>(total, 1 << 30));
  // With no positive weight draw is not called, as its range would be empty. The 1 used instead is
  // never reached by a sum of 0, so the result is none.
  const long long r = bounded > 0 ? draw(bounded) : 1;
  long long sum = 0;
  for (const WeightRow& row : rows) {
    sum += std::max(0, row.weight);
    if (sum >= r) return row.name;
  }
  return AdNetworkName::none;
}

void KesMediationManager::FinishSetUp() {
  // The routine that called this is at its end, so its handle is dropped and a later StartSetUp
  // has nothing old to stop.
  setUp_ = {};
  if (initWasSuccess) return;
  // The warm-up starts before the network is in place, so an unforced interstitial cannot slip in
  // between.
  GlobalTimeCounter::AddNewAlarm("AdWarmup", static_cast<float>(CoreDataSocial::AdWarmup()), false);
  // Seeded once per thread and then reused for later draws.
  static thread_local std::mt19937 random{std::random_device{}()};
  const AdNetworkName pick = PickNetwork(WeightTable(), [](int total) {
    // Both ends are included, which is the range PickNetwork counts on.
    return std::uniform_int_distribution<int>(1, total)(random);
  });
  AdNetwork* network = nullptr;
  // Only this pick gets a wrapper here; the others go on with a null network. The wrapper is also
  // null when its template is missing and no instance exists.
  if (pick == AdNetworkName::Supersonic) {
    if (supersonicManager && !SupersonicManager::WasInit()) SupersonicManager::Init(supersonicManager);
    network = SupersonicManager::Instance().get();
  }
  UseNetwork(pick, network);
}

// Drops the old network's subscriptions before adding new ones, so events are not relayed twice.
// The manager counts as initialised even with a null network: queries then answer false and show
// requests return at once.
void KesMediationManager::UseNetwork(AdNetworkName name, AdNetwork* network) {
  activeNetworkName = name;
  activeNetwork = Engine::Ref(network);
  networkEvents_.clear();
  if (network) {
    networkEvents_ += network->OnAdVideoStarted.Subscribe([this](AdNetwork::AdType t) { RelayVideoStarted(t); });
    networkEvents_ += network->OnAdVideoFinished.Subscribe([this](AdNetwork::AdType t) { RelayVideoFinished(t); });
    networkEvents_ += network->OnAdRewardedSuccess.Subscribe([this] { RelayRewardedSuccess(); });
  }
  setInitWasSuccess(true);
  LogDebug(std::string("KesMediationManager.InitMediation : network ") + NetworkText(name) +
           (network ? "" : " (no wrapper: nothing is ever shown)"));
}

// Each return to the application restarts the warm-up, so an unforced interstitial does not follow
// directly on a resume.
void KesMediationManager::OnEnable() {
  applicationActive_ = GlobalTimeCounter::OnApplicationActive().Subscribe([](int active) {
    if (active == 1) GlobalTimeCounter::AddNewAlarm("AdWarmup", static_cast<float>(CoreDataSocial::AdWarmup()), false);
  });
}

void KesMediationManager::OnDisable() { applicationActive_.reset(); }

// The network is held by a Ref and may be gone, so this and the queries below test it on every
// call and answer false without it.
bool KesMediationManager::IsInterstitialActive() const {
  const AdNetwork* n = activeNetwork.get();
  return n && n->IsInterstitialActive();
}
bool KesMediationManager::IsRewardedActive() const {
  const AdNetwork* n = activeNetwork.get();
  return n && n->IsRewardedActive();
}
bool KesMediationManager::IsInterstitialAvalible(ADZones zone) {
  AdNetwork* n = activeNetwork.get();
  return n && n->IsInterstitialAvalible(zone);
}
bool KesMediationManager::IsRewardedAvalible(ADZones zone) {
  AdNetwork* n = activeNetwork.get();
  return n && n->IsRewardedVideoAvalible(zone);
}
std::string KesMediationManager::GetActiveNetworkName() const { return NetworkText(activeNetworkName); }

// Without force, three gates come first: the time since installation, the removed-advertising
// setting and the alarms. Force skips all three, but a network is still needed.
void KesMediationManager::ShowInterstitial(ADZones zone, const std::string& windowId, bool force) {
  AdNetwork* n = activeNetwork.get();
  if (!n) return;
  if (!force) {
    // The sign is dropped, so an install time that lies in the future after a clock change still
    // counts by its distance: -7200 seconds are 2 hours.
    const double hours = std::fabs(CoreData::TimeAfterInstallSeconds()) / 3600.0;
    // Blocks only while both limits hold. With limits of 3 starts and 24 hours, the second start
    // after 5 hours is blocked, while the fourth start after 5 hours or the second after 30 hours
    // passes.
    if (CoreData::MainData::CountOfStartingGame() <= CoreDataSocial::AdBeforeStartsIteration() &&
        hours < CoreDataSocial::AdBeforeHours()) {
      LogDebug("KesMediationManager.ShowInterstitial : too early after install");
      return;
    }
    if (Engine::Prefs::GetInt(PrefsPresets::AdsRemoved, 0) != 0) {
      LogDebug("KesMediationManager.ShowInterstitial : the advertising was removed");
      return;
    }
    // AdWarmup is set by FinishSetUp and on each resume, AdTimer by the Relay methods. The names
    // must match those calls exactly.
    for (const char* alarm : {"BlockAd", "AdWarmup", "AdTimer"}) {
      if (GlobalTimeCounter::AlarmIsActive(alarm)) {
        LogDebug(std::string("KesMediationManager.ShowInterstitial : alarm ") + alarm + " is active");
        return;
      }
    }
  }
  // The analytics event follows every request that gets this far, so it counts requests, not
  // advertisements seen.
  n->ShowInterstitial(zone);
  Engine::Analytics::CustomEvent("AdInterstitialClick",
                                 {{"network", n->gameObject().name()}, {"adZone", AdZoneName(zone)}, {"adWindow", windowId}});
}

// None of the interstitial gates apply: rewarded videos are requested even with advertising
// removed or an alarm active.
void KesMediationManager::ShowRewarded(ADZones zone, const std::string& windowId) {
  AdNetwork* n = activeNetwork.get();
  if (!n) return;
  n->ShowRewardedVideo(zone);
  Engine::Analytics::CustomEvent("AdRewardClick",
                                 {{"network", n->gameObject().name()}, {"adZone", AdZoneName(zone)}, {"adWindow", windowId}});
}

void KesMediationManager::RelayVideoStarted(AdNetwork::AdType type) {
  KesMediationSDK::setGUIActive(true);
  KesMediationSDK::OnAdVideoStarted().Raise();
  // Asked for again because a handler of the event just raised may have removed the network; only
  // the analytics line depends on it.
  if (AdNetwork* n = activeNetwork.get())
    Engine::Analytics::CustomEvent("AdVideoStarted", {{"network", n->gameObject().name()}, {"adType", AdTypeName(type)}});
}

// The AdTimer alarm is set before the event is raised, so a handler that asks for the next
// interstitial already finds it active. A rewarded video gets no alarm here; RelayRewardedSuccess
// sets it when the reward is earned.
void KesMediationManager::RelayVideoFinished(AdNetwork::AdType type) {
  KesMediationSDK::setGUIActive(false);
  if (type == AdNetwork::AdType::Interstitial)
    GlobalTimeCounter::AddNewAlarm("AdTimer", static_cast<float>(CoreDataSocial::AdTimer()), false);
  KesMediationSDK::OnAdVideoFinished().Raise(static_cast<int>(type));
  if (AdNetwork* n = activeNetwork.get())
    Engine::Analytics::CustomEvent("AdVideoFinished", {{"network", n->gameObject().name()}, {"adType", AdTypeName(type)}});
}

// A rewarded video that ends without its reward does not come through here and so starts no
// AdTimer.
void KesMediationManager::RelayRewardedSuccess() {
  GlobalTimeCounter::AddNewAlarm("AdTimer", static_cast<float>(CoreDataSocial::AdTimer()), false);
  KesMediationSDK::OnAdRewardedSuccess().Raise();
  if (AdNetwork* n = activeNetwork.get())
    Engine::Analytics::CustomEvent("AdRewardedSuccess", {{"network", n->gameObject().name()}});
}

// ---- the network wrapper --------------------------------------------------------------------------
void SupersonicManager::Init(const Engine::Template& t) {
  if (SupersonicManager* m = MakeInstance(t)) m->InitSupersonic();
}

void SupersonicManager::InitSupersonic() {
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}

// The switch is read from the configuration at each call, not remembered from the set-up.
bool SupersonicManager::IsInterstitialActive() const { return CoreDataSocial::AdNetworkInterstitialEnabled()[3]; }
bool SupersonicManager::IsRewardedActive() const { return CoreDataSocial::AdNetworkRewardedEnabled()[3]; }

void SupersonicManager::ShowInterstitial(ADZones) {
  if (IsInterstitialActive()) Engine::Log::Warning("SupersonicManager.showInterstitial : Interstitial not available.");
}

void SupersonicManager::ShowRewardedVideo(ADZones) {
  if (IsRewardedActive()) Engine::Log::Warning("SupersonicManager.showRewardedAd : Incent not available.");
}

// Sound and game time are stopped before the event goes out, so its listeners already find the
// game frozen.
void SupersonicManager::OnVideoStarted(AdType type) {
  AudioManager::PauseAudio();
  Engine::Time::SetTimeScale(0);
  CoreDataOptions::setLockTimeScaleByAD(true);
  OnAdVideoStarted.Raise(type);
}

// Takes back the freeze of OnVideoStarted in reverse order, lock first. The scale becomes 1,
// whatever it was before the video; the sound is resumed separately in OnVideoFinished.
void SupersonicManager::reFreezeGame() {
  CoreDataOptions::setLockTimeScaleByAD(false);
  Engine::Time::SetTimeScale(1);
}

void SupersonicManager::OnVideoFinished(AdType type) {
  AudioManager::PlayAudio();
  OnAdVideoFinished.Raise(type);
}

void SupersonicManager::OnEnable() { applicationActive_ = GlobalTimeCounter::OnApplicationActive().Subscribe([](int) {}); }
void SupersonicManager::OnDisable() { applicationActive_.reset(); }

// ---- the facade -----------------------------------------------------------------------------------
void KesMediationSDK::Init() {
  if (wasInit || !kesMediationManager || KesMediationManager::WasInit()) return;
  KesMediationManager::Init(kesMediationManager);
  // Set although the manager may still be in its cool-down. Being started at the facade does not
  // mean a network has been chosen.
  wasInit = true;
  LogDebug("BaseSDK.SuccessInitLog : initialization " + SDKName() + " was success.");
}

namespace {
// Null until UseNetwork has run, so facade calls made during the cool-down answer false or do
// nothing.
KesMediationManager* Started() {
  return KesMediationManager::WasInit() ? KesMediationManager::Instance().get() : nullptr;
}
}  // namespace

bool KesMediationSDK::IsInterstitialActive() {
  KesMediationManager* m = Started();
  return m && m->IsInterstitialActive();
}
bool KesMediationSDK::IsRewardedActive() {
  KesMediationManager* m = Started();
  return m && m->IsRewardedActive();
}
// An empty text means the manager is not ready; "none" means it is ready but no network was
// picked.
std::string KesMediationSDK::GetActiveNetworkName() {
  KesMediationManager* m = Started();
  return m ? m->GetActiveNetworkName() : std::string();
}
// Logs the answer as well, so a "False" can come from a missing manager, a missing network or the
// network itself.
bool KesMediationSDK::IsInterstitialAvalible(AdNetwork::ADZones zone) {
  KesMediationManager* m = Started();
  const bool ready = m && m->IsInterstitialAvalible(zone);
  LogDebug(std::string("KesMediationSDK.IsInterstitialAvalible : ") + AdZoneName(zone) + (ready ? " True" : " False"));
  return ready;
}
bool KesMediationSDK::IsRewardedVideoAvalible(AdNetwork::ADZones zone) {
  KesMediationManager* m = Started();
  const bool ready = m && m->IsRewardedAvalible(zone);
  LogDebug(std::string("KesMediationSDK.IsRewardedVideoAvalible : ") + AdZoneName(zone) + (ready ? " True" : " False"));
  return ready;
}
// Logged before the readiness test, so a request that comes too early still leaves a trace.
void KesMediationSDK::ShowInterstitial(AdNetwork::ADZones zone, const std::string& windowId, bool force) {
  LogDebug(std::string("KesMediationSDK.ShowInterstitial : ") + AdZoneName(zone) + " " + windowId);
  if (KesMediationManager* m = Started()) m->ShowInterstitial(zone, windowId, force);
}
void KesMediationSDK::ShowRewardedVideo(AdNetwork::ADZones zone, const std::string& windowId) {
  LogDebug(std::string("KesMediationSDK.ShowRewardedVideo : ") + AdZoneName(zone) + " " + windowId);
  if (KesMediationManager* m = Started()) m->ShowRewarded(zone, windowId);
}

}  // namespace DH
