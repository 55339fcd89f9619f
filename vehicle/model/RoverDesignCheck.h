#pragma once
// Checks for a rover design that comes from outside (stored settings, a mission file, a server
// reply): unknown part types, bad rotations, a missing or broken cabin, multi-cell parts that
// leave the grid or overlap, and more parts than the player owns. A checked design can be laid
// on the grid without any write outside it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "vehicle/parts/Part.h"

namespace DH {

class PartManager;

class RoverDesignCheck {
 public:
  static constexpr int Rows = CoreData::CarConstructor::CoustructionZoneHeight;
  static constexpr int Columns = CoreData::CarConstructor::CoustructionZoneWidth;
  using Zone = CoreData::CarConstructor::Zone;
  // Which cells are taken; [row][column].
  using Occupancy = std::array<std::array<bool, Columns>, Rows>;
  // The further cells of a placeable kind (empty for a single-cell kind); null for a kind that
  // cannot be placed (no template).
  using ShapeLookup = std::function<const std::vector<Part::PartMatrixCell>*(CoreDataShop::PartType)>;
  // How many parts of a kind may stand on the grid.
  using CountLookup = std::function<int(CoreDataShop::PartType)>;

  struct Issue {
    int row = 0;
    int column = 0;
    std::string what;
  };

  // The shapes of a registry's templates.
  static ShapeLookup ShapesOf(const PartManager& partManager);

  // 0, 90, 180 or 270: whole quarter turns of the rotation; 0 for a value that is not finite.
  static float NormalizeRotation(float rotation);
  // Whether a stored integer is a part kind that can stand on the grid (cabin included).
  static bool IsPlaceableType(int value, const ShapeLookup& shapes);
  // The cells a part covers, as (row, column) offsets from its anchor, the anchor first.
  static std::vector<std::pair<int, int>> Footprint(CoreDataShop::PartType type, float rotation,
                                                    const ShapeLookup& shapes);
  // Whether the part anchored at (row, column) lies inside the grid on free cells only.
  static bool FootprintFits(const Occupancy& taken, int row, int column, CoreDataShop::PartType type,
                            float rotation, const ShapeLookup& shapes);

  // Rewrites the design in place into one that the grid accepts, and lists what it changed:
  // every cell gets a record; unknown kinds become empty; rotations become whole quarter turns;
  // one 2 x 2 cabin stays (the first one found row by row, else one at the default place);
  // parts whose shape leaves the grid or meets a taken cell are dropped, the first one row by
  // row winning; covered cells are marked Locked with their anchor's rotation and stray Locked
  // cells become empty; with `counts`, parts beyond the allowed count of a kind are dropped.
  static std::vector<Issue> Sanitize(Zone& zone, const ShapeLookup& shapes, const CountLookup& counts = nullptr);
  // Whether Sanitize would change nothing.
  static bool IsValid(const Zone& zone, const ShapeLookup& shapes, const CountLookup& counts = nullptr);
};

}  // namespace DH
