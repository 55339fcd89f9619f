#pragma once
// The advertising mediation: the facade the screens ask (`KesMediationSDK`), its one manager
// (`KesMediationManager`), which picks one ad network at start by weighted chance, guards
// interstitials and relays the network's video events, and the networks behind it (`AdNetwork`;
// the one wrapper, `SupersonicManager`, has no outside SDK on this platform, so it never has an
// advertisement ready).
//
// Nothing in the game starts the facade, so until an owner calls its Init every query answers
// false and every show does nothing: no video is ever ready and nothing is paid for one. The
// advertising players see runs through the channel publisher's bridge instead.
#include <string>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "services/BaseSDK.h"

namespace DH {

class KesMediationManager;

// An ad network behind the mediation. A wrapper that reaches an outside SDK reports the SDK's
// video start, end and reward through the three events.
class AdNetwork : public BaseSDKManager {
 public:
  enum class AdType : int { none = 0, Interstitial = 1, Rewarded = 2, Offerwall = 3 };
  // Advertising placements; the callers pass one with a window id.
  enum class ADZones : int {
    none = 0, video = 1, winCoins = 2, winCrystals = 3, failCoins = 4, failCrystals = 5, storeCrystals = 6,
    storeCoins = 7, challengeLives = 8, freeSpin = 9, freeUpgrade = 10, failCheckpoint = 11, failRefuel = 12,
    stopADS = 13, applicationActive = 14, preloadAfterLast = 15,
  };

  Engine::Event<AdType> OnAdVideoStarted;
  Engine::Event<AdType> OnAdVideoFinished;
  Engine::Event<> OnAdRewardedSuccess;

  virtual bool IsInterstitialActive() const = 0;
  virtual bool IsRewardedActive() const = 0;
  virtual bool IsInterstitialAvalible(ADZones zone) = 0;
  virtual void ShowInterstitial(ADZones zone) = 0;
  virtual bool IsRewardedVideoAvalible(ADZones zone) = 0;
  virtual void ShowRewardedVideo(ADZones zone) = 0;
};

const char* AdZoneName(AdNetwork::ADZones zone);
const char* AdTypeName(AdNetwork::AdType type);

class KesMediationManager : public SDK::SDKManagerOf<KesMediationManager> {
 public:
  using ADZones = AdNetwork::ADZones;
  enum class AdNetworkName : int { none = 0, AppLovin = 1, EngineAds = 2, Supersonic = 3 };

  // The template of the one network wrapper (editor content).
  Engine::Template supersonicManager;
  AdNetworkName activeNetworkName = AdNetworkName::none;
  Engine::Ref<AdNetwork> activeNetwork;

  // Makes the manager from its template once and starts its set-up: after the loader's cool-down,
  // or one frame after the configuration arrives, whichever comes first.
  static void Init(const Engine::Template& t);

  bool IsInterstitialActive() const;
  bool IsRewardedActive() const;
  bool IsInterstitialAvalible(ADZones zone);
  bool IsRewardedAvalible(ADZones zone);
  // The interstitial gate: starts or time since install, the ad-removal flag, and the "BlockAd",
  // "AdWarmup" and "AdTimer" alarms, unless forced; never without an active network.
  void ShowInterstitial(ADZones zone, const std::string& windowId, bool force);
  void ShowRewarded(ADZones zone, const std::string& windowId);
  std::string GetActiveNetworkName() const;

  // The pick of the weighted draw: r in 1..total (1 for a total of 0), the first row whose running
  // sum reaches r; none for an empty table. `draw(total)` gives r.
  struct WeightRow {
    AdNetworkName name;
    int weight;
  };
  static AdNetworkName PickNetwork(const std::vector<WeightRow>& rows, const std::function<int(int)>& draw);
  // The table from the settings, in the order AppLovin, EngineAds, Supersonic, enabled rows only.
  static std::vector<WeightRow> WeightTable();

  // Steps that end the set-up: keeps the pick, listens to the network's events and marks the
  // manager started (a network that reaches an outside SDK is handed in here).
  void UseNetwork(AdNetworkName name, AdNetwork* network);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartSetUp(bool useCooldown);
  void FinishSetUp();
  void RelayVideoStarted(AdNetwork::AdType type);
  void RelayVideoFinished(AdNetwork::AdType type);
  void RelayRewardedSuccess();

  Engine::RoutineId setUp_;
  Engine::Subscription configLoaded_, applicationActive_;
  Engine::SubscriptionSet networkEvents_;
};

// The one network wrapper. Its outside SDK is absent here: it is never ready to show anything.
class SupersonicManager : public SDK::SDKManagerOf<SupersonicManager, AdNetwork> {
 public:
  // The network's application key: configuration, read by nothing.
  static inline std::string APP_KEY = "00000000";

  static void Init(const Engine::Template& t);

  bool IsInterstitialActive() const override;
  bool IsRewardedActive() const override;
  bool IsInterstitialAvalible(ADZones) override { return false; }
  bool IsRewardedVideoAvalible(ADZones) override { return false; }
  void ShowInterstitial(ADZones zone) override;
  void ShowRewardedVideo(ADZones zone) override;

  // The SDK's callbacks, as a wrapper that reaches one calls them.
  void OnVideoStarted(AdType type);
  void reFreezeGame();
  void OnVideoFinished(AdType type);
  void OnRewardVideoResult() { OnAdRewardedSuccess.Raise(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void InitSupersonic();
  Engine::Subscription applicationActive_;
};

class KesMediationSDK : public SDK::BaseSDK {
 public:
  using AdType = AdNetwork::AdType;
  // The facade's static events and the flag of an advertisement on screen.
  struct Live {
    Engine::Event<> OnAdRewardedSuccess;
    Engine::Event<> OnAdVideoStarted;
    Engine::Event<int> OnAdVideoFinished;  // the AdType
    bool guiActive = false;
  };

  Engine::Template kesMediationManager;
  void Init() override;

  // True from the start of an ad video to its end; the race does not pause meanwhile.
  static bool GUIActive() { return Ctx<Live>().guiActive; }
  static void setGUIActive(bool on) { Ctx<Live>().guiActive = on; }
  static bool IsInterstitialActive();
  static bool IsRewardedActive();
  static std::string GetActiveNetworkName();
  static bool IsInterstitialAvalible(AdNetwork::ADZones zone);
  static bool IsRewardedVideoAvalible(AdNetwork::ADZones zone);
  static void ShowInterstitial(AdNetwork::ADZones zone, const std::string& windowId, bool force);
  static void ShowRewardedVideo(AdNetwork::ADZones zone, const std::string& windowId);
  // Raised when a rewarded video was watched to the end and the reward is due.
  static Engine::Event<>& OnAdRewardedSuccess() { return Ctx<Live>().OnAdRewardedSuccess; }
  static Engine::Event<>& OnAdVideoStarted() { return Ctx<Live>().OnAdVideoStarted; }
  static Engine::Event<int>& OnAdVideoFinished() { return Ctx<Live>().OnAdVideoFinished; }
};

}  // namespace DH
