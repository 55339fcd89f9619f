#pragma once
// Builds the designed rover at race start: one body per placed part from the part templates,
// placed where the grid cells stand, joined by fixed joints walking outwards from the cabin.
#include <array>
#include <string>

#include "platform/context.h"
#include "platform/object.h"
#include "vehicle/builder/RoverImpact.h"

namespace DH {
class BuildAreaUIView;
}

namespace DH::CarElement {

class RoverBuilder : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  static constexpr int constrZoneHeight = 5;
  static constexpr int constrZoneWidth = 10;

  // Spring frequency of every weld between parts; 0 makes them rigid (see Connector).
  float JointStiffness = 0;
  Engine::Ref<Engine::Transform> carContainerTr;
  Engine::Ref<RoverImpact> roverImpact;
  Engine::Ref<PartManager> partManager;
  Engine::Ref<RoverDataModel> roverDataModel;
  Engine::Ref<BuildAreaUIView> buildAreaUIView;
  // World position of cell (0, 0) on the build screen; cells stand Part::PartSize apart.
  Engine::Vector3 gridOrigin{};

  std::array<std::array<Engine::Vector3, constrZoneWidth>, constrZoneHeight> matrixOfPartPositions{};
  int cabinPositionI = 0;
  int cabinPositionJ = 0;

  static Engine::Event<>& OnRoverIsBuilding();
  static Engine::Event<>& OnRoverIsBuilded();
  static Engine::Ref<RoverBuilder>& Instance();

  void buildCar();
  void CheckPointLoadParts(CheckPoint* checkPoint);
  void buildCarFromCheckpoint();
  // Whether the model's grid holds a rover that can be built: a 2 x 2 cabin inside the grid,
  // only known part kinds, and no part whose cells reach outside the grid. Names the first
  // fault found otherwise. A refused design is never built, not even in part.
  bool CheckDesign(std::string& fault) const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ReadCellPositions();
  Part* MakePart(const PartSlot& slot, Engine::Vector3 position);
  bool buildRoverCabin(Engine::Vector3 offset);
  void connectingRoverParts(int i, int j, int index, bool nearCabin);
};

struct RoverBuilder::Live {
  Engine::Event<> OnRoverIsBuilding{};
  Engine::Event<> OnRoverIsBuilded{};
  Engine::Ref<RoverBuilder> Instance{};
};

inline auto RoverBuilder::OnRoverIsBuilding() -> Engine::Event<>& { return DH::Ctx<Live>().OnRoverIsBuilding; }
inline auto RoverBuilder::OnRoverIsBuilded() -> Engine::Event<>& { return DH::Ctx<Live>().OnRoverIsBuilded; }
inline auto RoverBuilder::Instance() -> Engine::Ref<RoverBuilder>& { return DH::Ctx<Live>().Instance; }

}  // namespace DH::CarElement
