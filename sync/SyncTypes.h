#pragma once
// Records of the sync server's replies that the core state keeps.
#include <string>

namespace DH {

class TournamentData {
 public:
  virtual ~TournamentData() = default;
};

class LeaderboardData {
 public:
  virtual ~LeaderboardData() = default;
};

}  // namespace DH
