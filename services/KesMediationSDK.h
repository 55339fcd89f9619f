#pragma once
// The advertising mediation facade and its placements. The desktop build starts no mediation
// (as the boot sequence of the phone edition does not either): it is never initialised, no
// rewarded video is ever available, showing one does nothing and its events are never raised, so
// nothing is paid for a video. A test can stand in a mediation that has a video ready and raise
// the reward itself.
#include <string>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"

namespace DH {

class KesMediationManager {
 public:
  // Advertising placements.
  enum class ADZones : int {
    none = 0, video = 1, winCoins = 2, winCrystals = 3, failCoins = 4, failCrystals = 5, storeCrystals = 6,
    storeCoins = 7, challengeLives = 8, freeSpin = 9, freeUpgrade = 10, failCheckpoint = 11, failRefuel = 12,
    stopADS = 13, applicationActive = 14, preloadAfterLast = 15,
  };
};

class KesMediationSDK {
 public:
  struct Live {
    bool initialised = false;     // a mediation is running (never, outside tests)
    bool rewardedVideoReady = false;
    std::vector<std::pair<KesMediationManager::ADZones, std::string>> shownRewardedVideos;
    Engine::Event<> OnAdRewardedSuccess;
    Engine::Event<> OnAdVideoStarted;
    Engine::Event<int> OnAdVideoFinished;
  };

  // True while an advertisement is on screen; never here.
  static bool GUIActive() { return false; }
  static bool IsInterstitialActive() { return false; }
  // No interstitial is ever ready without a mediation, and showing one does nothing.
  static bool IsInterstitialAvalible(KesMediationManager::ADZones) { return false; }
  static void ShowInterstitial(KesMediationManager::ADZones, const std::string&, bool) {}
  static bool IsRewardedVideoAvalible(KesMediationManager::ADZones placement) {
    const Live& l = Ctx<Live>();
    return l.initialised && l.rewardedVideoReady && placement != KesMediationManager::ADZones::none;
  }
  // Shows a rewarded video of the active network; nothing while the mediation is not initialised.
  static void ShowRewardedVideo(KesMediationManager::ADZones placement, const std::string& windowId) {
    Live& l = Ctx<Live>();
    if (!l.initialised) return;
    l.shownRewardedVideos.emplace_back(placement, windowId);
  }
  // Raised when a rewarded video was watched to the end and the reward is due.
  static Engine::Event<>& OnAdRewardedSuccess() { return Ctx<Live>().OnAdRewardedSuccess; }
  static Engine::Event<>& OnAdVideoStarted() { return Ctx<Live>().OnAdVideoStarted; }
  static Engine::Event<int>& OnAdVideoFinished() { return Ctx<Live>().OnAdVideoFinished; }
};

}  // namespace DH
