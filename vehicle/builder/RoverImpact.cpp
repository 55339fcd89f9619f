/*
 * Keeps track of which part stands in which cell and decides what a broken joint or part takes
 * with it. A joint break clears the partIndex marks, searches from the affected part for an
 * enabled path to the cabin, and switches the part off if there is none; its neighbours then go
 * through the same test, so a loss spreads outwards. A broken part is taken off the count and its
 * side neighbours are tested in that way. partIndex is shared with RoverBuilder, which numbers its
 * joint walk in it. Completing a checkpoint stores the enabled cells and active counts for a later
 * rebuild.
 */
#include "vehicle/builder/RoverImpact.h"

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "vehicle/RaceLink.h"
#include "vehicle/physics/PartSpecialPhysics.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::CarElement {

namespace {
constexpr int kH = RoverImpact::constrZoneHeight;
constexpr int kW = RoverImpact::constrZoneWidth;
bool InsideGrid(int i, int j) { return i >= 0 && i < kH && j >= 0 && j < kW; }
// Offsets (row, column) around the cabin's two cells, and around any other part.
constexpr int kCabinAround[4][2] = {{0, -1}, {-1, 0}, {-1, 1}, {0, 2}};
constexpr int kAround[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
}  // namespace

void RoverImpact::OnEnable() {
  WhileEnabled(RaceSignals::Get().OnCheckpointCompleted.Subscribe([this](CheckPoint* c) { CheckPointSaveParts(c); }));
  WhileEnabled(Connector::PartWasBroken().Subscribe([this](Part* p) { partBroken(p); }));
  WhileEnabled(Connector::JointWasBroken().Subscribe([this](Part* p) { jointBroken(p); }));
}

// Each call lists and counts the part, so the cabin, entered for two cells, adds two to its type.
// A cell outside the grid or a null part is ignored.
void RoverImpact::AddRoverPart(int i, int j, Part* roverPart) {
  if (!InsideGrid(i, j) || !roverPart) return;
  carPartsArray[i][j] = Engine::Ref(roverPart);
  addActivePart(roverPart->info.type);
  AllRoverParts().push_back(Engine::Ref(roverPart));
}

Part* RoverImpact::GetRoverPart(int i, int j) const { return InsideGrid(i, j) ? carPartsArray[i][j].get() : nullptr; }

int RoverImpact::GetCountOfActivePart(PartType type) {
  // Looked up with find because operator[] would add an entry for a type that was merely asked
  // about.
  auto it = countOfActivePart().find(type);
  return it == countOfActivePart().end() ? 0 : it->second;
}

int RoverImpact::GetCountOfActivePartOnCheckPoint(PartType type) {
  auto it = checkPointSavedcountOfActivePart().find(type);
  return it == checkPointSavedcountOfActivePart().end() ? 0 : it->second;
}

void RoverImpact::DeleteActivePart(PartType type) {
  auto it = countOfActivePart().find(type);
  // Stops at zero, so a type reported lost more often than it was added cannot go negative.
  if (it != countOfActivePart().end() && it->second > 0) --it->second;
}

void RoverImpact::addActivePart(PartType type) {
  // Counted before the event is raised, so listeners that ask for the count already see the new
  // part.
  ++countOfActivePart()[type];
  AddedRoverPartAction().Raise(type);
}

// Leaves the grid cells alone: the checkpoint rebuild still needs them to find the old bodies and
// calls ClearCells afterwards.
void RoverImpact::ClearRoverParts() {
  AllRoverParts().clear();
  countOfActivePart().clear();
}

void RoverImpact::ClearCells() {
  for (auto& row : carPartsArray)
    for (auto& c : row) c.reset();
}

void RoverImpact::Boost(PartSPrBuff* buff) {
  if (!buff) return;
  const auto& cats = buff->properties.partCategories;
  for (Part* p : Engine::Live(AllRoverParts())) {
    if (!p || !p->IsAlive()) continue;
    for (CoreDataShop::PartCategory cat : cats) {
      CoreDataShop::PartCategory partCat;
      // Parts whose type has no catalogue category are passed over. The effect is applied once per
      // matching entry in the buff's list.
      if (!CatalogueCategory(p->info.type, partCat) || partCat != cat) continue;
      if (p->properties.SpecialProperties) p->properties.SpecialProperties->BuffForSpecialProperties(buff->properties.buffEffect);
    }
  }
}

// A missing part and a part without special physics both count as disabled, so a true result also
// means SpecialPhysics can be used.
bool RoverImpact::Enabled(Part* p) {
  return p && p->properties.SpecialPhysics && p->properties.SpecialPhysics->PartIsEnable();
}

// Just the second part has to be enabled. The first may already be switched off, as it is when
// deactivatingParts looks around the part it has just disabled.
bool RoverImpact::isNearParts(Part* first, Part* second) const {
  return Enabled(second) && first->connector.IsNearParts(*first, *second);
}

bool RoverImpact::isNearSideParts(Part* first, Part* second) const {
  return Enabled(second) && first->connector.IsNearSideParts(*first, *second);
}

void RoverImpact::ResetMarks() {
  for (int i = 0; i < kH; ++i)
    for (int j = 0; j < kW; ++j)
      if (Part* p = GetRoverPart(i, j)) p->partIndex = 0;
}

void RoverImpact::jointBroken(Part* part) {
  int fi = -1, fj = -1;
  for (int i = 0; i < kH; ++i) {
    for (int j = 0; j < kW; ++j) {
      Part* p = GetRoverPart(i, j);
      if (!p) continue;
      p->partIndex = 0;
      // Keeps the first cell with the id. For the cabin that is its left cell, the one
      // kCabinAround is measured from.
      if (fi < 0 && part && p->id == part->id) {
        fi = i;
        fj = j;
      }
    }
  }
  if (fi >= 0) deactivatingParts(fi, fj);
}

// Depth-first search over enabled, touching parts. The mark set on each visited part keeps loops
// from recursing forever; a disabled part blocks the way, and so does a disabled cabin.
void RoverImpact::findingCabin(int i, int j, int index, bool& found) {
  Part* p = GetRoverPart(i, j);
  if (!p || p->partIndex != 0 || !Enabled(p)) return;
  if (p->info.isCabin) {
    found = true;
    return;
  }
  p->partIndex = index;
  for (const auto& o : kAround) {
    const int ni = i + o[0], nj = j + o[1];
    if (!InsideGrid(ni, nj)) continue;
    Part* q = GetRoverPart(ni, nj);
    if (q && isNearParts(p, q)) findingCabin(ni, nj, index + 1, found);
  }
}

// Relies on the marks as they stand: a part with a non-zero partIndex gives false at once.
// jointBroken zeroes them before its own search.
bool RoverImpact::stillHeldByCabin(int i, int j) {
  bool found = false;
  findingCabin(i, j, 1, found);
  return found;
}

void RoverImpact::breakJointsAround(Part* p, int i, int j, bool (RoverImpact::*near)(Part*, Part*) const) {
  const int(*offsets)[2] = p->info.isCabin ? kCabinAround : kAround;
  for (int k = 0; k < 4; ++k) {
    const int ni = i + offsets[k][0], nj = j + offsets[k][1];
    if (!InsideGrid(ni, nj)) continue;
    Part* q = GetRoverPart(ni, nj);
    // This call clears the marks of the whole grid and may switch off further parts before the
    // next neighbour is looked at.
    if (q && (this->*near)(p, q)) jointBroken(q);
  }
}

// With cabin, A and B in a row and the joint at the cabin gone, A finds no cabin and is disabled.
// B is tested next, cannot pass through the disabled A, and is disabled too. The cabin itself is
// not switched off here; its neighbours are just tested again.
void RoverImpact::deactivatingParts(int i, int j) {
  Part* p = GetRoverPart(i, j);
  if (!p) return;
  if (!p->info.isCabin) {
    if (stillHeldByCabin(i, j)) return;
    if (Enabled(p)) {
      // Inside the enabled test, so a part that is already off is not taken off the count a second
      // time.
      DeleteActivePart(p->info.type);
      p->properties.SpecialPhysics->SetPartIsEnable(false);
    }
  }
  breakJointsAround(p, i, j, &RoverImpact::isNearParts);
}

void RoverImpact::partBroken(Part* part) {
  LevelParam& run = CoreData::CurrentLevel();
  // The flag lets the total rise by one for the first break, however many parts follow while it
  // stays set.
  if (!run.anyPartWasBroken) run.setTotalPartsWereBrake(run.totalPartsWereBrake() + 1);
  run.anyPartWasBroken = true;
  if (!part) return;
  BrokenPartAction().Raise(part->info.type);
  for (int i = 0; i < kH; ++i) {
    for (int j = 0; j < kW; ++j) {
      Part* p = GetRoverPart(i, j);
      // Returns after the first cell with this id, so a cabin found in two cells is subtracted
      // once.
      if (p && p->id == part->id) {
        DeleteActivePart(p->info.type);
        checkSideParts(i, j);
        return;
      }
    }
  }
}

// Unlike deactivatingParts, this leaves the part's own enabled state alone and uses the narrower
// side test to pick the neighbours.
void RoverImpact::checkSideParts(int i, int j) {
  Part* p = GetRoverPart(i, j);
  if (!p) return;
  if (!p->info.isCabin && stillHeldByCabin(i, j)) return;
  breakJointsAround(p, i, j, &RoverImpact::isNearSideParts);
}

void RoverImpact::CheckPointSaveParts(CheckPoint* checkPoint) {
  for (int i = 0; i < kH; ++i)
    for (int j = 0; j < kW; ++j) CheckPointsSavedcarPartsArray()[i][j] = Enabled(GetRoverPart(i, j));
  // The checkpoint and its snapshot of the run are the race's to keep.
  RoverHooks::CheckpointTaken()(checkPoint);
  // A copy of the map, so parts lost after the checkpoint do not change the saved counts.
  checkPointSavedcountOfActivePart() = countOfActivePart();
}

}  // namespace DH::CarElement

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH::CarElement {

// These accessors return references into the current context's Live struct, so the RoverImpact
// objects in one context share the data and a write through the result changes it for them all.
auto RoverImpact::AllRoverParts() -> std::vector<Engine::Ref<Part>>& { return DH::Ctx<Live>().AllRoverParts; }
auto RoverImpact::countOfActivePart() -> std::map<PartType, int>& { return DH::Ctx<Live>().countOfActivePart; }
auto RoverImpact::CheckPointsSavedcarPartsArray() -> std::array<std::array<bool, constrZoneWidth>, constrZoneHeight>& { return DH::Ctx<Live>().CheckPointsSavedcarPartsArray; }
auto RoverImpact::checkPointSavedcountOfActivePart() -> std::map<PartType, int>& { return DH::Ctx<Live>().checkPointSavedcountOfActivePart; }
auto RoverImpact::AddedRoverPartAction() -> Engine::Event<PartType>& { return DH::Ctx<Live>().AddedRoverPartAction; }
auto RoverImpact::BrokenPartAction() -> Engine::Event<PartType>& { return DH::Ctx<Live>().BrokenPartAction; }

}  // namespace DH::CarElement
