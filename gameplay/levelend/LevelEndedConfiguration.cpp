/*
 * Sets up the rewarded-video offer of the level-end dialog and carries out its payment. Each Ad
 * method checks that a video is available for its zone, then fills in the zone, the button text
 * and the callback that pays. The callbacks call static methods and hold only copied amounts, so
 * they do not depend on the configuration object staying alive.
 */
#include "gameplay/levelend/LevelEndedConfiguration.h"

#include <random>

#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelParam.h"
#include "gameplay/controller/GameController.h"
#include "platform/context.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "ui/util/RunSeed.h"

namespace DH {

namespace {
struct OfferDrawsLive {
  // Kept in the context and not made anew per call, so successive draws continue one sequence.
  std::mt19937 draws{SeedFromClock()};  // which failures get the refuel offer, new at each start
};

// A whole number from 1 to 99.
int Draw() {
  std::uniform_int_distribution<int> pick(1, 99);
  return pick(Ctx<OfferDrawsLive>().draws);
}
}  // namespace

void LevelEndedConfiguration::crystal_onAdRewardedVideoResult(int crystals) {
  CurrencyManager::AddMoney(crystals, CurrencyType::CRYSTALS, CurrencyManager::REASON_OF_CHANGE::rewarded_ads);
}

void LevelEndedConfiguration::coins_onAdRewardedVideoResult(int coins) {
  CurrencyManager::AddMoney(coins, CurrencyType::COINS, CurrencyManager::REASON_OF_CHANGE::rewarded_video_level_end);
}

void LevelEndedConfiguration::refuel_onAdRewardedVideoResult() {
  if (SplashController* registry = SplashController::Instance())
    registry->CloseSplash(SplashController::SplashNames::SplashLevelEnded);
  // The dialog is closed even without a current run; only the refuel itself needs one.
  if (CoreData::CurrentLevelIsNull()) return;
  LevelParam& run = CoreData::CurrentLevel();
  run.setEnergy(run.energyRealLimit());
  run.countOfRefuel += 1;
  // Takes back one energy death, since the run goes on.
  run.setTotalDeathsByGazoline(run.totalDeathsByGazoline() - 1);
  using GS = CoreData::GameState;
  // The state still tells how the run ended, and it decides what follows; in any other state the
  // refill stands and nothing more happens.
  switch (CoreData::gameState()) {
    case GS::fuelEmpty: CoreData::setGameState(GS::returnToGame); break;
    case GS::pilotDown:
    case GS::criticalAltitude:
      if (GameController* controller = GameController::Instance()) controller->showSplashLevelEnd();
      break;
    default: break;
  }
}

bool LevelEndedConfiguration::AdForCrystal(int crystals, KesMediationManager::ADZones zone) {
  if (!KesMediationSDK::IsRewardedVideoAvalible(zone)) {
    // Only the button is switched off; zone, text and callback keep their earlier values, so
    // enableAdButton must be checked before they are used.
    enableAdButton = false;
    return false;
  }
  adZone = zone;
  enableAdButton = true;
  onAdRewardedVideoResultSuccess = [crystals] { crystal_onAdRewardedVideoResult(crystals); };
  adButtonText = TextPresets::Get(TextPresets::GET_FREE_CRYSTALS) + "\n" + std::to_string(crystals) + TextPresets::CRYSTALS;
  return true;
}

bool LevelEndedConfiguration::AdForCoins(int coins, KesMediationManager::ADZones zone) {
  if (!KesMediationSDK::IsRewardedVideoAvalible(zone)) {
    enableAdButton = false;
    return false;
  }
  adZone = zone;
  enableAdButton = true;
  onAdRewardedVideoResultSuccess = [coins] { coins_onAdRewardedVideoResult(coins); };
  adButtonText = TextPresets::Get(TextPresets::GET_FREE_COINS) + "\n" + std::to_string(coins) + TextPresets::COINS;
  return true;
}

bool LevelEndedConfiguration::AdForCrystalOrCoins(int crystals, KesMediationManager::ADZones zoneCrystals, int coins,
                                                  KesMediationManager::ADZones zoneCoins) {
  // The draw (1 to 99) is always within the crystal rate of 125, so crystals are tried first.
  if (AdForCrystal(crystals, zoneCrystals)) return true;
  // A failed crystal offer has switched the button off; this call switches it on again if a coin
  // video is available.
  return AdForCoins(coins, zoneCoins);
}

bool LevelEndedConfiguration::AdForRefuel() {
  if (!KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::failRefuel)) {
    enableAdButton = false;
    return false;
  }
  adZone = KesMediationManager::ADZones::failRefuel;
  enableAdButton = true;
  onAdRewardedVideoResultSuccess = [] { refuel_onAdRewardedVideoResult(); };
  adButtonText = TextPresets::Get(TextPresets::REFUEL_THE_ROVER);
  return true;
}

bool LevelEndedConfiguration::AdsForRefuelOrCoins(CoreData::GameState gameState, int coins) {
  using GS = CoreData::GameState;
  // Only a share of the energy failures (the refuel rate, in percent) is offered a refuel.
  const bool refuel = Draw() <= CoreData::REFUEL_COEF() && gameState == GS::fuelEmpty &&
                      !CoreData::CurrentLevelIsNull() && CoreData::CurrentLevel().energyRealLimit() != 0;
  // Draws run from 1 to 99, so a rate of 30 lets 30 of 99 pass, 0 none and 99 or more all. The
  // draw comes first in the condition and is used up whatever the game state. If no refuel video
  // is available, the answer is false and coins are not tried.
  if (refuel) return AdForRefuel();
  // An energy failure that missed the draw, or has a real limit of 0, gets no coin offer instead.
  if (gameState == GS::fuelEmpty) return false;
  return AdForCoins(coins, KesMediationManager::ADZones::failCoins);
}

}  // namespace DH
