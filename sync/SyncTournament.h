#pragma once
// The daily tournament and the planet leaderboards on the sync server: fetches the current
// tournament and one planet's board into the core state, posts finished runs, and tells the
// waiting screens through the sync manager's events. A companion of the sync manager, which
// alone calls it; it keeps nothing between requests but the handlers of those in flight.
#include <string>

#include "sync/SyncRequests.h"

namespace DH {

class SyncTournament {
 public:
  // "tournament": "locale", and "gc_id" while the games service is started.
  void GetTrnData();
  // "tournament_result": the run's distance with the seed of the tournament held now, the rover
  // and the worn equipment, and the player's identity proof. The answer is not read.
  void SendTrnData(const std::string& GameCenterName, const std::string& GameCenterID, int mileage,
                   const std::string& rover);
  // "planet_board": "locale", "planet_id", and "gc_id" while the games service is started.
  void GetPlanetBoardData(int planetID);
  // "planet_board_result": a time ("result_t") when useTime, else a distance ("result_m").
  void SendPlanetBoardData(const std::string& GameCenterName, const std::string& GameCenterID, int planetID,
                           int mileage, bool useTime, double time, const std::string& rover);

  // The reply handlers, reachable for the tests of bad replies.
  static void wwwResponseCallbackTournamentData(const std::string& reply);
  static void wwwResponseCallbackPlanetBoardData(const std::string& reply, const WWWPost::SpecialData& specialData);

  std::size_t InFlight() const { return handlers_.InFlight(); }

 private:
  RequestHandlers handlers_;
};

}  // namespace DH
