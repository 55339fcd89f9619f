#include "menu/MenuLinks.h"

#include "economy/offers/OfferWindows.h"
#include "gameplay/levelend/SplashStatistics.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/GameCenterSDK.h"
#include "services/HelpshiftSDK.h"
#include "sync/SyncManager.h"
#include "sync/coupons/SplashCouponReward.h"
#include "ui/dialogs/SplashController.h"

namespace DH::MenuLinks {

int PlayerLevel() { return ExperienceManager::Level(); }

// The level-up dialog shows the levels above the one it showed last; a scene without the dialog
// has nothing to open.
bool LevelUpCanOpen() {
  SplashController* registry = SplashController::Instance();
  return registry && registry->splashLevelUp && SplashLevelUp::CanOpenSplash();
}
void OpenLevelUp() {
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashController::SplashNames::SplashLevelUp);
}

bool ShowCouponReward() { return SplashCouponReward::ShowOffer(); }
bool ShowXmasIsOverOffer() { return XmasIsOverOffer::ShowXmasIsOverOffer(); }
bool ShowXmasEventOffer() { return XmasEventOffer::ShowXmasEventOffer(); }

bool DailyChallengeTimerRuns() { return GameModeDailyChallenges::TimerIsActive(); }

bool GameServiceReady() { return SDK::GameCenterManager::WasInit(); }

// The sync manager reads its switch again and checks with the server (once the games service has
// signed a player in).
void StartForceSync() { SyncManager::StartForceSync(); }

// The support chat hears of the quit only once some owner has started it.
void SupportChatApplicationQuit() { SDK::HelpshiftSDK::ApplicationQuit(); }

}  // namespace DH::MenuLinks

namespace DH::MenuLinks {
// A tier the player level has reached that is still locked (its levels open on the tier page).
// The table's last entry stands for every tier beyond it and is left out, as is any tier the
// shipped days do not fill.
bool SomeChallengeTierReady() {
  GameModeChallenges* moon = GameModeChallenges::Self();
  if (!moon) return false;
  ChallengeData& data = moon->ChallengeData();
  const int level = ExperienceManager::Level();
  for (int t = 1; t < GameModeChallenges::LevelToUnlockTierCount() && t <= data.CountOfTiers(); ++t)
    if (level >= GameModeChallenges::GetLevelToUnlockTier(t) && data.GetTierStatus(t) == ChallengeData::ChallengeStatus::LOCKED)
      return true;
  return false;
}
}  // namespace DH::MenuLinks

namespace DH::MenuLinks {
void OpenStatistics() { SplashStatistics::OpenAndSetContent(); }
}  // namespace DH::MenuLinks
