/*
 * Turns the design held in roverDataModel into driving bodies in the scene, welded outwards from
 * the cabin. buildCar answers the start of the race: it checks the design, empties the old
 * records, works out the cell positions, creates cabin and parts, joins them, and switches off
 * what the joints never reached. buildCarFromCheckpoint answers a checkpoint load and rebuilds
 * just the parts saved as enabled, shifted by the checkpoint's start position. It reuses the
 * positions the last buildCar left in matrixOfPartPositions, so buildCar has to run first. Both
 * paths share RoverImpact's cells, part list and counts, which must be emptied before new parts
 * are added.
 */
#include "vehicle/builder/RoverBuilder.h"

#include <cmath>
#include <functional>

#include "core/state/CoreData.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "ui/presets/Presets.h"
#include "vehicle/RaceLink.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/model/RoverDesignCheck.h"
#include "vehicle/physics/PartSpecialPhysics.h"

namespace DH::CarElement {

using PT = CoreDataShop::PartType;
using Side = PartProperties::PartConnectorSide;

namespace {

bool Inside(int i, int j) { return i >= 0 && i < RoverBuilder::constrZoneHeight && j >= 0 && j < RoverBuilder::constrZoneWidth; }

void ForEachObject(Engine::Transform& t, const std::function<void(Engine::GameObject&)>& fn) {
  fn(t.gameObject());
  const auto children = t.children();
  for (Engine::Transform* c : children) ForEachObject(*c, fn);
}

}  // namespace

void RoverBuilder::Awake() {
  // The first builder to wake keeps the shared reference; a later one takes over just when that
  // reference no longer resolves.
  if (!Instance().get()) Instance() = Engine::Ref(this);
  Connector::JointStiffness() = JointStiffness;
}

void RoverBuilder::OnEnable() {
  WhileEnabled(RaceSignals::Get().GameIsRunning.Subscribe([this] { buildCar(); }));
  WhileEnabled(RaceSignals::Get().OnCheckpointStartLoading.Subscribe([this](CheckPoint* c) { CheckPointLoadParts(c); }));
}

void RoverBuilder::ReadCellPositions() {
  // The cells are laid out as the build screen shows them (read in its normal presentation),
  // at race size over the level's start: cell (0, 0) at the grid origin, one part size apart.
  const RoverHooks::Matrix shown = RoverHooks::ShownCellPositions()(buildAreaUIView.get());
  // The sizes are tested first so that the indexing after them stays in range. Both steps must be
  // positive because the scales below divide by them; a collapsed or mirrored layout falls back to
  // the plain grid.
  const bool read = shown.size() == static_cast<size_t>(constrZoneHeight) &&
                    shown[0].size() == static_cast<size_t>(constrZoneWidth) && shown[0][1].x - shown[0][0].x > 0 &&
                    shown[1][0].y - shown[0][0].y > 0;
  // Screen units to world units, apart for columns and rows. If neighbouring columns are shown 80
  // units apart, sx is PartSize / 80, and a cell 240 units to the right comes out at 3 * PartSize.
  const float sx = read ? Part::PartSize / (shown[0][1].x - shown[0][0].x) : 0;
  const float sy = read ? Part::PartSize / (shown[1][0].y - shown[0][0].y) : 0;
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      if (read) {
        // In cell steps; the screen's transforms add float noise to a regular layout, and a
        // part placed a millionth off changes how the race plays, so whole steps stay whole.
        const Engine::Vector3 d = shown[i][j] - shown[0][0];
        // 2.9996 lies within 0.001 of 3 and becomes 3, while 2.99 is kept as a real offset in the
        // layout.
        auto steps = [](float v) {
          const float whole = std::round(v);
          return std::fabs(v - whole) < 1e-3f ? whole : v;
        };
        matrixOfPartPositions[i][j] =
            gridOrigin + Engine::Vector3{steps(d.x * sx / Part::PartSize) * Part::PartSize,
                                         steps(d.y * sy / Part::PartSize) * Part::PartSize, 0};
      } else {
        // x follows the column and y the row: row 2, column 3 stands at gridOrigin plus (3, 2)
        // part sizes.
        matrixOfPartPositions[i][j] = gridOrigin + Engine::Vector3{j * Part::PartSize, i * Part::PartSize, 0};
      }
    }
}

