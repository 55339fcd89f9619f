#pragma once
// Records of the sync server's replies that the core state keeps.
#include <optional>
#include <string>

#include "core/state/CoreData.h"

namespace DH {

class TournamentData {
 public:
  virtual ~TournamentData() = default;
};

class LeaderboardData {
 public:
  virtual ~LeaderboardData() = default;

  // A listed player with the rover they raced.
  class PositionWithRover {
   public:
    // A JSON array of the 5 design rows.
    std::string Rover;
    // No array for an empty text; an all-empty one when the text is no design (with an error line).
    std::optional<CoreData::CarConstructor::Zone> GetRoverParts() const;
  };
};

}  // namespace DH
