/*
 * Turns a stored rover design into one the grid can take, and lists each repair it notes. Sanitize
 * works in passes over the same zone whose order matters: kinds and rotations first, then the
 * cabin, then the parts, then the covered cells. The cabin and part passes share one occupancy
 * grid, so a part can claim only cells that neither the cabin nor an earlier part holds. Shapes
 * and allowed counts come in as lookups, which keeps the rules free of the part registry.
 */
#include "vehicle/model/RoverDesignCheck.h"

#include <cmath>
#include <map>

#include "vehicle/parts/PartManager.h"

namespace DH {

using PT = CoreDataShop::PartType;
using Info = CoreData::CarConstructor::PartShortInfo;

// The lookup keeps a pointer to the registry and hands out pointers into its templates, so the
// registry must outlive it.
RoverDesignCheck::ShapeLookup RoverDesignCheck::ShapesOf(const PartManager& partManager) {
  const PartManager* pm = &partManager;
  return [pm](PT type) -> const std::vector<Part::PartMatrixCell>* {
    const Part* templ = pm->GetPartPref(type);
    return templ ? &templ->PartMatrix : nullptr;
  };
}

float RoverDesignCheck::NormalizeRotation(float rotation) {
  if (!std::isfinite(rotation)) return 0;
  // Truncation goes toward zero, so 89 and -45 both give 0. 450 is 5 turns, which leaves 1 and
  // gives 90; -90 is -1 turn, which the correction below lifts to 3 and gives 270.
  double turns = std::trunc(static_cast<double>(rotation) / 90.0);
  double n = std::fmod(turns, 4.0);
  if (n < 0) n += 4;
  return static_cast<float>(n * 90.0);
}

bool RoverDesignCheck::IsPlaceableType(int value, const ShapeLookup& shapes) {
  PT type;
  if (!CoreDataShop::TryPartType(value, type)) return false;
  if (type == PT::None || type == PT::Locked) return false;
  // The cabin is accepted before the shape lookup, so it needs no template.
  if (type == PT::cabin) return true;
  return shapes && shapes(type) != nullptr;
}

std::vector<std::pair<int, int>> RoverDesignCheck::Footprint(PT type, float rotation, const ShapeLookup& shapes) {
  std::vector<std::pair<int, int>> cells{{0, 0}};
  const auto* matrix = shapes ? shapes(type) : nullptr;
  if (!matrix) return cells;
  for (const auto& m : *matrix) {
    auto turned = m.GetCellByRotation(rotation);
    // The anchor is already first in the list. A second entry for it would make Sanitize treat the
    // anchor as a cell covered by its own part.
    if (turned.Xoffset == 0 && turned.Yoffset == 0) continue;
    // Offsets are stored row first, so Y comes before X.
    cells.emplace_back(turned.Yoffset, turned.Xoffset);
  }
  return cells;
}

bool RoverDesignCheck::FootprintFits(const Occupancy& taken, int row, int column, PT type, float rotation,
                                     const ShapeLookup& shapes) {
  for (auto [di, dj] : Footprint(type, rotation, shapes)) {
    int i = row + di, j = column + dj;
    // The range test has to come before the lookup: a negative index cast to size_t would become
    // huge and read outside the array.
    if (i < 0 || i >= Rows || j < 0 || j >= Columns) return false;
    if (taken[static_cast<size_t>(i)][static_cast<size_t>(j)]) return false;
  }
  return true;
}

std::vector<RoverDesignCheck::Issue> RoverDesignCheck::Sanitize(Zone& zone, const ShapeLookup& shapes,
                                                                const CountLookup& counts) {
  std::vector<Issue> issues;
  auto at = [&](int i, int j) -> std::optional<Info>& { return zone[static_cast<size_t>(i)][static_cast<size_t>(j)]; };
  auto note = [&](int i, int j, std::string what) { issues.push_back({i, j, std::move(what)}); };

  // Kinds and rotations.
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Columns; ++j) {
      auto& cell = at(i, j);
      if (!cell) cell = Info(PT::None, 0);
      int value = static_cast<int>(cell->ObjectType);
      float rot = NormalizeRotation(cell->RotatePosition);
      // A NaN rotation differs from everything, so it is noted and replaced by 0 here as well.
      if (rot != cell->RotatePosition) {
        note(i, j, "rotation " + std::to_string(cell->RotatePosition) + " is not a quarter turn");
        cell->RotatePosition = rot;
      }
      if (value != 0 && value != -1 && !IsPlaceableType(value, shapes)) {
        note(i, j, "unknown part type " + std::to_string(value));
        *cell = Info(PT::None, 0);
      }
    }

