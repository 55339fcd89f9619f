/*
 * Puts five callbacks of the sync into the race hooks. Three of them pass their arguments straight
 * on to SyncManager; the other two read the shared tournament record at the moment of the call.
 * Nothing is copied at registration, so a record that a reply puts in later is the one the next
 * call sees.
 */
#include "sync/RaceEntries.h"

#include <optional>
#include <string>

#include "core/state/CoreData.h"
#include "gameplay/RaceHooks.h"
#include "sync/SyncManager.h"
#include "sync/SyncTypes.h"

namespace DH {

void RegisterSyncRaceEntries() {
  constexpr const char* kSyncOwner = "sync";
  RaceHooks::StartForceSync().Register(kSyncOwner, [] { SyncManager::StartForceSync(); });
  RaceHooks::SendPlanetBoardData().Register(
      kSyncOwner, [](const std::string& name, const std::string& id, int planetID, int mileage, bool useTime, double time,
                     const std::string& rover) { SyncManager::SendPlanetBoardData(name, id, planetID, mileage, useTime, time, rover); });
  RaceHooks::TournamentGravity().Register(kSyncOwner, []() -> std::optional<float> {
    // The slot can hold null, so it is tested on each call; without a record the hook answers with
    // no value, which a caller can tell from a gravity of 0.
    const std::shared_ptr<TournamentData>& tournament = CoreDataSocial::Tournament::tournamentData();
    if (!tournament) return std::nullopt;
    return tournament->Gravity();
  });
  // A record that no reply filled (or one without a seed) keeps -1, which no tournament deals.
  RaceHooks::TournamentSeed().Register(kSyncOwner, []() -> std::optional<std::int32_t> {
    const std::shared_ptr<TournamentData>& tournament = CoreDataSocial::Tournament::tournamentData();
    if (!tournament || tournament->Seed == TournamentData::kNoSeed) return std::nullopt;
    return tournament->Seed;
  });
  RaceHooks::SendTournamentData().Register(
      kSyncOwner, [](const std::string& name, const std::string& id, int mileage, const std::string& rover) {
        SyncManager::SendTournamentData(name, id, mileage, rover);
      });
}

}  // namespace DH
