#pragma once
// One cell of the 5 x 10 construction grid: the part type it holds, its rotation and the
// connector flags of its part after that rotation.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/events.h"
#include "platform/object.h"
#include "vehicle/parts/Part.h"

namespace DH {

class PartSlot;
// The grid: row i (0 at the bottom) then column j (0 at the left); a missing cell is null.
using ConstructionGrid = std::array<std::array<std::shared_ptr<PartSlot>, 10>, 5>;
using PartSideMap = std::map<CoreData::PartSide, bool>;

class PartSlot {
 public:
  PartSlot(int posI, int posJ) : PosI(posI), PosJ(posJ) {}
  PartSlot(const PartSlot&) = delete;
  PartSlot& operator=(const PartSlot&) = delete;

  Engine::Event<PartSlot*> WasUpdated;
  bool TopConnector = false;
  bool BottomConnector = false;
  bool LeftConnector = false;
  bool RightConnector = false;
  int NumberOfConnection = 0;
  int PosI = 0;
  int PosJ = 0;
  bool IsCovered = false;
  std::vector<PartSlot*> allChildSlots;

  CoreDataShop::PartType CurrentPartType() const { return partType; }
  float GetRotatePosition() const { return rotatePosition; }
  bool ImageHidden() const { return imageHidden; }
  // Neither None nor Locked: the cell holds a part or a cabin cell.
  bool HoldsPart() const;
  bool HasAllConnectors() const { return TopConnector && BottomConnector && LeftConnector && RightConnector; }

  void SetType(CoreDataShop::PartType type, const PartSideMap& connectors, float rotate, bool hideImage);
  void SetLockedType(CoreDataShop::PartType type, float rotate, bool hideImage);
  void ClearType();
  // One quarter turn of the cell's part on the grid (see RoverDataModel::RotateSlot).
  void RotateSlot(ConstructionGrid& constructionZoneGM);
  // Raises WasUpdated for the cell, then for each cell of its child list.
  void RaiseUpdatedWithChildren();

  void rotatePartConnectors();
  void rotateConnectorsOnce();

  // Used by RotateSlot to give covered parts back and to find the part's shape.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void returnPart(CoreDataShop::PartType type) = 0;
    // The further cells of the kind (empty or null for a single-cell kind).
    virtual const std::vector<Part::PartMatrixCell>* MatrixOffsets(CoreDataShop::PartType type) const = 0;
  };
  Engine::Ref<Owner> owner;

 private:
  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
  float rotatePosition = 0;
  bool imageHidden = false;
};

}  // namespace DH
