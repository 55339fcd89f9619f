// The day's tournament as the server sent it, which the core state hands out as
// CoreDataSocial::Tournament::tournamentData: a new empty record until a reply replaces it.
#include <memory>

#include "core/state/CoreData.h"
#include "platform/context.h"
#include "sync/SyncTypes.h"

namespace DH {

namespace {
struct SocialTournamentLive {
  std::shared_ptr<TournamentData> tournamentData = std::make_shared<TournamentData>();
};
}  // namespace

std::shared_ptr<TournamentData>& CoreDataSocial::Tournament::tournamentData() {
  return Ctx<SocialTournamentLive>().tournamentData;
}

}  // namespace DH
