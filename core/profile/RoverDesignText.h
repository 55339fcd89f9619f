#pragma once
// The text forms of a rover design (the 5 x 10 construction grid) and their one reader.
//   row list   5 texts of 10 cells "type:rotation|"          (stored settings)
//   JSON       ["row0","row1",...]                           (server)
//   "#"-joined the 5 row texts joined by "#"                 (mission files)
//   hash       MD5 of the cells "type:rotation;" with "|" after each row, rotation 0 on empty cells
// Every reader takes the first 5 rows and the first 10 cells of each, "type:rotation" with
// blanks around the numbers allowed and anything after a second ":" ignored; further rows,
// cells and pieces are text the format ignores. Each cell is read as written, a part kind this
// version does not know and a part reaching outside the grid included: what cannot be laid is
// the grid's to leave out, and the text keeps it. A text is refused as a whole only when it reads
// as no defined value (fewer rows or cells, a cell without rotation, a number that does not read,
// a rotation that is not finite); the reader says why and the target is left as it was. A
// rotation is written truncated toward zero and held within the int's range.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/CoreData.h"
#include "core/state/GameKeys.h"

namespace DH {

class RoverDesignText {
 public:
  using Zone = CoreData::CarConstructor::Zone;
  using PartType = ::DH::PartType;
  static constexpr int Rows = CoreData::CarConstructor::CoustructionZoneHeight;
  static constexpr int Columns = CoreData::CarConstructor::CoustructionZoneWidth;

  // One further cell that a multi-cell part covers: x to the right, y upward from its anchor.
  struct Offset {
    int x = 0, y = 0;
    bool operator==(const Offset&) const = default;
  };

  // Writers.
  static std::string RowText(const Zone& zone, int row);
  static std::vector<std::string> RowList(const Zone& zone);
  static std::string JsonArray(const Zone& zone);
  static std::string Joined(const Zone& zone);
  static std::string HashText(const Zone& zone);
  static std::string Hash(const Zone& zone);

  // Readers: the design, or nullopt with the reason in *error.
  static std::optional<Zone> ParseRows(const std::vector<std::string>& rows, std::string* error = nullptr);
  static std::optional<Zone> ParseJoined(std::string_view text, std::string* error = nullptr);
  static std::optional<Zone> ParseJsonArray(std::string_view json, std::string* error = nullptr);

  // The shapes of multi-cell kinds besides the cabin (whose 2 x 2 shape is fixed). The vehicle's
  // part templates register theirs; kinds without an entry are single-cell.
  static void SetFootprint(PartType type, std::vector<Offset> offsets);
  static const std::vector<Offset>* Footprint(PartType type);
  // A quarter turn moves (x, y) to (-y, x); a rotation r stands for trunc(r / 90) quarter turns.
  static Offset Turn(Offset o, float rotation);
};

}  // namespace DH
