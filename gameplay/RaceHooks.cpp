/*
 * Defines the accessors of the race's hooks, through which the race can call other parts of the
 * game without including them. All come from one macro, so they differ only in name and signature.
 */
#include "gameplay/RaceHooks.h"

namespace DH {

// The static is built on the first call, so a hook can be used during start-up whatever the order
// of the source files. LevelUpSplash, for example, gets the name "RaceHooks.LevelUpSplash".
#define DH_RACE_HOOK(name, signature)               \
  Hook<signature>& RaceHooks::name() {              \
    static Hook<signature> hook("RaceHooks." #name); \
    return hook;                                    \
  }

// Commas inside a signature's parentheses don't split the macro's arguments; one in a bare
// template list, outside parentheses, would.
DH_RACE_HOOK(AddExperience, void(int, const std::string&))
DH_RACE_HOOK(LevelUpSplash, SplashBase*())
DH_RACE_HOOK(LevelUpCanOpenSplash, bool())
DH_RACE_HOOK(TrophyNotificationCanOpen, bool())
DH_RACE_HOOK(OpenTrophyNotification, void(const std::function<void()>&))
DH_RACE_HOOK(SpecialEventOutOfDates, bool(const SpecialEventItem&, std::int64_t))
DH_RACE_HOOK(ChallengeStatistics, RaceHooks::ChallengeFigures())
DH_RACE_HOOK(DefaultAttemptsCoins, int())
DH_RACE_HOOK(UpgradeDiscount25, bool())
DH_RACE_HOOK(StartForceSync, void())
DH_RACE_HOOK(SendPlanetBoardData,
             void(const std::string&, const std::string&, int, int, bool, double, const std::string&))
DH_RACE_HOOK(TournamentGravity, std::optional<float>())
DH_RACE_HOOK(TournamentSeed, std::optional<std::int32_t>())
DH_RACE_HOOK(SendTournamentData, void(const std::string&, const std::string&, int, const std::string&))

#undef DH_RACE_HOOK

}  // namespace DH
