#pragma once
// The advertising mediation. The desktop build has no advertising network: no video is ever
// available, showing one does nothing, and no reward is ever granted.
#include <string>

#include "platform/events.h"

namespace DH {

class KesMediationManager {
 public:
  enum class ADZones : int {
    none = 0, video = 1, winCoins = 2, winCrystals = 3, failCoins = 4, storeCrystals = 6, failCheckpoint = 11,
    failRefuel = 12, stopADS = 13,
  };
};

class KesMediationSDK {
 public:
  // True while an advertisement is on screen; never here.
  static bool GUIActive() { return false; }
  static bool IsRewardedVideoAvalible(KesMediationManager::ADZones) { return false; }
  static void ShowRewardedVideo(KesMediationManager::ADZones, const std::string&) {}
  static bool IsInterstitialActive() { return false; }
  // No interstitial is ever ready without a mediation, and showing one does nothing.
  static bool IsInterstitialAvalible(KesMediationManager::ADZones) { return false; }
  static void ShowInterstitial(KesMediationManager::ADZones, const std::string&, bool) {}
};

}  // namespace DH
