#include "core/profile/RoverDesignText.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "core/profile/CryptStream.h"
#include "platform/datetime.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/prefs_array.h"

namespace DH {

namespace {
using PT = PartType;
using Cell = std::optional<CoreData::CarConstructor::PartShortInfo>;

// The cells each multi-cell part covers, as the part content gives them.
struct RoverDesignTextCache {
  std::map<PT, std::vector<RoverDesignText::Offset>> footprints;
};
std::map<PT, std::vector<RoverDesignText::Offset>>& Footprints() { return Ctx<RoverDesignTextCache>().footprints; }

const Cell& At(const RoverDesignText::Zone& z, int r, int c) {
  return z[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

// The rotation truncated toward zero, held within the int's range (a stored text may carry any
// number; one beyond the range is written as the range's end, not through an undefined cast).
int WrittenRotation(float rotation) {
  if (std::isnan(rotation)) return 0;
  const double t = std::trunc(static_cast<double>(rotation));
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

void AppendCell(std::string& s, const Cell& cell, bool forHash) {
  const int type = cell ? static_cast<int>(cell->ObjectType) : 0;
  int rot = cell ? WrittenRotation(cell->RotatePosition) : 0;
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

// The first `limit` pieces of `text` split at `sep`; what follows them is never looked at, so a
// long hostile text costs no more than the part that is read.
std::vector<std::string_view> FirstPieces(std::string_view text, char sep, std::size_t limit) {
  std::vector<std::string_view> pieces;
  pieces.reserve(limit);
  std::size_t start = 0;
  while (pieces.size() < limit) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pieces;
}

std::string Shown(std::string_view piece) {
  constexpr std::size_t kMax = 40;
  return piece.size() <= kMax ? std::string(piece) : std::string(piece.substr(0, kMax)) + "...";
}

// One row: its first ten cells, each "type:rotation" with anything after a second ":" ignored.
bool ParseRow(std::string_view text, int r, RoverDesignText::Zone& zone, std::string* error) {
  const auto pieces = FirstPieces(text, '|', RoverDesignText::Columns);
  if (pieces.size() < static_cast<std::size_t>(RoverDesignText::Columns))
    return Fail(error, "row " + std::to_string(r) + " has " + std::to_string(pieces.size()) + " cells instead of 10");
  for (int c = 0; c < RoverDesignText::Columns; ++c) {
    const std::string_view piece = pieces[static_cast<std::size_t>(c)];
    const std::string where = "cell (row " + std::to_string(r) + ", column " + std::to_string(c) + ") \"" + Shown(piece) + "\"";
    const auto colon = piece.find(':');
    if (colon == std::string_view::npos) return Fail(error, where + " has no rotation");
    const auto typeValue = Engine::Invariant::ParseInt(piece.substr(0, colon));
    std::string_view rest = piece.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    const auto rotation = Engine::Invariant::ParseFloat(rest);
    if (!typeValue) return Fail(error, where + ": the part type is not a number");
    if (!rotation) return Fail(error, where + ": the rotation is not a number");
    if (!std::isfinite(*rotation)) return Fail(error, where + ": the rotation is not a finite number");
    // The cell is kept as written, also a part kind this version does not know or a part that
    // would reach outside the grid: the grid lays what it can and leaves such a cell empty, and
    // the text keeps it for a version that knows it.
    zone[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
        CoreData::CarConstructor::PartShortInfo(static_cast<PT>(*typeValue), *rotation);
  }
  return true;
}

std::optional<RoverDesignText::Zone> ParseFirstRows(const std::vector<std::string_view>& rows, std::string* error) {
  if (rows.size() < static_cast<std::size_t>(RoverDesignText::Rows)) {
    Fail(error, "the design has " + std::to_string(rows.size()) + " rows instead of 5");
    return std::nullopt;
  }
  RoverDesignText::Zone zone{};
  for (int r = 0; r < RoverDesignText::Rows; ++r)
    if (!ParseRow(rows[static_cast<std::size_t>(r)], r, zone, error)) return std::nullopt;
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
  std::vector<std::string_view> first;
  for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(Rows); ++i) first.emplace_back(rows[i]);
  return ParseFirstRows(first, error);
}

std::optional<RoverDesignText::Zone> RoverDesignText::ParseJoined(std::string_view text, std::string* error) {
  return ParseFirstRows(FirstPieces(text, '#', Rows), error);
}

std::optional<RoverDesignText::Zone> RoverDesignText::ParseJsonArray(std::string_view json, std::string* error) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    Fail(error, "the design is not a JSON array");
    return std::nullopt;
  }
  std::vector<std::string_view> rows;
  for (const auto& item : doc) {
    if (item.is_null()) continue;
    if (!item.is_string()) {
      Fail(error, "a design row is not a text");
      return std::nullopt;
    }
    if (rows.size() < static_cast<std::size_t>(Rows)) rows.emplace_back(item.get_ref<const std::string&>());
  }
  return ParseFirstRows(rows, error);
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
  // Whole quarter turns toward zero, as the grid turns a part; fmod keeps huge values defined.
  double turns = std::fmod(std::trunc(static_cast<double>(rotation) / 90.0), 4.0);
  if (!std::isfinite(turns)) turns = 0;
  int n = static_cast<int>(turns);
  if (n < 0) n += 4;
  for (int i = 0; i < n; ++i) o = Offset{-o.y, o.x};
  return o;
}

// ---------------------------------------------------------------------------------------------
std::vector<std::string> CoreData::CarConstructor::GetRoverZoneList() { return RoverDesignText::RowList(ConstructionZone()); }

std::string CoreData::CarConstructor::GetRoveZoneString() { return RoverDesignText::JsonArray(ConstructionZone()); }

std::string CoreData::CarConstructor::GetConstructionZoneHash(const Zone& zone) { return RoverDesignText::Hash(zone); }

}  // namespace DH
