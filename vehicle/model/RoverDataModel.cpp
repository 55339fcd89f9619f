/*
 * Keeps the rover's construction grid together with the count and total mass of the parts in use.
 * Designs, drops, taps and clearing all end in changes to PartSlot cells, whose updates come back
 * through slotWasUpdated and go on to listeners and the save hook. Parts of several cells have one
 * anchor cell that holds the type, while the others are Locked and stand in the anchor's child
 * list. That list must match the grid before a turn is tested. Shapes and connectors come from
 * partManager, so Start finds it before the grid is set up.
 */
#include "vehicle/model/RoverDataModel.h"

#include <algorithm>
#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/data/PartData.h"
#include "platform/physics2d.h"
#include "vehicle/RaceLink.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/model/RoverDesignCheck.h"
#include "vehicle/parts/PartManager.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH {

using PT = CoreDataShop::PartType;
using Side = CoreData::PartSide;

namespace {
bool InGrid(int i, int j) { return i >= 0 && i < 5 && j >= 0 && j < 10; }
}  // namespace

RoverDataModel::RoverDataModel() = default;

// --- parts in use ---------------------------------------------------------------------------
void RoverDataModel::UsePart(PT partType) {
  // Count and mass are both updated before the event, so a listener reads the new values.
  ++usedParts[partType];
  SetRoverMass(roverMass + CoreDataShop::GetPartMass(partType));
  PartWasUsed.Raise(partType);
}

// The cabin and kinds that were never used are ignored without an event. A kind whose count is
// already 0 changes neither count nor mass, but PartWasUsed is still raised.
void RoverDataModel::returnPart(PT partType) {
  if (partType == PT::cabin) return;
  auto it = usedParts.find(partType);
  if (it == usedParts.end()) return;
  if (it->second > 0) {
    SetRoverMass(roverMass - CoreDataShop::GetPartMass(partType));
    --it->second;
  }
  PartWasUsed.Raise(partType);
}

int RoverDataModel::GetCountOfUsedPart(PT partType) const {
  auto it = usedParts.find(partType);
  return it == usedParts.end() ? 0 : it->second;
}

void RoverDataModel::SetRoverMass(float value) {
  // The mass is held at 0 or above: taking 5 from 3 stores 0. The event is raised only when the
  // stored value really changes.
  float stored = std::max(0.f, value);
  if (stored == roverMass) return;
  roverMass = stored;
  RoverMassChanged.Raise(roverMass);
}

// --- kinds ----------------------------------------------------------------------------------
PartSideMap RoverDataModel::GetPartSideConnectors(PT partType) const {
  // All four sides are listed even without a part manager or properties, because PartSlot::SetType
  // warns about a map of three sides or fewer.
  PartSideMap sides{{Side::bottom, false}, {Side::top, false}, {Side::left, false}, {Side::right, false}};
  const PartProperties* props = partManager ? partManager->GetPartProperties(partType) : nullptr;
  if (props) {
    const auto& c = props->Connectors();
    sides[Side::bottom] = c.Bottom;
    sides[Side::top] = c.Top;
    sides[Side::left] = c.Left;
    sides[Side::right] = c.Right;
  }
  return sides;
}

const std::vector<Part::PartMatrixCell>* RoverDataModel::MatrixOffsets(PT partType) const {
  const Part* p = partManager ? partManager->GetPartPref(partType) : nullptr;
  return p ? &p->PartMatrix : nullptr;
}

// A kind with no known template counts as a single cell, as does one with an empty shape.
bool RoverDataModel::multiCell(PT type) const {
  const auto* m = MatrixOffsets(type);
  return m && !m->empty();
}

