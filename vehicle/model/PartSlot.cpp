/*
 * Holds the state of one grid cell and reports its changes through WasUpdated. Connector flags are
 * kept as they stand after rotation, so placing a part or turning it moves them together with the
 * angle. Turning a part of several cells also frees the cells it covered and locks the new ones,
 * with the owner supplying the shape and taking back displaced parts.
 */
#include "vehicle/model/PartSlot.h"

#include <algorithm>

#include "platform/log.h"

namespace DH {

using PT = CoreDataShop::PartType;

bool PartSlot::HoldsPart() const { return partType != PT::None && partType != PT::Locked; }

void PartSlot::RaiseUpdatedWithChildren() {
  WasUpdated.Raise(this);
  auto children = allChildSlots;  // a listener may change the list
  for (PartSlot* c : children)
    if (c) c->WasUpdated.Raise(c);
}

void PartSlot::SetType(PT type, const PartSideMap& connectors, float rotate, bool hideImage) {
  rotatePosition = rotate;
  imageHidden = hideImage;
  if (connectors.size() <= 3)
    Engine::Log::Warning("PartSlot.SetType : Type of part: " + CoreDataShop::PartTypeName(type) +
                         " have not connectors.");
  auto side = [&](CoreData::PartSide s) {
    auto it = connectors.find(s);
    return it != connectors.end() && it->second;
  };
  // The map describes the unturned part and a side missing from it counts as closed.
  // rotatePartConnectors below then turns the flags, so callers must not turn them beforehand.
  TopConnector = side(CoreData::PartSide::top);
  BottomConnector = side(CoreData::PartSide::bottom);
  LeftConnector = side(CoreData::PartSide::left);
  RightConnector = side(CoreData::PartSide::right);
  NumberOfConnection = int(TopConnector) + int(BottomConnector) + int(LeftConnector) + int(RightConnector);
  partType = type;
  rotatePartConnectors();
  RaiseUpdatedWithChildren();
}

void PartSlot::SetLockedType(PT type, float rotate, bool hideImage) {
  partType = type;
  rotatePosition = rotate;
  imageHidden = hideImage;
  RaiseUpdatedWithChildren();
}

void PartSlot::ClearType() {
  TopConnector = BottomConnector = LeftConnector = RightConnector = false;
  imageHidden = false;
  partType = PT::None;
  rotatePosition = 0;
  WasUpdated.Raise(this);
}

// One quarter turn counter-clockwise: what faced right now faces top, and the old top ends on the
// left.
void PartSlot::rotateConnectorsOnce() {
  bool oldTop = TopConnector;
  TopConnector = RightConnector;
  RightConnector = BottomConnector;
  BottomConnector = LeftConnector;
  LeftConnector = oldTop;
}

void PartSlot::rotatePartConnectors() {
  // Whole quarter turns only: 270 gives 3 steps, and -90 gives -1, which becomes 3.
  int n = static_cast<int>(rotatePosition / 90.f) % 4;
  if (n < 0) n += 4;
  for (int i = 0; i < n; ++i) rotateConnectorsOnce();
}

void PartSlot::RotateSlot(ConstructionGrid& grid) {
  rotatePosition += 90;
  rotateConnectorsOnce();
  if (rotatePosition >= 360) rotatePosition = 0;

  // The old cover must be freed before the new one is laid, or those cells would stay Locked with
  // no part over them.
  for (PartSlot* c : allChildSlots)
    if (c) c->ClearType();
  allChildSlots.clear();

  if (HoldsPart() && owner) {
    const auto* matrix = owner->MatrixOffsets(partType);
    std::vector<PartSlot*> covered;
    if (matrix) {
      for (const auto& cell : *matrix) {
        auto turned = cell.GetCellByRotation(rotatePosition);
        int i = PosI + turned.Yoffset;
        int j = PosJ + turned.Xoffset;
        // The turn test has already refused shapes that leave the grid; this keeps any other
        // caller inside it too.
        if (i < 0 || i >= 5 || j < 0 || j >= 10) continue;
        PartSlot* k = grid[static_cast<size_t>(i)][static_cast<size_t>(j)].get();
        if (!k) continue;
        owner->returnPart(k->CurrentPartType());
        // Cells already locked for this part in an earlier pass are spared.
        for (PartSlot* kc : k->allChildSlots)
          if (kc && std::find(allChildSlots.begin(), allChildSlots.end(), kc) == allChildSlots.end()) kc->ClearType();
        k->allChildSlots.clear();
        k->SetLockedType(PT::Locked, k->GetRotatePosition(), false);
        allChildSlots.push_back(k);
        k->WasUpdated.Raise(k);
      }
    }
  }
  WasUpdated.Raise(this);
}

}  // namespace DH
