/*
 * Fills the hooks through which the rover, the run and the race ask about experience, dialogs,
 * challenge figures and events. One function registers the entries for each of the three, and
 * RegisterProgressionRaceEntries calls them in turn. The hooks hold functions rather than values,
 * so an answer follows the game mode, the active event and the challenge data at the moment of the
 * question.
 */
#include "progression/RaceEntries.h"

#include <memory>
#include <string>

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "gameplay/RaceHooks.h"
#include "platform/datetime.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/ActivityManagers.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/RaceLink.h"

namespace DH {

namespace {
constexpr const char* kProgressionOwner = "progression";

// The rover's experience for a part: the reason is the member name of the gain, a blank and the
// kind's name.
void GrantPartExperience(int amount, RoverHooks::PartGain why, PartType type) {
  // A gain other than an upgrade is booked as an added part.
  const ExperienceManager::REASON_OF_CHANGE reason = why == RoverHooks::PartGain::upgrade
                                                         ? ExperienceManager::REASON_OF_CHANGE::upgrade
                                                         : ExperienceManager::REASON_OF_CHANGE::add_part;
  ExperienceManager::AddExperience(ExperienceItem(amount),
                                   std::string(ExperienceManager::ReasonName(reason)) + " " + CoreDataShop::PartTypeName(type));
}

void RegisterRoverEntries() {
  RoverHooks::PartExperience().Register(kProgressionOwner, &GrantPartExperience);
  // The tournament's track has no end: its distance is not capped at the level's length.
  RoverHooks::MileageRunsPastFinish().Register(kProgressionOwner, [] {
    // The comparison is by address: the current mode has to be the tournament object itself, not
    // just one of its type.
    return CoreData::gameMode() == &CoreData::GameModes::Tournament();
  });
}

void RegisterRunEntries() {
  // The challenge modes (moon challenges, the daily challenge, the developer mode) keep their runs
  // out of the planet records.
  LevelParam::RegisterKeepsOutOfRecords(kProgressionOwner, [] {
    // The cast also matches classes derived from GameModeChallenges, so a new mode derived from it
    // stays out of the records too. With no current mode it yields null, and the run is not kept
    // out.
    return dynamic_cast<GameModeChallenges*>(CoreData::gameMode()) != nullptr;
  });
}

void RegisterRaceEntries() {
  RaceHooks::AddExperience().Register(kProgressionOwner, [](int amount, const std::string& reason) {
    ExperienceManager::AddExperience(ExperienceItem(amount), reason);
  });
  RaceHooks::LevelUpSplash().Register(kProgressionOwner, []() -> SplashBase* {
    // Without a registry or without its dialog the answer is null, so the caller has to test it.
    // The pointer does not own the dialog.
    SplashController* registry = SplashController::Instance();
    return registry ? registry->splashLevelUp.get() : nullptr;
  });
  RaceHooks::LevelUpCanOpenSplash().Register(kProgressionOwner, [] { return SplashLevelUp::CanOpenSplash(); });
  RaceHooks::TrophyNotificationCanOpen().Register(kProgressionOwner, [] { return TrophyActivityManager::CanOpenNotification(); });
  RaceHooks::OpenTrophyNotification().Register(kProgressionOwner, [](const std::function<void()>& onClose) {
    TrophyActivityManager::OpenNotification(onClose);
  });
  RaceHooks::SpecialEventOutOfDates().Register(kProgressionOwner, [](const SpecialEventItem& event, std::int64_t now) {
    // Both ends belong to the event: with a start of 100 and an end of 200, the times 99 and 201
    // are out of dates, while 100 and 200 are not.
    return now < event.StartTime || now > event.EndTime;
  });
  RaceHooks::ChallengeStatistics().Register(kProgressionOwner, [] {
    ChallengeData& moon = CoreData::GameModes::Moon().ChallengeData();
    RaceHooks::ChallengeFigures figures;
    figures.completed = moon.CompletedCount();
    figures.fails = moon.FailsOnDaily();
    // With no completed challenge there is no hardest one to name, so the field keeps its default.
    if (figures.completed > 0) figures.hardest = ChallengeData::HardestDailyIndex();
    return figures;
  });
  RaceHooks::DefaultAttemptsCoins().Register(kProgressionOwner, [] {
    // The price of a whole purchase, not of one attempt: at 50 coins an attempt and 3 attempts a
    // purchase it would be 150.
    return ChallengeData::DailyLivePrice() * ChallengeData::LIFE_BUY_COUNT();
  });
  RaceHooks::UpgradeDiscount25().Register(kProgressionOwner, [] {
    const auto& event = GameEventsData::ActiveGameEvent();
    // The flag and the pointer are tested before the event is read, since the pointer can be
    // empty. The discount then needs both the upgrade target and the 25 type; an event that
    // matches in one alone gives none.
    return GameEventsData::SomeGameEventIsActive() && event &&
           event->CurrentEventTarget() == GameEvent::EventTarget::Upgrade &&
           event->CurrentEventType() == GameEvent::EventType::Discount25;
  });
}
}  // namespace

void RegisterProgressionRaceEntries() {
  RegisterRoverEntries();
  RegisterRunEntries();
  RegisterRaceEntries();
}

}  // namespace DH