// Gives null when the kind has no template or driving copy, or when the new object carries no
// Part. Callers must test for it.
Part* RoverBuilder::MakePart(const PartSlot& slot, Engine::Vector3 position) {
  const PT type = slot.CurrentPartType();
  Part* templ = partManager ? partManager->GetPartPref(type) : nullptr;
  Engine::Template copy = templ ? RoverHooks::DrivingCopy()(type) : Engine::Template{};
  if (!copy) {
    Engine::Log::Warning("RoverBuilder.MakePart : part " + CoreDataShop::PartTypeName(type) + " has no template");
    return nullptr;
  }
  // The registry's template names the kind; its driving copy is built by the kind's factory.
  Engine::GameObject* go = Engine::Instantiate(copy, carContainerTr.get());
  Part* part = go ? go->GetComponent<Part>() : nullptr;
  if (!part) {
    // Without a Part the object could not be entered in RoverImpact's cells, and the checkpoint
    // rebuild, which finds old bodies through them, would leave it behind.
    if (go) Engine::Destroy(go);
    return nullptr;
  }
  part->properties.SetProperty(position, slot.GetRotatePosition(), carContainerTr.get(), type);
  // Parts start enabled; buildCar switches off the ones the joint walk does not reach.
  if (PartSpecialPhysics* s = part->properties.SpecialPhysics.get()) s->SetPartIsEnable(true);
  return part;
}

bool RoverBuilder::CheckDesign(std::string& fault) const {
  if (!roverDataModel) {
    fault = "no rover model";
    return false;
  }
  const auto cell = [](int i, int j) {
    std::string text(1, '(');
    text += std::to_string(i);
    text += ", ";
    text += std::to_string(j);
    text += ')';
    return text;
  };
  const int ci = roverDataModel->cabinPositionI, cj = roverDataModel->cabinPositionJ;
  const PartSlot* left = roverDataModel->GetPartSlot(ci, cj);
  const PartSlot* right = roverDataModel->GetPartSlot(ci, cj + 1);
  // Row and column must each leave room for one more cell: with 5 rows and 10 columns, (3, 8) is
  // the last corner accepted, and row 4 or column 9 is refused.
  if (ci < 0 || ci + 1 >= constrZoneHeight || cj < 0 || cj + 1 >= constrZoneWidth || !left || !right ||
      left->CurrentPartType() != PT::cabin || right->CurrentPartType() != PT::cabin) {
    fault = "no cabin at " + cell(ci, cj);
    return false;
  }
  const RoverDesignCheck::ShapeLookup shapes = [this](PT t) { return roverDataModel->MatrixOffsets(t); };
  for (int i = 0; i < constrZoneHeight; ++i) {
    for (int j = 0; j < constrZoneWidth; ++j) {
      const PartSlot* slot = roverDataModel->GetPartSlot(i, j);
      if (!slot) continue;
      const PT type = slot->CurrentPartType();
      // The build loops skip the same three kinds, so the checks below cover the slots that would
      // become parts.
      if (type == PT::Locked || type == PT::None || type == PT::cabin) continue;
      PT known;
      // An enum variable can hold a number that matches no named kind, so the raw value is tested
      // and the number itself goes into the message.
      if (!CoreDataShop::TryPartType(static_cast<int>(type), known)) {
        fault = "unknown part type " + std::to_string(static_cast<int>(type)) + " at " + cell(i, j);
        return false;
      }
      // The offsets are relative to the part's own slot and depend on its rotation. A part in row
      // 4 with a cell one row up would need row 5, which is outside 0 to 4.
      for (auto [di, dj] : RoverDesignCheck::Footprint(type, slot->GetRotatePosition(), shapes)) {
        if (!Inside(i + di, j + dj)) {
          fault = "part " + CoreDataShop::PartTypeName(type) + " at " + cell(i, j) + " reaches outside the grid";
          return false;
        }
      }
    }
  }
  return true;
}

