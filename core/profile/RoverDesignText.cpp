#include "core/profile/RoverDesignText.h"

#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "core/profile/CryptStream.h"
#include "platform/datetime.h"
#include "core/context/GameContext.h"
#include "platform/log.h"
#include "platform/prefs_array.h"
#include "sync/SyncTypes.h"

namespace DH {

namespace {
using PT = CoreDataShop::PartType;
using Cell = std::optional<CoreData::CarConstructor::PartShortInfo>;

// The cells each multi-cell part covers, as the part content gives them.
struct RoverDesignTextCache {
  std::map<PT, std::vector<RoverDesignText::Offset>> footprints;
};
std::map<PT, std::vector<RoverDesignText::Offset>>& Footprints() { return Ctx<RoverDesignTextCache>().footprints; }

const Cell& At(const RoverDesignText::Zone& z, int r, int c) {
  return z[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

void AppendCell(std::string& s, const Cell& cell, bool forHash) {
  const int type = cell ? static_cast<int>(cell->ObjectType) : 0;
  int rot = cell ? static_cast<int>(cell->RotatePosition) : 0;  // truncated toward zero
  if (forHash && type == 0) rot = 0;
  s += std::to_string(type);
  s += ':';
  s += std::to_string(rot);
  s += forHash ? ';' : '|';
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A whole number of quarter turns, allowing the float noise that a turned grid cell carries.
bool IsQuarterTurn(float rotation) {
  if (!std::isfinite(rotation)) return false;
  for (int k = 0; k < 4; ++k)
    if (std::fabs(rotation - 90.0f * static_cast<float>(k)) <= 1.0f) return true;
  return false;
}

bool ParseRow(std::string_view text, int r, RoverDesignText::Zone& zone, std::string* error) {
  const std::vector<std::string> pieces = Engine::PrefsArray::Split(text, '|');
  const std::size_t n = pieces.size();
  const bool ok = n == RoverDesignText::Columns || (n == RoverDesignText::Columns + 1 && pieces.back().empty());
  if (!ok)
    return Fail(error, "row " + std::to_string(r) + " has " + std::to_string(n) + " cells instead of 10");
  for (int c = 0; c < RoverDesignText::Columns; ++c) {
    const std::string& piece = pieces[static_cast<std::size_t>(c)];
    const std::string where = "cell (row " + std::to_string(r) + ", column " + std::to_string(c) + ") \"" + piece + "\"";
    const auto colon = piece.find(':');
    if (colon == std::string::npos) return Fail(error, where + " has no rotation");
    const auto typeValue = Engine::Invariant::ParseInt(std::string_view(piece).substr(0, colon));
    std::string_view rest = std::string_view(piece).substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    const auto rotation = Engine::Invariant::ParseFloat(rest);
    if (!typeValue) return Fail(error, where + ": the part type is not a number");
    if (!rotation) return Fail(error, where + ": the rotation is not a number");
    PT type{};
    if (!CoreDataShop::TryPartType(*typeValue, type)) return Fail(error, where + ": unknown part type");
    if (!IsQuarterTurn(*rotation)) return Fail(error, where + ": the rotation is not 0, 90, 180 or 270");
    zone[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
        CoreData::CarConstructor::PartShortInfo(type, *rotation);
  }
  return true;
}

// Every covered cell belongs to one part and lies inside the grid.
bool CheckShapes(const RoverDesignText::Zone& zone, std::string* error) {
  std::array<std::array<bool, RoverDesignText::Columns>, RoverDesignText::Rows> claimed{};
  auto claim = [&](int r, int c, int ar, int ac) {
    const std::string who = "the part at row " + std::to_string(ar) + ", column " + std::to_string(ac);
    if (r < 0 || r >= RoverDesignText::Rows || c < 0 || c >= RoverDesignText::Columns)
      return Fail(error, who + " reaches outside the grid");
    if (!At(zone, r, c) || At(zone, r, c)->ObjectType != PT::Locked)
      return Fail(error, who + " overlaps the cell at row " + std::to_string(r) + ", column " + std::to_string(c));
    if (claimed[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
      return Fail(error, who + " overlaps another part at row " + std::to_string(r) + ", column " + std::to_string(c));
    claimed[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
    return true;
  };
  std::array<std::array<bool, RoverDesignText::Columns>, RoverDesignText::Rows> cabinDone{};
  for (int r = 0; r < RoverDesignText::Rows; ++r)
    for (int c = 0; c < RoverDesignText::Columns; ++c) {
      const Cell& cell = At(zone, r, c);
      if (!cell) continue;
      if (cell->ObjectType == PT::cabin) {
        if (cabinDone[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
        const bool pair = c + 1 < RoverDesignText::Columns && At(zone, r, c + 1) &&
                          At(zone, r, c + 1)->ObjectType == PT::cabin;
        if (!pair || r + 1 >= RoverDesignText::Rows)
          return Fail(error, "the cabin at row " + std::to_string(r) + ", column " + std::to_string(c) +
                                 " does not have its 2 x 2 shape");
        cabinDone[static_cast<std::size_t>(r)][static_cast<std::size_t>(c + 1)] = true;
        if (!claim(r + 1, c, r, c) || !claim(r + 1, c + 1, r, c)) return false;
        continue;
      }
      if (const auto* shape = RoverDesignText::Footprint(cell->ObjectType))
        for (const auto& o : *shape) {
          const auto t = RoverDesignText::Turn(o, cell->RotatePosition);
          if (!claim(r + t.y, c + t.x, r, c)) return false;
        }
    }
  return true;
}

std::optional<RoverDesignText::Zone> Finish(RoverDesignText::Zone zone, std::string* error) {
  if (!CheckShapes(zone, error)) return std::nullopt;
  return zone;
}
}  // namespace

std::string RoverDesignText::RowText(const Zone& zone, int row) {
  std::string s;
  s.reserve(64);
  for (int c = 0; c < Columns; ++c) AppendCell(s, At(zone, row, c), false);
  return s;
}

std::vector<std::string> RoverDesignText::RowList(const Zone& zone) {
  std::vector<std::string> rows;
  rows.reserve(Rows);
  for (int r = 0; r < Rows; ++r) rows.push_back(RowText(zone, r));
  return rows;
}

std::string RoverDesignText::JsonArray(const Zone& zone) { return nlohmann::json(RowList(zone)).dump(); }

std::string RoverDesignText::Joined(const Zone& zone) {
  std::string s;
  for (int r = 0; r < Rows; ++r) {
    if (r) s += '#';
    s += RowText(zone, r);
  }
  return s;
}

std::string RoverDesignText::HashText(const Zone& zone) {
  std::string s;
  s.reserve(Rows * (Columns * 6 + 1));
  for (int r = 0; r < Rows; ++r) {
    for (int c = 0; c < Columns; ++c) AppendCell(s, At(zone, r, c), true);
    s += '|';
  }
  return s;
}

std::string RoverDesignText::Hash(const Zone& zone) { return CryptUtility::Md5Sum(HashText(zone)); }

std::optional<RoverDesignText::Zone> RoverDesignText::ParseRows(const std::vector<std::string>& rows,
                                                                std::string* error) {
  if (rows.size() != static_cast<std::size_t>(Rows)) {
    Fail(error, "the design has " + std::to_string(rows.size()) + " rows instead of 5");
    return std::nullopt;
  }
  Zone zone{};
  for (int r = 0; r < Rows; ++r)
    if (!ParseRow(rows[static_cast<std::size_t>(r)], r, zone, error)) return std::nullopt;
  return Finish(zone, error);
}

std::optional<RoverDesignText::Zone> RoverDesignText::ParseJoined(std::string_view text, std::string* error) {
  return ParseRows(Engine::PrefsArray::Split(text, '#'), error);
}

std::optional<RoverDesignText::Zone> RoverDesignText::ParseJsonArray(std::string_view json, std::string* error) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    Fail(error, "the design is not a JSON array");
    return std::nullopt;
  }
  std::vector<std::string> rows;
  for (const auto& item : doc) {
    if (item.is_null()) continue;
    if (!item.is_string()) {
      Fail(error, "a design row is not a text");
      return std::nullopt;
    }
    rows.push_back(item.get<std::string>());
  }
  return ParseRows(rows, error);
}

void RoverDesignText::SetFootprint(PartType type, std::vector<Offset> offsets) {
  if (offsets.empty())
    Footprints().erase(type);
  else
    Footprints()[type] = std::move(offsets);
}

const std::vector<RoverDesignText::Offset>* RoverDesignText::Footprint(PartType type) {
  auto it = Footprints().find(type);
  return it == Footprints().end() ? nullptr : &it->second;
}

RoverDesignText::Offset RoverDesignText::Turn(Offset o, float rotation) {
  int turns = static_cast<int>(std::lround(rotation / 90.0f)) % 4;
  if (turns < 0) turns += 4;
  for (int i = 0; i < turns; ++i) o = Offset{-o.y, o.x};
  return o;
}

// ---------------------------------------------------------------------------------------------
std::vector<std::string> CoreData::CarConstructor::GetRoverZoneList() { return RoverDesignText::RowList(ConstructionZone()); }

std::string CoreData::CarConstructor::GetRoveZoneString() { return RoverDesignText::JsonArray(ConstructionZone()); }

std::string CoreData::CarConstructor::GetConstructionZoneHash(const Zone& zone) { return RoverDesignText::Hash(zone); }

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
