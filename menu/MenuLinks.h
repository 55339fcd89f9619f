#pragma once
// What the menu asks of screens and services that live elsewhere in the game, gathered in one
// place: the player level the planets unlock by, the pending dialogs of the progression and the
// shop, the games service and the forced sync. Where the owner does not offer a call yet, the
// answer here is the neutral one (nothing pending, nothing started), so the menu works alone
// and the real call goes in here, once.
namespace DH::MenuLinks {

// The player level (the experience levels' own count, 1 for a new player).
int PlayerLevel();

// The level-up dialog waits to be shown (and opens it).
bool LevelUpCanOpen();
void OpenLevelUp();

// The shop's pending menu offers, each answering whether it opened its dialog.
bool ShowCouponReward();
bool ShowXmasIsOverOffer();
bool ShowXmasEventOffer();

// Today's daily challenge is spent (its timer runs).
bool DailyChallengeTimerRuns();

// The games service has started (signed in).
bool GameServiceReady();

// A sync with the server, asked for by the player.
void StartForceSync();

// The statistics dialog, opened with the player's records.
void OpenStatistics();

// The support chat hears that the application quits.
void SupportChatApplicationQuit();

}  // namespace DH::MenuLinks

namespace DH::MenuLinks {
// Some challenge tier is open to the player level and not yet unlocked.
bool SomeChallengeTierReady();
}  // namespace DH::MenuLinks