// --- cells ----------------------------------------------------------------------------------
PartSlot* RoverDataModel::GetPartSlot(int i, int j) const {
  if (!InGrid(i, j)) return nullptr;
  return constructionZoneGM[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
}

Engine::Vector2 RoverDataModel::GetCabinPosition() const {
  return Engine::Vector2{static_cast<float>(cabinPositionI), static_cast<float>(cabinPositionJ)};
}

// The handler is stored under the cell's address, so attaching a cell again replaces its entry
// instead of adding a second one. The owner link is what lets the cell find its shape and give
// parts back when it turns.
void RoverDataModel::attach(PartSlot& slot) {
  cellHandlers_[&slot] = slot.WasUpdated.Subscribe([this](PartSlot* s) { slotWasUpdated(s); });
  slot.owner = Engine::Ref<PartSlot::Owner>(this);
}

void RoverDataModel::detachAll() {
  cellHandlers_.clear();
  // Only links to this model are reset; a cell that another model has taken over keeps its owner.
  for (auto& row : constructionZoneGM)
    for (auto& cell : row)
      if (cell && cell->owner == this) cell->owner.reset();
}

PartSlot& RoverDataModel::ensureCell(int i, int j) {
  auto& cell = constructionZoneGM[static_cast<size_t>(i)][static_cast<size_t>(j)];
  if (!cell) {
    cell = std::make_shared<PartSlot>(i, j);
    attach(*cell);
  }
  return *cell;
}

void RoverDataModel::CreateAllCells() {
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) ensureCell(i, j);
}

void RoverDataModel::slotWasUpdated(PartSlot* slot) {
  PartSlotWasUpdated.Raise(slot);
  RoverHooks::SaveConstructionZone()(*this, slot);
}

// --- cabin ----------------------------------------------------------------------------------
bool RoverDataModel::checkCabinPosition(int i, int j) const {
  if (!(0 <= i && i + 1 <= 4 && 0 <= j && j + 1 <= 9)) return false;
  for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    const PartSlot* s = GetPartSlot(i + di, j + dj);
    if (s && s->CurrentPartType() == PT::Locked) return false;
  }
  return true;
}

void RoverDataModel::SetCabinPosition() {
  // Row floor(2.5) = 2 and column 5 - 1 = 4, so the cabin takes (2, 4), (2, 5), (3, 4) and (3, 5).
  cabinPositionI = static_cast<int>(std::floor(5 * 0.5));
  cabinPositionJ = static_cast<int>(std::floor(10 * 0.5)) - 1;
  SetCabinPosition(cabinPositionI, cabinPositionJ);
}

void RoverDataModel::SetCabinPosition(int i, int j) {
  if (!checkCabinPosition(i, j)) return;
  cabinPositionI = i;
  cabinPositionJ = j;
  struct Cell {
    int i, j;
    PT type;
    bool hidden;
  };
  // The lower pair carries the cabin type, with the right image hidden; the upper pair is only
  // Locked, so it never counts as holding a part.
  const Cell cells[] = {{i, j, PT::cabin, false}, {i, j + 1, PT::cabin, true}, {i + 1, j, PT::Locked, false},
                        {i + 1, j + 1, PT::Locked, false}};
  for (const Cell& c : cells) {
    PartSideMap sides = GetPartSideConnectors(c.type == PT::cabin ? PT::cabin : PT::Locked);
    auto& entry = constructionZoneGM[static_cast<size_t>(c.i)][static_cast<size_t>(c.j)];
    if (!entry) {
      entry = std::make_shared<PartSlot>(c.i, c.j);
      // Attached before SetType, otherwise the cell's first update would go unheard.
      attach(*entry);
      entry->SetType(c.type, sides, 0, c.hidden);
      continue;
    }
    PartSlot& slot = *entry;
    PT old = slot.CurrentPartType();
    returnPart(old);
    // The cover of the displaced part is worked out from its shape at the old rotation, so this
    // has to come before SetType sets the angle to 0.
    if (const auto* m = MatrixOffsets(old); m && !m->empty() && old != PT::None && old != PT::Locked) {
      for (const auto& off : *m) {
        auto t = off.GetCellByRotation(slot.GetRotatePosition());
        if (PartSlot* k = GetPartSlot(slot.PosI + t.Yoffset, slot.PosJ + t.Xoffset)) k->ClearType();
      }
    }
    slot.allChildSlots.clear();
    slot.SetType(c.type, sides, 0, c.hidden);
  }
}

