#pragma once
// Records of the sync server's replies that the core state keeps.
#include <optional>
#include <string>

#include "core/state/CoreData.h"

namespace DH {

class TournamentData {
 public:
  virtual ~TournamentData() = default;
  // The tournament's seed; -1 in a new record.
  int Seed = -1;
  // The tournament's gravity, derived once from the seed and then cached: 5.5 to 6.4, 8.5 to 9.4
  // or 11.5 to 12.4, the same on every client for the same seed.
  float Gravity();

 private:
  std::optional<float> gravityCache_;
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