// The offset is zero at race start and the checkpoint's start position on a reload. The cabin cell
// is stored even when no cabin can be made.
bool RoverBuilder::buildRoverCabin(Engine::Vector3 offset) {
  Engine::Vector2 c = roverDataModel ? roverDataModel->GetCabinPosition() : Engine::Vector2{};
  cabinPositionI = static_cast<int>(c.x);
  cabinPositionJ = static_cast<int>(c.y);
  PartSlot* slot = roverDataModel ? roverDataModel->GetCabinSlot() : nullptr;
  Part* cabin = nullptr;
  if (slot && Inside(cabinPositionI, cabinPositionJ)) {
    cabin = MakePart(*slot, matrixOfPartPositions[cabinPositionI][cabinPositionJ] + Engine::Vector3{0.64f, 0.65f, 0} + offset);
  }
  if (!cabin) {
    Engine::Log::Warning("RoverBuilder.buildRoverCabin : Cabin not created");
    return false;
  }
  // Ten columns make this unique per cell: row 2, column 3 gives 23. RoverImpact finds a part's
  // cell again by this number.
  cabin->id = cabinPositionJ + cabinPositionI * 10;
  // One cabin object fills two neighbouring cells, so a lookup from either column finds it.
  roverImpact->AddRoverPart(cabinPositionI, cabinPositionJ, cabin);
  roverImpact->AddRoverPart(cabinPositionI, cabinPositionJ + 1, cabin);
  CarBlackBox::roverRigidbody2D() = Engine::Ref(
      cabin->properties.partRigidbody ? cabin->properties.partRigidbody.get() : cabin->GetComponent<Engine::Rigidbody2D>());
  return true;
}

void RoverBuilder::buildCar() {
  if (!roverImpact || !roverDataModel) {
    Engine::Log::Warning("RoverBuilder.buildCar : no rover model or rover structure in the scene");
    return;
  }
  std::string fault;
  // Checked before anything is cleared, so a refused design leaves the present rover and its
  // records as they were.
  if (!CheckDesign(fault)) {
    Engine::Log::Error("RoverBuilder.buildCar : design refused, " + fault);
    return;
  }
  // Set again here so that a value changed since Awake holds for the joints made below.
  Connector::JointStiffness() = JointStiffness;
  RoverImpact::ClearRoverParts();
  roverImpact->ClearCells();
  ReadCellPositions();
  buildRoverCabin({});
  for (int i = 0; i < constrZoneHeight; ++i) {
    for (int j = 0; j < constrZoneWidth; ++j) {
      PartSlot* slot = roverDataModel->GetPartSlot(i, j);
      if (!slot) continue;
      const PT type = slot->CurrentPartType();
      if (type == PT::Locked || type == PT::None || type == PT::cabin) continue;
      Part* part = MakePart(*slot, matrixOfPartPositions[i][j]);
      if (!part) {
        Engine::Log::Warning("RoverBuilder.ganarateCarComponents : part " + CoreDataShop::PartTypeName(type) +
                             " not created");
        // A part that cannot be made leaves its cell empty and the rest of the rover is still
        // built.
        continue;
      }
      part->id = j + i * 10;
      roverImpact->AddRoverPart(i, j, part);
    }
  }
  // At this point the parts stand in their cells but have no joints; OnRoverIsBuilded follows once
  // joints and enabled states are settled.
  OnRoverIsBuilding().Raise();
  connectingRoverParts(cabinPositionI, cabinPositionJ, 1, false);
  for (int i = 0; i < constrZoneHeight; ++i) {
    for (int j = 0; j < constrZoneWidth; ++j) {
      Part* p = roverImpact->GetRoverPart(i, j);
      // The walk hands out numbers from 1, so 0 means no chain of joints leads from the cabin to
      // this part. It stays in its cell, but disabled and taken off the active count.
      if (!p || p->partIndex != 0) continue;
      if (p->properties.SpecialPhysics) p->properties.SpecialPhysics->SetPartIsEnable(false);
      RoverImpact::DeleteActivePart(p->info.type);
    }
  }
  OnRoverIsBuilded().Raise();
}

