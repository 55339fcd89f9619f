#include <nlohmann/json.hpp>

#include "core/profile/RoverDesignText.h"
#include "platform/log.h"
#include "sync/SyncTypes.h"

namespace DH {

// The winner's rover as the server sends it: the JSON array of the design's rows.
std::optional<CoreData::CarConstructor::Zone> LeaderboardData::PositionWithRover::GetRoverParts() const {
  if (Rover.empty()) return std::nullopt;
  CoreData::CarConstructor::Zone empty{};
  const auto doc = nlohmann::json::parse(Rover, nullptr, false);
  if (doc.is_discarded()) {
    Engine::Log::Error("LeaderboardData.GetRoverParts : the rover is not JSON: " + Rover.substr(0, 80));
    return empty;
  }
  if (doc.is_null() || (doc.is_array() && doc.empty())) return empty;
  std::string why;
  auto zone = RoverDesignText::ParseJsonArray(Rover, &why);
  if (!zone) {
    Engine::Log::Error("LeaderboardData.GetRoverParts : " + why);
    return empty;
  }
  return zone;
}

}  // namespace DH
