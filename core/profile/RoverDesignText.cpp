#include <nlohmann/json.hpp>

#include "core/state/CoreData.h"

namespace DH {

namespace {
std::string RowText(const CoreData::CarConstructor::Zone& zone, int row) {
  std::string s;
  for (int c = 0; c < CoreData::CarConstructor::CoustructionZoneWidth; ++c) {
    const auto& cell = zone[static_cast<size_t>(row)][static_cast<size_t>(c)];
    int type = cell ? static_cast<int>(cell->ObjectType) : 0;
    int rot = cell ? static_cast<int>(cell->RotatePosition) : 0;
    s += std::to_string(type) + ":" + std::to_string(rot) + "|";
  }
  return s;
}
}  // namespace

std::vector<std::string> CoreData::CarConstructor::GetRoverZoneList() {
  std::vector<std::string> rows;
  for (int r = 0; r < CoustructionZoneHeight; ++r) rows.push_back(RowText(ConstructionZone, r));
  return rows;
}

std::string CoreData::CarConstructor::GetRoveZoneString() { return nlohmann::json(GetRoverZoneList()).dump(); }

std::string CoreData::CarConstructor::GetConstructionZoneHash(const Zone& zone) {
  // Empty cells count alike whatever rotation they carry.
  std::string s;
  for (int r = 0; r < CoustructionZoneHeight; ++r)
    for (int c = 0; c < CoustructionZoneWidth; ++c) {
      const auto& cell = zone[static_cast<size_t>(r)][static_cast<size_t>(c)];
      int type = cell ? static_cast<int>(cell->ObjectType) : 0;
      int rot = (cell && type != 0) ? static_cast<int>(cell->RotatePosition) : 0;
      s += std::to_string(type) + ":" + std::to_string(rot) + ";";
    }
  return s;
}

}  // namespace DH