// Walks depth first from the cabin, numbering parts by their distance along the path taken: in a
// row of cabin, A, B they get 1, 2 and 3. A numbered part ends the walk, except when the cabin
// itself leads to it; then it is numbered and joined afresh as a direct neighbour.
void RoverBuilder::connectingRoverParts(int i, int j, int index, bool nearCabin) {
  Part* p = roverImpact->GetRoverPart(i, j);
  if (!p || (p->partIndex != 0 && !nearCabin)) return;
  p->partIndex = index;
  struct Next {
    int i, j;
    Side side;
  };
  std::vector<Next> around;
  if (p->info.isCabin) {
    // Measured from the cabin's left cell, since it spans two columns. A cabin at (1, 4) looks at
    // (1, 3), (0, 4), (0, 5) and (1, 6); the row above is not tried.
    const int ci = cabinPositionI, cj = cabinPositionJ;
    around = {{ci, cj - 1, Side::Left}, {ci - 1, cj, Side::Bottom}, {ci - 1, cj + 1, Side::Bottom},
              {ci, cj + 2, Side::Right}};
  } else {
    around = {{i + 1, j, Side::Top}, {i - 1, j, Side::Bottom}, {i, j + 1, Side::Right}, {i, j - 1, Side::Left}};
  }
  for (const Next& n : around) {
    if (!Inside(n.i, n.j)) continue;
    Part* q = roverImpact->GetRoverPart(n.i, n.j);
    if (!q) continue;
    if (!p->connector.CanConnectParts(*p, *q, static_cast<int>(n.side))) continue;
    // Joined before the recursive call tests whether q is already numbered, so parts that close a
    // loop are welded too.
    p->connector.ConnectPart(*p, *q);
    connectingRoverParts(n.i, n.j, index + 1, p->info.isCabin);
  }
}

void RoverBuilder::CheckPointLoadParts(CheckPoint*) {
  buildCarFromCheckpoint();
  RoverHooks::CheckpointReloaded()();
}

void RoverBuilder::buildCarFromCheckpoint() {
  if (!roverImpact || !roverDataModel) return;
  std::string fault;
  if (!CheckDesign(fault)) {
    Engine::Log::Error("RoverBuilder.buildCarFromCheckpoint : design refused, " + fault);
    return;
  }
  RoverImpact::ClearRoverParts();
  // Game time stands still while old bodies go and new ones are placed, and runs again before the
  // joints are made.
  CoreDataOptions::setGameTimeScale(0);
  Part* lastDestroyed = nullptr;
  for (int i = 0; i < constrZoneHeight; ++i) {
    for (int j = 0; j < constrZoneWidth; ++j) {
      Part* p = roverImpact->GetRoverPart(i, j);
      // The cabin's two cells follow each other in this scan, so remembering the last object is
      // enough to destroy it once.
      if (!p || p == lastDestroyed) continue;
      lastDestroyed = p;
      Engine::Destroy(&p->gameObject());
    }
  }
  // Has to wait until the loop above has used the cells to find the old bodies, and must come
  // before new parts are entered.
  roverImpact->ClearCells();
  const Engine::Vector3 offset = RoverHooks::CheckpointStartPosition()();
  buildRoverCabin(offset);
  for (int i = 0; i < constrZoneHeight; ++i) {
    for (int j = 0; j < constrZoneWidth; ++j) {
      // RoverImpact::CheckPointSaveParts sets this flag for parts that were enabled at the
      // checkpoint. The cabin is rebuilt above without asking it.
      if (!RoverImpact::CheckPointsSavedcarPartsArray()[i][j]) continue;
      PartSlot* slot = roverDataModel->GetPartSlot(i, j);
      if (!slot) continue;
      const PT type = slot->CurrentPartType();
      if (type == PT::Locked || type == PT::None || type == PT::cabin) continue;
      Part* part = MakePart(*slot, matrixOfPartPositions[i][j] + offset);
      if (!part) {
        Engine::Log::Warning("RoverBuilder.ganarateCarComponentsFromCheckpoint : part " +
                             CoreDataShop::PartTypeName(type) + " not created");
        continue;
      }
      part->id = j + i * 10;
      roverImpact->AddRoverPart(i, j, part);
    }
  }
  CoreDataOptions::setGameTimeScale(1);
  OnRoverIsBuilding().Raise();
  connectingRoverParts(cabinPositionI, cabinPositionJ, 1, false);
  OnRoverIsBuilded().Raise();
  // Debris of the run before the continue is hidden.
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->GetRootGameObjects()) {
      ForEachObject(root->transform(), [](Engine::GameObject& g) {
        if (!g.activeInHierarchy()) return;
        // The cabin tag alone is not enough: the layer must match as well, so a cabin on another
        // layer stays visible.
        if (g.CompareTag(TagPresets::BrokenObject) ||
            (g.CompareTag(TagPresets::Cabin) && g.layer() == LayerPresets::BROKEN_PARTS)) {
          g.SetActive(false);
        }
      });
    }
  }
  CoreData::setGameState(CoreData::GameState::returnToGame);
  CoreDataOptions::setGameTimeScale(1);
}

}  // namespace DH::CarElement
