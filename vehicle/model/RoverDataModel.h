#pragma once
// The rover under construction: the 5 x 10 grid of cells, where a part may go and how it turns,
// how the 2 x 2 cabin sits, how connectors are brought to meet, the parts in use and their mass.
#include <functional>
#include <map>
#include <vector>

#include "platform/object.h"
#include "vehicle/model/PartSlot.h"

namespace DH {

class PartManager;

class RoverDataModel : public Engine::Component, public PartSlot::Owner {
 public:
  struct Connections {
    bool top = false, bottom = false, left = false, right = false;
    Connections() = default;
    Connections(bool top_, bool bottom_, bool left_, bool right_) : top(top_), bottom(bottom_), left(left_), right(right_) {}
  };

  RoverDataModel();

  Engine::Ref<PartManager> partManager;
  Engine::Event<PartSlot*> PartSlotWasUpdated;
  Engine::Event<CoreDataShop::PartType> PartWasUsed;
  Engine::Event<float> RoverMassChanged;
  ConstructionGrid constructionZoneGM;
  std::map<CoreDataShop::PartType, int> usedParts;
  int cabinPositionI = 0;
  int cabinPositionJ = 0;
  int constrZoneHeight = 5;
  int constrZoneWidth = 10;
  std::vector<std::vector<Engine::Vector3>> partMatrix;

  // --- inventory in use ---
  void UsePart(CoreDataShop::PartType partType);
  void ReturnPart(CoreDataShop::PartType partType) { returnPart(partType); }
  void returnPart(CoreDataShop::PartType partType) override;
  int GetCountOfUsedPart(CoreDataShop::PartType partType) const;
  float RoverMass() const { return roverMass; }
  void SetRoverMass(float value);

  // --- kinds ---
  PartSideMap GetPartSideConnectors(CoreDataShop::PartType partType) const;
  const std::vector<Part::PartMatrixCell>* MatrixOffsets(CoreDataShop::PartType partType) const override;

  // --- cells ---
  PartSlot* GetPartSlot(int i, int j) const;
  // x is the cabin row, y the cabin column.
  Engine::Vector2 GetCabinPosition() const;
  PartSlot* GetCabinSlot() const { return GetPartSlot(cabinPositionI, cabinPositionJ); }
  int GetNumberOfConnections(const PartSlot& slot) const { return numberOfConnections(slot); }
  bool FindCabin(PartSlot* cell);

  void SetCabinPosition();
  void SetCabinPosition(int i, int j);
  bool checkCabinPosition(int i, int j) const;

  // --- the build screen's calls (row and column of the cell under the touch) ---
  bool CanPastePartToSlot(int i, int j, CoreDataShop::PartType dragged, float dragRotation) const;
  bool PastePartToSlot(int i, int j, CoreDataShop::PartType dragged, float dragRotation);
  bool CanDndThisSlot(int i, int j) const;
  void ClearSlot(int i, int j);
  void RotateSlot(int i, int j);
  Engine::Vector3 UpdateCenterOfMass(float width, float height) const;
  void NullConstructionZone();

  // --- filling the grid from a stored design (the game modes' fill) ---
  // Creates every missing cell, row by row, attaching the model's cell handler.
  void CreateAllCells();
  // Lays a design on the grid: the cabin where a cabin cell is, every other kind with its sides
  // and rotation, counted with UsePart when `countParts`. Cells the design check drops stay
  // empty, so a bad design never reaches outside the grid or overlaps.
  void ApplyDesign(const CoreData::CarConstructor::Zone& zone, bool countParts);
  // The first rover of a new player around the default cabin, each part counted.
  void PlaceFirstRover();
  // The mission's design of the challenge and event modes, without counting parts.
  void FillPreloadedDesign();
  // Rebuilds the child list of every multi-cell anchor from its shape and rotation.
  void RebuildChildSlots();

  // --- rules, for the build screen and tests ---
  bool canRotateThisSlot(const PartSlot& slot) const;
  bool canFreeSlotRotate(const PartSlot& slot) const;
  bool isRotationPossible(const PartSlot& slot) const;
  int numberOfConnections(const PartSlot& slot) const;
  bool canConnect(const PartSlot& slot) const;
  void slotRotater(PartSlot& slot);
  void rotateNearPart(PartSlot& slot);
  bool isNearParts(const PartSlot& first, const PartSlot* second) const;
  static bool partTypeIsNoneLockedNull(const PartSlot* slot);

  // The grid handler: raises PartSlotWasUpdated and lets the mode store the cell.
  void slotWasUpdated(PartSlot* slot);
  // Empties the grid back to the default cabin (on GameController::ClearConstructorZone()).
  void clearConstructionZone();
  // Runs the mode's fill, as on the first frame.
  void InitConstructionZone();
  // The whole first-frame set-up: the mode's fill, then the build screen's start when it has not
  // started yet, and the cell positions it shows (also when the garage refills the grid).
  void RunFirstFrameSetUp();
  // Going to the background (0) writes the design to stored settings.
  void applicationIsActive(int state);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void attach(PartSlot& slot);
  void detachAll();
  void clearOldCabinPosition();
  void findingCabin(PartSlot* cell);
  bool multiCell(CoreDataShop::PartType type) const;
  PartSlot& ensureCell(int i, int j);

  float roverMass = 0;
  bool cabinFound_ = false;
  // The model's handler on each cell it looks after.
  std::map<const PartSlot*, Engine::Subscription> cellHandlers_;
};

}  // namespace DH
