/*
 * Connects the community service to the game: its callbacks become facade events, audio pauses and
 * granted rewards. InitKTPlay registers the callbacks, then follows the games service's sign-in,
 * because the community counts as enabled only while GameCenterManager::WasInit holds. Rewards go
 * to CoreData for spins and through the GrantCurrency hook for balances.
 */
#include "services/KTPlaySDK.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/state/CoreData.h"
#include "platform/log.h"
#include "services/AudioManager.h"
#include "services/GameCenterSDK.h"
#include "ui/util/DebugLog.h"

namespace DH::SDK {

namespace {
struct CommunityLive {
  Engine::Event<bool> enable, activity;
};
// The cast to unsigned char matters: toupper is undefined for negative char values.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
// Cuts towards zero and stays inside int: 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647, and
// NaN gives 0. Clamping comes before the cast, which is undefined outside the range.
int Truncated(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}
}  // namespace

Engine::Event<bool>& KTPlaySDK::isEnableEvent() { return Ctx<CommunityLive>().enable; }
Engine::Event<bool>& KTPlaySDK::isActivityEnableEvent() { return Ctx<CommunityLive>().activity; }
// Returned by reference, so the configuration writes the key through this same call.
std::string& KTPlaySDK::AppKey() {
  static std::string key;
  return key;
}
std::string& KTPlaySDK::AppSecret() {
  static std::string secret;
  return secret;
}

void KTPlaySDK::Init() {
  if (wasInit || !ktPlayManager || KTPlayManager::WasInit()) return;
  KTPlayManager::Init(ktPlayManager);
  setWasInit(true);
}

// One hook for the whole process, unlike the two events, which are reached through Ctx.
Hook<void(CurrencyType, int)>& KTPlayManager::GrantCurrency() {
  static Hook<void(CurrencyType, int)> hook("KTPlayManager.GrantCurrency");
  return hook;
}

void KTPlayManager::Init(const Engine::Template& t) {
  if (KTPlayManager* m = MakeInstance(t)) m->InitKTPlay();
}

void KTPlayManager::InitKTPlay() {
  ActivityStatus = false;
  Engine::CommunityCallbacks callbacks;
  // The registered callbacks may outlive the manager, so those that need it hold a Ref and test it
  // on each call.
  Engine::Ref<KTPlayManager> self(this);
  callbacks.availabilityChanged = [](bool enabled) {
    // The service's own "enabled" is not enough; without a signed-in player the event carries
    // false.
    KTPlaySDK::isEnableEvent().Raise(GameCenterManager::WasInit() && enabled);
  };
  callbacks.activityStatusChanged = [self](bool active) {
    if (KTPlayManager* m = self.get()) m->ActivityStatus = active;
    KTPlaySDK::isActivityEnableEvent().Raise(active);
  };
  callbacks.overlayAppeared = [] {};
  callbacks.overlayDisappeared = [] {};
  callbacks.soundShouldStop = [] { AudioManager::PauseAudio(); };
  callbacks.soundMayResume = [] { AudioManager::PlayAudio(); };
  callbacks.rewardsDelivered = [self](const Engine::CommunityReward& reward) {
    if (KTPlayManager* m = self.get()) m->OnRewards(reward);
  };
  callbacks.loginStatusChanged = [](bool, const std::string&) {};
  Engine::Community::SetCallbacks(std::move(callbacks));
  // A sign-in that happened earlier will not raise its event again, so the state is checked once
  // now and the subscription covers later ones.
  GamesServiceCheck();
  connected_ = GameCenterSDK::ConnectWasSuccess().Subscribe([this] { GamesServiceCheck(); });
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}

// Announces only true; a signed-out state raises nothing here.
void KTPlayManager::GamesServiceCheck() {
  if (GameCenterManager::WasInit()) KTPlaySDK::isEnableEvent().Raise(true);
}

bool KTPlayManager::IsEnabled() const { return GameCenterManager::WasInit(); }

void KTPlayManager::Show() {
  Engine::Community::ShowOverlay();
  GamesServiceCheck();
}

void KTPlayManager::SetNotificationEnabled(bool on) { Engine::Community::SetNotificationsEnabled(on); }

void KTPlayManager::OnRewards(const Engine::CommunityReward& reward) {
  static const std::pair<const char*, CurrencyType> currencies[] = {{"COINS", CurrencyType::COINS},
                                                                     {"TOKENS", CurrencyType::TOKENS},
                                                                     {"CRYSTALS", CurrencyType::CRYSTALS},
                                                                     {"CANDY", CurrencyType::CANDY},
                                                                     {"TICKET", CurrencyType::TICKET}};
  for (const Engine::CommunityReward::Item& item : reward.items) {
    // Compared before upper-casing, so only the exact spelling counts: "SPINS" goes on to the
    // currency table, matches nothing and is ignored.
    if (item.typeId == "spins") {
      CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + Truncated(item.value));
      continue;
    }
    const std::string type = Upper(item.typeId);
    bool matched = false;
    for (const auto& [name, currency] : currencies) {
      if (type != name) continue;
      // An item "Coins" with value 12.7 arrives here as COINS and 12.
      GrantCurrency()(currency, Truncated(item.value));
      matched = true;
      break;
    }
    if (!matched) LogDebug("KTPlayManager.OnRewards : ignored reward type " + item.typeId);
  }
}

}  // namespace DH::SDK
