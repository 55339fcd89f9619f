#pragma once
// Parts of the run report: the challenges (attempts, refill, the level states and the level being
// played) and the Christmas collection (boxes opened, items owned, the gift waiting).
#include <nlohmann/json.hpp>

namespace DH::App {

nlohmann::ordered_json ChallengesReport();
nlohmann::ordered_json XmasCollectionReport();
// The day's tournament as held, the launcher page while it is shown, the stored best, and the
// generated track of the race scene when one is laid.
nlohmann::ordered_json TournamentReport();

}  // namespace DH::App
