// An ad network with a video always ready, as a phone whose mediation reached its network has:
// handed to the mediation's manager the way its set-up hands over a network that reaches an SDK.
// It records what it was asked to show; the test raises its reward itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "services/KesMediationSDK.h"

namespace DH::Testing {

class ReadyAdNetwork : public AdNetwork {
 public:
  std::vector<ADZones> shownRewarded, shownInterstitials;
  bool ready = true;  // off: the network has nothing to show just now
  bool IsInterstitialActive() const override { return true; }
  bool IsRewardedActive() const override { return true; }
  bool IsInterstitialAvalible(ADZones zone) override { return ready && zone != ADZones::none; }
  void ShowInterstitial(ADZones zone) override { shownInterstitials.push_back(zone); }
  bool IsRewardedVideoAvalible(ADZones zone) override { return ready && zone != ADZones::none; }
  void ShowRewardedVideo(ADZones zone) override { shownRewarded.push_back(zone); }
};

// Starts the mediation with the ready network (kept across scenes, like the manager itself).
inline ReadyAdNetwork* StartMediationWithReadyNetwork() {
  Engine::GameObject* go = Engine::CreateGameObject("KesMediationManager");
  Engine::DontDestroyOnLoad(go);
  auto* manager = go->AddComponent<KesMediationManager>();
  auto* network = go->AddComponent<ReadyAdNetwork>();
  network->setInitWasSuccess(true);
  KesMediationManager::Instance() = Engine::Ref(manager);
  manager->UseNetwork(KesMediationManager::AdNetworkName::AppLovin, network);
  return network;
}

}  // namespace DH::Testing