void RoverDataModel::clearOldCabinPosition() {
  for (auto [di, dj] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
    if (PartSlot* s = GetPartSlot(cabinPositionI + di, cabinPositionJ + dj)) s->ClearType();
}

// --- drag and drop --------------------------------------------------------------------------
bool RoverDataModel::CanPastePartToSlot(int i, int j, PT dragged, float dragRotation) const {
  if (dragged == PT::cabin) return checkCabinPosition(i, j);
  const PartSlot* slot = GetPartSlot(i, j);
  if (!slot) return false;
  if (slot->CurrentPartType() == PT::Locked || slot->CurrentPartType() == PT::cabin) return false;
  const auto* m = MatrixOffsets(dragged);
  if (!m || m->empty()) return true;
  for (const auto& off : *m) {
    auto t = off.GetCellByRotation(dragRotation);
    const PartSlot* k = GetPartSlot(i + t.Yoffset, j + t.Xoffset);
    if (!k || k->CurrentPartType() == PT::Locked || k->CurrentPartType() == PT::cabin) return false;
  }
  return true;
}

// The result tells whether the anchor cell held a part before the drop, not whether the drop
// succeeded: a refused drop and a cabin move both give false. Parts under the further cells are
// given back here, while the anchor's former part is only reported. The dropped part is not
// counted here either.
bool RoverDataModel::PastePartToSlot(int i, int j, PT dragged, float dragRotation) {
  if (dragged == PT::cabin) {
    if (checkCabinPosition(i, j)) SetCabinPosition(i, j);
    return false;
  }
  // The build screen tests first; a refused drop changes nothing, so no caller can reach past
  // the grid or into the cabin.
  if (!CanPastePartToSlot(i, j, dragged, dragRotation)) return false;
  PartSlot& a = *GetPartSlot(i, j);
  // Read before the clearing below, which would make it always false.
  bool heldPart = a.CurrentPartType() != PT::None;
  for (PartSlot* c : a.allChildSlots)
    if (c) c->ClearType();
  a.allChildSlots.clear();
  a.ClearType();

  PartSideMap sides = GetPartSideConnectors(dragged);
  const auto* m = MatrixOffsets(dragged);
  if (!m || m->empty()) {
    a.SetType(dragged, sides, dragRotation, false);
    // Only single-cell parts are turned to fit their neighbours; a larger part keeps the rotation
    // it was dropped with.
    rotateNearPart(a);
    return heldPart;
  }
  for (const auto& off : *m) {
    auto t = off.GetCellByRotation(dragRotation);
    PartSlot* k = GetPartSlot(i + t.Yoffset, j + t.Xoffset);
    if (!k || k == &a) continue;
    returnPart(k->CurrentPartType());
    for (PartSlot* kc : k->allChildSlots)
      if (kc) kc->ClearType();
    k->allChildSlots.clear();
    k->ClearType();
    // The covered cell also receives the part's connector flags. canConnect reads them, while
    // numberOfConnections and isNearParts pass over Locked cells.
    k->SetType(PT::Locked, sides, dragRotation, false);
    a.allChildSlots.push_back(k);
  }
  // The anchor comes last, when its child list is complete, so its update is passed on to each
  // covered cell too.
  a.SetType(dragged, sides, dragRotation, false);
  return heldPart;
}

bool RoverDataModel::CanDndThisSlot(int i, int j) const {
  const PartSlot* s = GetPartSlot(i, j);
  return s && s->HoldsPart();
}

// Clearing either lower cabin cell removes the whole cabin, while a Locked cell is left alone.
// Only the grid changes here; the used count and the mass stay as they are.
void RoverDataModel::ClearSlot(int i, int j) {
  PartSlot* s = GetPartSlot(i, j);
  if (!s) return;
  if (s->CurrentPartType() == PT::cabin) {
    clearOldCabinPosition();
    return;
  }
  if (!s->HoldsPart()) return;
  if (multiCell(s->CurrentPartType())) {
    for (PartSlot* c : s->allChildSlots)
      if (c) c->ClearType();
    s->allChildSlots.clear();
  }
  s->ClearType();
}

// --- turning --------------------------------------------------------------------------------
bool RoverDataModel::canRotateThisSlot(const PartSlot& slot) const {
  PT t = slot.CurrentPartType();
  if (t == PT::None || t == PT::Locked || t == PT::cabin) return false;
  const auto* m = MatrixOffsets(t);
  if (!m || m->empty()) return true;
  for (const auto& off : *m) {
    auto turned = off.GetCellByRotation(slot.GetRotatePosition() + 90);
    const PartSlot* k = GetPartSlot(slot.PosI + turned.Yoffset, slot.PosJ + turned.Xoffset);
    if (!k || k->CurrentPartType() == PT::cabin) return false;
    if (k->CurrentPartType() == PT::Locked &&
        std::find(slot.allChildSlots.begin(), slot.allChildSlots.end(), k) == slot.allChildSlots.end())
      return false;
  }
  return true;
}

// True when no neighbouring part points a connector at this cell; the cell's own connectors play
// no role. False means the turn has to look for a connection, not that it is forbidden.
bool RoverDataModel::isRotationPossible(const PartSlot& slot) const {
  const PartSlot* above = GetPartSlot(slot.PosI + 1, slot.PosJ);
  const PartSlot* below = GetPartSlot(slot.PosI - 1, slot.PosJ);
  const PartSlot* right = GetPartSlot(slot.PosI, slot.PosJ + 1);
  const PartSlot* left = GetPartSlot(slot.PosI, slot.PosJ - 1);
  if (above && above->HoldsPart() && above->BottomConnector) return false;
  if (below && below->HoldsPart() && below->TopConnector) return false;
  if (right && right->HoldsPart() && right->LeftConnector) return false;
  if (left && left->HoldsPart() && left->RightConnector) return false;
  return true;
}

bool RoverDataModel::canFreeSlotRotate(const PartSlot& slot) const {
  if (multiCell(slot.CurrentPartType())) return canRotateThisSlot(slot);
  return isRotationPossible(slot);
}

// Counts the neighbouring parts that point a connector at this cell, 0 to 4, whether or not this
// cell has one facing back.
int RoverDataModel::numberOfConnections(const PartSlot& slot) const {
  int n = 0;
  const PartSlot* above = GetPartSlot(slot.PosI + 1, slot.PosJ);
  const PartSlot* below = GetPartSlot(slot.PosI - 1, slot.PosJ);
  const PartSlot* right = GetPartSlot(slot.PosI, slot.PosJ + 1);
  const PartSlot* left = GetPartSlot(slot.PosI, slot.PosJ - 1);
  if (above && above->HoldsPart() && above->BottomConnector) ++n;
  if (below && below->HoldsPart() && below->TopConnector) ++n;
  if (right && right->HoldsPart() && right->LeftConnector) ++n;
  if (left && left->HoldsPart() && left->RightConnector) ++n;
  return n;
}

// Needs open connectors on both sides of a shared edge. The neighbour's type is not tested, so the
// flags of a Locked cell count as well.
bool RoverDataModel::canConnect(const PartSlot& slot) const {
  const PartSlot* above = GetPartSlot(slot.PosI + 1, slot.PosJ);
  const PartSlot* below = GetPartSlot(slot.PosI - 1, slot.PosJ);
  const PartSlot* right = GetPartSlot(slot.PosI, slot.PosJ + 1);
  const PartSlot* left = GetPartSlot(slot.PosI, slot.PosJ - 1);
  return (above && above->BottomConnector && slot.TopConnector) ||
         (below && below->TopConnector && slot.BottomConnector) ||
         (right && right->LeftConnector && slot.RightConnector) || (left && left->RightConnector && slot.LeftConnector);
}

// Turns the part until it meets a neighbour. With no neighbour pointing at it there is nothing to
// meet, and a part with a single connector that already meets its only such neighbour stays put.
// Other parts turn at least once, even if connected, which is how a tap moves them on to their
// next fitting angle.
void RoverDataModel::slotRotater(PartSlot& slot) {
  int n = numberOfConnections(slot);
  if (n == 0) return;
  if (n == 1 && canConnect(slot) && slot.NumberOfConnection == 1) return;
  // A single-cell part with any open connector meets a neighbour within four turns. If none ever
  // fits, five turns leave it a quarter past its start: 0, 90, 180, 270, 0, 90.
  for (int turn = 0; turn < 5; ++turn) {
    // A multi-cell part turns only where its shape still fits, as on a tap.
    if (multiCell(slot.CurrentPartType()) && slot.HoldsPart() && !canRotateThisSlot(slot)) return;
    slot.RotateSlot(constructionZoneGM);
    if (canConnect(slot)) return;
  }
}

// The new part turns only if some side is closed, a neighbour points at it and nothing meets yet.
// After that each of the four neighbours that is still unconnected may turn towards what surrounds
// it.
void RoverDataModel::rotateNearPart(PartSlot& slot) {
  if (!slot.HasAllConnectors() && !canFreeSlotRotate(slot) && !canConnect(slot)) slotRotater(slot);
  for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    PartSlot* nb = GetPartSlot(slot.PosI + di, slot.PosJ + dj);
    if (!nb) continue;
    if (!nb->HasAllConnectors() && !canConnect(*nb)) slotRotater(*nb);
  }
}

