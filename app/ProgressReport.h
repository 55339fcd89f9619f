#pragma once
// Parts of the run report: the challenges (attempts, refill, the level states and the level being
// played) and the Christmas collection (boxes opened, items owned, the gift waiting).
#include <span>

#include <nlohmann/json.hpp>

#include "menu/PlanetsLeaderboard.h"

namespace DH::App {

nlohmann::ordered_json ChallengesReport();
nlohmann::ordered_json XmasCollectionReport();
// The day's tournament as held, the launcher page while it is shown, the stored best, and the
// generated track of the race scene when one is laid.
nlohmann::ordered_json TournamentReport();
// The lines a leaderboard list shows, top down: place, name, result, whether it is the player's
// own (drawn in green) and its height on the list.
nlohmann::ordered_json LeaderboardLinesReport(std::span<const DH2::PlanetsLeaderboard::Line> lines);

}  // namespace DH::App