  // One cabin: the first lower-left cabin cell with its right-hand partner, inside the grid.
  int ci = -1, cj = -1;
  // Both loops stop one short of the edge, so the 2 x 2 block starting at (ci, cj) is always
  // inside the grid. The inner break leaves only the column loop; the test on ci ends the row
  // loop.
  for (int i = 0; i + 1 < Rows && ci < 0; ++i)
    for (int j = 0; j + 1 < Columns; ++j)
      if (at(i, j)->ObjectType == PT::cabin && at(i, j + 1)->ObjectType == PT::cabin) {
        ci = i;
        cj = j;
        break;
      }
  if (ci < 0) {
    note(2, 4, "no cabin; it goes to its default place");
    ci = 2;
    cj = 4;
  }
  // Cabin cells are taken before any part is looked at, so a part that overlaps the cabin loses,
  // even when its anchor comes earlier in the grid.
  Occupancy taken{};
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Columns; ++j) {
      bool inCabin = (i == ci || i == ci + 1) && (j == cj || j == cj + 1);
      auto& cell = at(i, j);
      if (inCabin) {
        taken[static_cast<size_t>(i)][static_cast<size_t>(j)] = true;
        PT want = i == ci ? PT::cabin : PT::Locked;
        if (cell->ObjectType != want) {
          if (cell->ObjectType != PT::None) note(i, j, "cell belongs to the cabin");
          *cell = Info(want, 0);
        } else if (want == PT::cabin && cell->RotatePosition != 0) {
          note(i, j, "the cabin does not turn");
          cell->RotatePosition = 0;
        }
      } else if (cell->ObjectType == PT::cabin) {
        note(i, j, "a second cabin");
        *cell = Info(PT::None, 0);
      }
    }

  // Parts, first come first served; covered cells remember their anchor's rotation.
  std::map<PT, int> used;
  std::array<std::array<std::optional<float>, Columns>, Rows> coveredBy{};
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Columns; ++j) {
      auto& cell = at(i, j);
      PT t = cell->ObjectType;
      // Locked cells claim nothing here, so a stray one does not block a part whose shape reaches
      // over it.
      if (t == PT::None || t == PT::Locked || t == PT::cabin) continue;
      if (taken[static_cast<size_t>(i)][static_cast<size_t>(j)] ||
          !FootprintFits(taken, i, j, t, cell->RotatePosition, shapes)) {
        note(i, j, CoreDataShop::PartTypeName(t) + " does not fit here");
        *cell = Info(PT::None, 0);
        continue;
      }
      // Counted after the fit test, so a part dropped for lack of room does not use up the
      // allowance. With 2 allowed, the third fitting part finds used at 2 and is dropped.
      if (counts && used[t] >= counts(t)) {
        note(i, j, "more " + CoreDataShop::PartTypeName(t) + " than owned");
        *cell = Info(PT::None, 0);
        continue;
      }
      ++used[t];
      auto fp = Footprint(t, cell->RotatePosition, shapes);
      for (size_t k = 0; k < fp.size(); ++k) {
        size_t ri = static_cast<size_t>(i + fp[k].first), rj = static_cast<size_t>(j + fp[k].second);
        taken[ri][rj] = true;
        // Index 0 is the anchor, which keeps its own kind; only the further cells are to become
        // Locked.
        if (k > 0) coveredBy[ri][rj] = cell->RotatePosition;
      }
    }
  // Covered cells are marked only after every part is placed, because a shape may reach back to a
  // cell the part loop has already passed.
  for (int i = 0; i < Rows; ++i)
    for (int j = 0; j < Columns; ++j) {
      auto& cell = at(i, j);
      const auto& cover = coveredBy[static_cast<size_t>(i)][static_cast<size_t>(j)];
      bool inCabin = (i == ci || i == ci + 1) && (j == cj || j == cj + 1);
      if (cover) {
        if (cell->ObjectType != PT::Locked) {
          note(i, j, cell->ObjectType == PT::None ? "covered cell marked" : "cell is covered by a part");
          *cell = Info(PT::Locked, *cover);
        }
      } else if (cell->ObjectType == PT::Locked && !inCabin) {
        note(i, j, "covered cell without a part");
        *cell = Info(PT::None, 0);
      }
    }
  return issues;
}

// Sanitize rewrites its argument, so the check runs on a copy and the caller's design stays
// untouched.
bool RoverDesignCheck::IsValid(const Zone& zone, const ShapeLookup& shapes, const CountLookup& counts) {
  Zone copy = zone;
  for (auto& row : copy)
    for (auto& c : row)
      if (!c) c = Info(PT::None, 0);
  return Sanitize(copy, shapes, counts).empty();
}

}  // namespace DH