void RoverDataModel::RotateSlot(int i, int j) {
  PartSlot* s = GetPartSlot(i, j);
  if (!s || !canRotateThisSlot(*s)) return;
  // With no neighbour pointing here, a single quarter turn is enough. For a part of several cells
  // this repeats the test just passed, so such a part always takes this branch.
  if (canFreeSlotRotate(*s))
    s->RotateSlot(constructionZoneGM);
  else
    slotRotater(*s);
}

// --- cabin search ---------------------------------------------------------------------------
bool RoverDataModel::partTypeIsNoneLockedNull(const PartSlot* slot) { return slot && slot->HoldsPart(); }

// The step between the cells must match the pair of facing connectors. From (1, 3) to (2, 3) the
// step is one row up, so the first needs its top open and the second its bottom.
bool RoverDataModel::isNearParts(const PartSlot& first, const PartSlot* second) const {
  if (!partTypeIsNoneLockedNull(second) || !InGrid(second->PosI, second->PosJ)) return false;
  int di = second->PosI - first.PosI, dj = second->PosJ - first.PosJ;
  return (first.TopConnector && second->BottomConnector && di == 1 && dj == 0) ||
         (first.BottomConnector && second->TopConnector && di == -1 && dj == 0) ||
         (first.LeftConnector && second->RightConnector && di == 0 && dj == -1) ||
         (first.RightConnector && second->LeftConnector && di == 0 && dj == 1);
}

