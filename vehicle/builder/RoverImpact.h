#pragma once
// The structure of the built rover: which part sits in which cell, how many enabled parts of each
// kind remain, and the cascade that switches off whatever a break cuts off from the cabin.
#include <array>
#include <map>
#include <vector>

#include "platform/context.h"
#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "vehicle/physics/RoverParts.h"

namespace DH {
class CheckPoint;
}

namespace DH::CarElement {

class RoverImpact : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  using PartType = CoreDataShop::PartType;
  static constexpr int constrZoneHeight = 5;
  static constexpr int constrZoneWidth = 10;

  std::array<std::array<Engine::Ref<Part>, constrZoneWidth>, constrZoneHeight> carPartsArray;

  static std::vector<Engine::Ref<Part>>& AllRoverParts();
  static std::map<PartType, int>& countOfActivePart();
  static std::array<std::array<bool, constrZoneWidth>, constrZoneHeight>& CheckPointsSavedcarPartsArray();
  static std::map<PartType, int>& checkPointSavedcountOfActivePart();
  static Engine::Event<PartType>& AddedRoverPartAction();
  static Engine::Event<PartType>& BrokenPartAction();

  void AddRoverPart(int i, int j, Part* roverPart);
  Part* GetRoverPart(int i, int j) const;
  static int GetCountOfActivePart(PartType type);
  static int GetCountOfActivePartOnCheckPoint(PartType type);
  static void DeleteActivePart(PartType type);
  void addActivePart(PartType type);
  static void ClearRoverParts();
  static void Boost(PartSPrBuff* buff);
  // Forgets every cell (the parts themselves are left to the caller).
  void ClearCells();

  void jointBroken(Part* part);
  void partBroken(Part* part);
  void CheckPointSaveParts(CheckPoint* checkPoint);

 protected:
  void OnEnable() override;

 private:
  static bool Enabled(Part* p);
  bool isNearParts(Part* first, Part* second) const;
  bool isNearSideParts(Part* first, Part* second) const;
  void deactivatingParts(int i, int j);
  void checkSideParts(int i, int j);
  // Whether a way of joined parts still leads from the cell to the cabin (marks the cells seen).
  bool stillHeldByCabin(int i, int j);
  // Breaks the joint of every neighbour `near` finds joined to `p`: the cabin's own cells around
  // it, the four sides of any other part.
  void breakJointsAround(Part* p, int i, int j, bool (RoverImpact::*near)(Part*, Part*) const);
  void findingCabin(int i, int j, int index, bool& found);
  void ResetMarks();
};

struct RoverImpact::Live {
  std::vector<Engine::Ref<Part>> AllRoverParts{};
  std::map<PartType, int> countOfActivePart{};
  std::array<std::array<bool, constrZoneWidth>, constrZoneHeight> CheckPointsSavedcarPartsArray{};
  std::map<PartType, int> checkPointSavedcountOfActivePart{};
  Engine::Event<PartType> AddedRoverPartAction{};
  Engine::Event<PartType> BrokenPartAction{};
};

}  // namespace DH::CarElement
