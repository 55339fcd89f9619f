#pragma once
// Records of the sync server's replies that the core state keeps: one planet leaderboard, and the
// daily tournament, which is a leaderboard with its clock, its seed and yesterday's winner.
//
// Every field is also the key of the same name in the server's JSON reply. A reply is read with
// null values ignored: an absent or null key keeps the default below, and a value of the wrong
// type makes the whole reply unreadable (`Read` throws), so nothing of it is stored.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"

namespace DH {

// A reply that does not read as its record: the text is not JSON, or a value has the wrong type.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LeaderboardData {
 public:
  virtual ~LeaderboardData() = default;

  // One listed entry.
  class NameResult {
   public:
    virtual ~NameResult() = default;
    std::string Name;
    // A tournament result, whole metres.
    int Result = 0;
    // A planet result as a time in seconds; below 0: the entry has no time.
    double ResultTime = -1;
    // A planet result as a distance in metres, shown when there is no time.
    int ResultMileage = -1;
  };
  // The player's own entry, with the place (1 for the first).
  class PositionExt : public NameResult {
   public:
    int Position = 0;
  };
  // A winner with the rover and the equipment they raced.
  class PositionWithRover : public NameResult {
   public:
    std::string GC_ID;
    // A JSON array of the 5 design rows.
    std::string Rover;
    // A JSON object from pack type names to worn equipment ids; none when the reply has none.
    std::optional<std::string> Skin;
    // No array for an empty text; an all-empty one when the text is no design (with an error line).
    std::optional<CoreData::CarConstructor::Zone> GetRoverParts() const;
    // The worn equipment; empty (with an error line when the text does not read) otherwise.
    std::map<CoreDataShop::EquipmentPackType, int> GetSkin() const;
  };

  std::shared_ptr<PositionExt> Position_My;
  // The neighbours one place after and one place before the player's.
  std::shared_ptr<NameResult> Position_Up;
  std::shared_ptr<NameResult> Position_Down;
  // Best first.
  std::vector<NameResult> Leaders;
  std::shared_ptr<PositionWithRover> Winner;

  // A reply text as a board: nothing for "null"; throws RecordReadError when it does not read.
  static std::shared_ptr<LeaderboardData> Read(const std::string& reply);

 protected:
  void readFields(const nlohmann::json& object);
};

class TournamentData : public LeaderboardData {
 public:
  // The server's clock when it answered and the end of the tournament on it, in seconds; only
  // their difference is used.
  std::int64_t CurrentTime = 0;
  std::int64_t EndTournamentTime = 0;
  // The tournament's seed; -1 in a new record (and in a reply without one), which no tournament
  // deals. Sent back with each result.
  static constexpr int kNoSeed = -1;
  int Seed = kNoSeed;
  std::shared_ptr<PositionWithRover> YesterdayWinner;

  // The tournament's gravity, derived once from the seed and then cached: 5.5 to 6.4, 8.5 to 9.4
  // or 11.5 to 12.4, the same on every client for the same seed.
  float Gravity();
  // The localized name of the gravity's band; "ERROR" for a gravity outside the three bands.
  std::string GravityForce();

  // As LeaderboardData::Read, for a tournament reply.
  static std::shared_ptr<TournamentData> Read(const std::string& reply);

 private:
  std::optional<float> gravityCache_;
};

}  // namespace DH