// A depth-first walk from part to part over connectors that meet. IsCovered marks the cells on the
// current path, so a ring of parts cannot recurse without end. The mark is taken off on the way
// back, also after a find, which leaves the grid clean for the next search.
void RoverDataModel::findingCabin(PartSlot* cell) {
  if (cabinFound_ || !cell || !cell->HoldsPart() || cell->IsCovered) return;
  if (cell->CurrentPartType() == PT::cabin) {
    cabinFound_ = true;
    return;
  }
  cell->IsCovered = true;
  for (auto [di, dj] : {std::pair{0, 1}, {0, -1}, {-1, 0}, {1, 0}}) {
    PartSlot* nb = GetPartSlot(cell->PosI + di, cell->PosJ + dj);
    if (nb && isNearParts(*cell, nb)) findingCabin(nb);
  }
  cell->IsCovered = false;
}

bool RoverDataModel::FindCabin(PartSlot* cell) {
  // A result left from the last search would stop the new one at its first step.
  cabinFound_ = false;
  findingCabin(cell);
  return cabinFound_;
}

// --- centre of mass -------------------------------------------------------------------------
Engine::Vector3 RoverDataModel::UpdateCenterOfMass(float width, float height) const {
  float total = 0;
  Engine::Vector3 sum{};
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      const PartSlot* s = GetPartSlot(i, j);
      if (!s || !s->HoldsPart()) continue;
      const Part* templ = partManager ? partManager->GetPartPref(s->CurrentPartType()) : nullptr;
      if (!templ) continue;
      // A wheel (a part that carries the wheel physics) counts every body of its template:
      // wheel, housing, hidden debris. Any other part counts the template's own body.
      const bool wheel = templ->GetComponent<CarElement::PartSPhWheel>() ||
                         RoverHooks::CarriesWheelPhysics()(s->CurrentPartType());
      std::vector<Engine::Rigidbody2D*> bodies;
      if (wheel) {
        bodies = templ->gameObject().GetComponentsInChildren<Engine::Rigidbody2D>(true);
      } else if (auto* own = templ->GetComponent<Engine::Rigidbody2D>()) {
        bodies.push_back(own);
      }
      for (const Engine::Rigidbody2D* b : bodies) {
        float m = b->mass();
        if (!wheel && s->CurrentPartType() == PT::cabin) m *= 0.5f;  // the cabin stands on two cells
        Engine::Vector2 com = b->centerOfMass();
        Engine::Vector3 p{static_cast<float>(j) * width + com.x, static_cast<float>(i) * height + com.y, 0};
        sum = sum + p * m;
        total += m;
      }
    }
  if (total == 0) return Engine::Vector3{};
  return sum * (1.f / total);
}

