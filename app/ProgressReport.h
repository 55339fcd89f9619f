#pragma once
// Parts of the run report: the challenges (attempts, refill, the level states and the level being
// played) and the Christmas collection (boxes opened, items owned, the gift waiting).
#include <nlohmann/json.hpp>

namespace DH::App {

nlohmann::ordered_json ChallengesReport();
nlohmann::ordered_json XmasCollectionReport();

}  // namespace DH::App
