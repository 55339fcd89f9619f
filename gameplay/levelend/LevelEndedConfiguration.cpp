#include "gameplay/levelend/LevelEndedConfiguration.h"

#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelParam.h"
#include "ui/text/TextPresets.h"

namespace DH {

bool LevelEndedConfiguration::AdForCrystal(int crystals, KesMediationManager::ADZones zone) {
  if (!KesMediationSDK::IsRewardedVideoAvalible(zone)) {
    enableAdButton = false;
    return false;
  }
  adZone = zone;
  enableAdButton = true;
  onAdRewardedVideoResultSuccess = [crystals] {
    CurrencyManager::AddMoney(crystals, CurrencyType::CRYSTALS, CurrencyManager::REASON_OF_CHANGE::none);
  };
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
  onAdRewardedVideoResultSuccess = [coins] {
    CurrencyManager::AddMoney(coins, CurrencyType::COINS, CurrencyManager::REASON_OF_CHANGE::none);
  };
  adButtonText = TextPresets::Get(TextPresets::GET_FREE_COINS) + "\n" + std::to_string(coins) + TextPresets::COINS;
  return true;
}

bool LevelEndedConfiguration::AdForCrystalOrCoins(int crystals, KesMediationManager::ADZones zoneCrystals, int coins,
                                                  KesMediationManager::ADZones zoneCoins) {
  // The draw (1 to 99) is always within the crystal rate of 125, so crystals are tried first.
  if (AdForCrystal(crystals, zoneCrystals)) return true;
  return AdForCoins(coins, zoneCoins);
}

bool LevelEndedConfiguration::AdForRefuel() {
  if (!KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::failRefuel)) {
    enableAdButton = false;
    return false;
  }
  adZone = KesMediationManager::ADZones::failRefuel;
  enableAdButton = true;
  adButtonText = TextPresets::Get(TextPresets::REFUEL_THE_ROVER);
  return true;
}

bool LevelEndedConfiguration::AdsForRefuelOrCoins(CoreData::GameState gameState, int coins) {
  using GS = CoreData::GameState;
  // Without a video network neither offer can be made; the refuel draw only matters with one.
  if (gameState == GS::fuelEmpty) {
    if (CoreData::CurrentLevel().energyRealLimit() != 0 &&
        KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::failRefuel))
      return AdForRefuel();
    return false;
  }
  return AdForCoins(coins, KesMediationManager::ADZones::failCoins);
}

}  // namespace DH