// --- filling and clearing -------------------------------------------------------------------
void RoverDataModel::ApplyDesign(const CoreData::CarConstructor::Zone& zone, bool countParts) {
  // Worked on as a copy, so that taking cells out does not touch the caller's design.
  CoreData::CarConstructor::Zone design = zone;
  RoverDesignCheck::ShapeLookup shapes = [this](PT t) { return MatrixOffsets(t); };
  // Only what cannot lie on the grid is taken out. A design may hold more parts of a kind than
  // the inventory does (parts given back, a server profile): each is laid and counted as used,
  // and the stored design keeps them.
  RoverDesignCheck::Sanitize(design, shapes);
  CreateAllCells();
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      const auto& cell = design[static_cast<size_t>(i)][static_cast<size_t>(j)];
      PT t = cell ? cell->ObjectType : PT::None;
      float rot = cell ? cell->RotatePosition : 0;
      if (t == PT::cabin) {
        // Skipping the rest also keeps the cabin out of the used count and the mass. If the design
        // marks the cabin's right cell too, that second call is refused, since the cell above it
        // is already Locked.
        SetCabinPosition(i, j);
        continue;
      }
      PartSlot& slot = ensureCell(i, j);
      // The cabin's upper cells are already laid by the cabin.
      bool cabinTop = (i == cabinPositionI + 1) && (j == cabinPositionJ || j == cabinPositionJ + 1) &&
                      GetPartSlot(cabinPositionI, cabinPositionJ)->CurrentPartType() == PT::cabin;
      if (cabinTop && t == PT::Locked) {
        // Written only when the angle differs, which spares a needless update and save.
        if (rot != slot.GetRotatePosition()) slot.SetLockedType(PT::Locked, rot, false);
        continue;
      }
      slot.SetType(t, GetPartSideConnectors(t), rot, false);
      if (countParts && t != PT::None && t != PT::Locked) UsePart(t);
    }
}

void RoverDataModel::FillPreloadedDesign() {
  CreateAllCells();
  ApplyDesign(CoreData::CarConstructor::PreloadedRoverZone(), false);
  // The child lists are not part of the design, so they are built once every cell is laid.
  RebuildChildSlots();
}

