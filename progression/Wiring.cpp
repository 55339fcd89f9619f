#include "progression/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "core/state/CoreData.h"
#include "core/state/CoreDataLinks.h"
#include "core/time/AlarmListner.h"
#include "economy/CoreDataShop.h"
#include "progression/events/GameEventsData.h"
#include "progression/events/SpecialEventItem.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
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
  // The challenge, tournament and daily-challenge mode objects, the advertising's double-count
  // event and the catalogue's seasonal events, for the core state.
  using Id = CoreData::GameModeId;
  CoreDataLinks::RegisterGameMode(Id::Moon, "progression", [] { return std::make_shared<GameModeChallenges>(); });
  CoreDataLinks::RegisterGameMode(Id::Tournament, "progression", [] { return std::make_shared<GameModeTournament>(); });
  CoreDataLinks::RegisterGameMode(Id::Dailychallenge, "progression",
                                  [] { return std::make_shared<GameModeDailyChallenges>(); });
  CoreDataLinks::AdvertisingRewardDoubled().Set("progression", [] {
    auto ev = GameEventsData::ActiveGameEvent();
    return GameEventsData::SomeGameEventIsActive() && ev && ev->CurrentEventTarget() == GameEvent::EventTarget::Ad &&
           ev->CurrentEventType() == GameEvent::EventType::DoubleCount;
  });
  CoreDataLinks::SeasonalEvents().Set("progression", [] {
    std::vector<SeasonalEventLink> events;
    for (const auto& item : CoreDataShop::SpecialEvents()) {
      if (!item) continue;
      events.push_back(SeasonalEventLink{item->EventName, item->StartTime, item->EndTime,
                                         [item] { item->EventHasAlreadyPassed(); },
                                         [item] { item->EventIsNotEvenStarted(); },
                                         [item](bool wasActive) { item->EventJustEnded(wasActive); },
                                         [item](bool wasActive) { item->EventIsActive(wasActive); }});
    }
    return events;
  });
}

}  // namespace DH
