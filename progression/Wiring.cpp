#include "progression/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "core/time/AlarmListner.h"
#include "progression/modes/ChallengeData.h"
#include "progression/profile/ProgressionProfileAreas.h"

namespace DH {

void WireProgression() {
  // The moon challenge, the tournament lives and the trophies are the progression's profile areas.
  ProfileAreas::Register(ProfileAreaPlace::MoonMission, "progression", std::make_shared<MoonMissionArea>());
  ProfileAreas::Register(ProfileAreaPlace::Tournament, "progression", std::make_shared<TournamentArea>());
  ProfileAreas::Register(ProfileAreaPlace::Trophies, "progression", std::make_shared<TrophiesArea>());
  // A new day gives the challenge attempts' purchases back.
  AlarmListner::RegisterNewDayStep("ChallengeData.TodayLiveBoughtCount", "progression",
                                   [] { ChallengeData::setTodayLiveBoughtCount(0); });
}

}  // namespace DH
