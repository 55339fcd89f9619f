/*
 * Connects progression to the catalogue, the dialog registry, the profile, the new-day alarm and
 * the core state by registering callbacks, factories and profile areas with them. WireProgression
 * is the single entry: it also calls the registrations for configuration, boot and race. Calls
 * then come back through the registered functions, which look up trophies, events and mode data at
 * that moment, so tables filled or replaced later are still seen. The profile areas are the
 * exception, as their objects are created right here.
 */
#include "progression/Wiring.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/profile/ProfileAreas.h"
#include "core/state/CoreData.h"
#include "core/state/CoreDataLinks.h"
#include "core/time/AlarmListner.h"
#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/ProgressionBoot.h"
#include "progression/ProgressionConfiguration.h"
#include "progression/RaceEntries.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/profile/ProgressionProfileAreas.h"
#include "progression/trophies/TrophyData.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

void WireProgression() {
  // The catalogue credits an equipment purchase's experience and reaches the trophies through these.
  CatalogueHooks::RegisterExperience("progression", [](int experience, const std::string& reason) {
    ExperienceManager::AddExperience(ExperienceItem(experience), reason);
  });
  CatalogueHooks::Trophies trophies;
  trophies.Provide = [](int trophyID) {
    // An unknown ID or an empty table entry is passed over silently. Otherwise the trophy is
    // granted by completing its tasks, not by setting a mark on the trophy.
    auto it = CoreDataShop::AllTrophies().find(trophyID);
    if (it != CoreDataShop::AllTrophies().end() && it->second) it->second->MakeAllTaskComplate();
  };
  // Walks the trophies and returns the first whose task list holds the task, so when two trophies
  // share a task the earlier one in the table's order wins. A task found in none gives null, which
  // the caller has to expect.
  trophies.ByTask = [](int taskID) -> std::shared_ptr<TrophyData> {
    const auto task = static_cast<CoreDataShop::TrophyTask>(taskID);
    for (const auto& [id, trophy] : CoreDataShop::AllTrophies())
      if (trophy && std::find(trophy->TaskList.begin(), trophy->TaskList.end(), task) != trophy->TaskList.end())
        return trophy;
    return nullptr;
  };
  // Both functions have to be set before this line, because the struct is moved away here and must
  // not be used afterwards.
  CatalogueHooks::RegisterTrophies("progression", std::move(trophies));
  RegisterProgressionConfiguration();
  RegisterProgressionBoot();
  // The event, trophy and level-up dialogs are progression's: the scene's registry enters them
  // through these.
  using R = const SplashController&;
  // Each getter reads from the registry it is given, so the same registration serves whichever
  // scene's registry is passed in. It returns a plain pointer; ownership stays with the registry's
  // member.
  SplashController::RegisterDialog(SplashNames::SplashSpecialEventInfo, "progression",
                                   [](R r) -> SplashBase* { return r.splashSpecialEventInfo.get(); });
  SplashController::RegisterDialog(SplashNames::SplashGameEventInfo, "progression",
                                   [](R r) -> SplashBase* { return r.splashGameEventInfo.get(); });
  SplashController::RegisterDialog(SplashNames::SplashTrophies, "progression",
                                   [](R r) -> SplashBase* { return r.splashTrophies.get(); });
  SplashController::RegisterDialog(SplashNames::TophyTskNotification, "progression",
                                   [](R r) -> SplashBase* { return r.trophyTskNotification.get(); });
  SplashController::RegisterDialog(SplashNames::SplashTrophiesComplete, "progression",
                                   [](R r) -> SplashBase* { return r.splashTrophiesComplete.get(); });
  SplashController::RegisterDialog(SplashNames::SplashLevelUp, "progression",
                                   [](R r) -> SplashBase* { return r.splashLevelUp.get(); });
  // Registers only hooks, like the calls above, so no race or rover has to exist yet.
  RegisterProgressionRaceEntries();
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
  // Each factory makes a new object when it is called, so a mode does not exist merely because it
  // was registered here.
  CoreDataLinks::RegisterGameMode(Id::Moon, "progression", [] { return std::make_shared<GameModeChallenges>(); });
  CoreDataLinks::RegisterGameMode(Id::Tournament, "progression", [] { return std::make_shared<GameModeTournament>(); });
  CoreDataLinks::RegisterGameMode(Id::Dailychallenge, "progression",
                                  [] { return std::make_shared<GameModeDailyChallenges>(); });
  CoreDataLinks::AdvertisingRewardDoubled().Set("progression", [] {
    // The pointer is copied, so the event stays alive through the checks even if the active event
    // is replaced meanwhile. Rewards double only for a typed advertising event while the active
    // flag is set; a discount on the same target does not count.
    auto ev = GameEventsData::ActiveGameEvent();
    return GameEventsData::SomeGameEventIsActive() && ev && ev->CurrentEventTarget() == GameEvent::EventTarget::Ad &&
           ev->CurrentEventType() == GameEvent::EventType::DoubleCount;
  });
  CoreDataLinks::SeasonalEvents().Set("progression", [] {
    // The list is built anew on each call, in the catalogue's order and without its empty entries.
    std::vector<SeasonalEventLink> events;
    for (const auto& item : CoreDataShop::SpecialEvents()) {
      if (!item) continue;
      // The callbacks capture the item pointer by value, because the loop variable is gone by the
      // time they are called. They act on the catalogue's own item, so what they change there is
      // seen by its other users. The two that take wasActive pass it on unchanged.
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
