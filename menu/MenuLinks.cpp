#include "menu/MenuLinks.h"

#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/GameCenterSDK.h"

namespace DH::MenuLinks {

int PlayerLevel() { return ExperienceManager::Level(); }

bool LevelUpCanOpen() { return false; }
void OpenLevelUp() {}

bool ShowCouponReward() { return false; }
bool ShowXmasIsOverOffer() { return false; }
bool ShowXmasEventOffer() { return false; }

bool DailyChallengeTimerRuns() { return GameModeDailyChallenges::TimerIsActive(); }

bool GameServiceReady() { return SDK::GameCenterManager::WasInit(); }

// The profile sync with the server runs only once the games service has signed a player in.
void StartForceSync() {}

// No support chat runs on the desktop.
void SupportChatApplicationQuit() {}

}  // namespace DH::MenuLinks

namespace DH::MenuLinks {
// The tiers' own unlock state belongs to the challenge pages, which keep none yet.
bool SomeChallengeTierReady() { return false; }
}  // namespace DH::MenuLinks
