#pragma once
// What the level-end dialog shows after a race, as the game mode builds it: the header picture,
// the hint, the distance or time with its record marks, the reward, and the rewarded-video offer
// with what it pays.
#include <functional>
#include <string>

#include "core/state/CoreData.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "services/KesMediationSDK.h"

namespace DH {

class LevelEndedConfiguration {
 public:
  SplashLevelEnded::HeaderType headerSprite = SplashLevelEnded::HeaderType::pilotDown;
  std::string hintText;
  std::string adButtonText;
  bool enableAdButton = false;
  std::function<void()> onAdRewardedVideoResultSuccess;
  KesMediationManager::ADZones adZone = KesMediationManager::ADZones::none;
  int distance = 0;
  bool isDistanceBest = false;
  double time = -1;
  double deltaTime = 0;
  int coins = 0;
  int xp = 0;

  // Each offer answers whether it was set up; without a rewarded video for the placement there
  // is no offer.
  bool AdForCrystal(int crystals, KesMediationManager::ADZones zone);
  bool AdForCoins(int coins, KesMediationManager::ADZones zone);
  bool AdForCrystalOrCoins(int crystals, KesMediationManager::ADZones zoneCrystals, int coins,
                           KesMediationManager::ADZones zoneCoins);
  bool AdForRefuel();
  bool AdsForRefuelOrCoins(CoreData::GameState gameState, int coins);

  // What the offers pay once the video has been watched.
  static void crystal_onAdRewardedVideoResult(int crystals);
  static void coins_onAdRewardedVideoResult(int coins);
  // The rover gets its tank back: the dialog closes and the race goes on (after an energy
  // failure) or the level end comes again (after a fall).
  static void refuel_onAdRewardedVideoResult();
};

}  // namespace DH