void RoverDataModel::PlaceFirstRover() {
  // The places follow the cabin: at (2, 4) the box goes to (2, 6), the battery to (2, 3) and the
  // wheels to (1, 6) and (1, 3). A part without a cell is neither laid nor counted.
  int ci = cabinPositionI, cj = cabinPositionJ;
  const std::pair<PT, std::pair<int, int>> parts[] = {{PT::box_base, {ci, cj + 2}},
                                                      {PT::battery_base, {ci, cj - 1}},
                                                      {PT::wheel_base, {ci - 1, cj + 2}},
                                                      {PT::wheel_base, {ci - 1, cj - 1}}};
  for (const auto& [type, at] : parts) {
    PartSlot* s = GetPartSlot(at.first, at.second);
    if (!s) continue;
    s->SetType(type, GetPartSideConnectors(type), 0, false);
    UsePart(type);
  }
}

// Without these lists canRotateThisSlot would take a part's own Locked cells for someone else's
// and refuse the turn. Each list is emptied first, so calling this again adds no duplicates.
void RoverDataModel::RebuildChildSlots() {
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      PartSlot* s = GetPartSlot(i, j);
      if (!s || !s->HoldsPart() || !multiCell(s->CurrentPartType())) continue;
      s->allChildSlots.clear();
      for (const auto& off : *MatrixOffsets(s->CurrentPartType())) {
        auto t = off.GetCellByRotation(s->GetRotatePosition());
        if (PartSlot* k = GetPartSlot(i + t.Yoffset, j + t.Xoffset); k && k != s) s->allChildSlots.push_back(k);
      }
    }
}

void RoverDataModel::clearConstructionZone() {
  // Set to 0 first, so the subtractions made by returnPart below are held at 0 and do not report a
  // new mass for each part.
  SetRoverMass(0);
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(true);
  for (int i = 0; i < constrZoneHeight; ++i)
    for (int j = 0; j < constrZoneWidth; ++j) {
      PartSlot* s = GetPartSlot(i, j);
      if (!s || s->CurrentPartType() == PT::None) continue;
      returnPart(s->CurrentPartType());
      for (PartSlot* c : s->allChildSlots)
        if (c) c->ClearType();
      s->allChildSlots.clear();
      s->ClearType();
    }
  // The cabin can return only after the clearing, because checkCabinPosition refuses Locked cells.
  SetCabinPosition();
}

void RoverDataModel::NullConstructionZone() {
  // The links are cut while the cells can still be reached; being shared, a cell may live on
  // elsewhere after the grid lets go of it.
  detachAll();
  for (auto& row : constructionZoneGM)
    for (auto& cell : row) cell.reset();
}

void RoverDataModel::InitConstructionZone() {
  RoverHooks::InitConstructionZone()(*this);
  // Runs after the hook, so cells that it put into the grid report to this model too.
  for (auto& row : constructionZoneGM)
    for (auto& cell : row)
      if (cell) attach(*cell);
}

// --- lifecycle ------------------------------------------------------------------------------
void RoverDataModel::OnEnable() {
  WhileEnabled(RaceSignals::Get().ClearConstructorZone.Subscribe([this] { clearConstructionZone(); }));
  WhileEnabled(GlobalTimeCounter::OnApplicationActive().Subscribe([this](int state) { applicationIsActive(state); }));
}

void RoverDataModel::applicationIsActive(int state) {
  // Only state 0 saves; other states are ignored.
  if (state == 0) CoreDataSaver::SaveConstructionZone();
}

// The handlers hold a pointer to this model and the cells are shared, so they must not keep
// calling it once it is disabled.
void RoverDataModel::OnDisable() { detachAll(); }

void RoverDataModel::Start() {
  // A manager set beforehand is kept. It has to be known before the set-up, because without one
  // each kind has closed sides and a single cell.
  if (!partManager) partManager = RoverHooks::ScenePartManager()();
  RunFirstFrameSetUp();
}

void RoverDataModel::RunFirstFrameSetUp() {
  // The cells are attached before the build screen's hook runs, so changes made there are already
  // heard.
  InitConstructionZone();
  RoverHooks::BuildScreenSetUp()(*this);
}

}  // namespace DH
