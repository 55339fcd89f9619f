/*
 * Builds two independent sections of the run report from the current game data: one from the Moon
 * mode's challenge data, one from the Christmas collection. Both read their values at the moment
 * of the call and keep nothing between calls.
 */
#include "app/ProgressReport.h"

#include "core/state/CoreData.h"
#include "progression/events/XmasCollection.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"

namespace DH::App {

nlohmann::ordered_json ChallengesReport() {
  nlohmann::ordered_json c;
  GameModeChallenges& mode = CoreData::GameModes::Moon();
  ChallengeData& data = mode.ChallengeData();
  c["attempts"] = data.Attempts();
  c["max_attempts"] = data.MaxAttempts();
  c["next_attempt_in"] = static_cast<int>(data.NextAttemptsIn());
  c["bought_today"] = ChallengeData::TodayLiveBoughtCount();
  c["challenge"] = mode.ChallengeId();
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  // One entry per level in the order of LevelsStatus; a state other than COMPLETED or UNLOCKED is
  // written as LOCKED.
  for (ChallengeStatus s : data.LevelsStatus())
    levels.push_back(s == ChallengeStatus::COMPLETED ? "COMPLETED" : s == ChallengeStatus::UNLOCKED ? "UNLOCKED" : "LOCKED");
  c["levels"] = levels;
  return c;
}

nlohmann::ordered_json XmasCollectionReport() {
  nlohmann::ordered_json x;
  x["opened"] = XmasCollection::NumberOfGifts();
  x["items"] = XmasCollection::AllGiftCount();
  // The collected count needs the page object, so 0 can also mean that there is no page; the other
  // values come from static calls.
  XmasCollection* page = XmasCollection::Instance();
  x["collected"] = page ? page->usedPartOrdEquipments() : 0;
  x["gift"] = XmasBox::gift();
  return x;
}

}  // namespace DH::App
