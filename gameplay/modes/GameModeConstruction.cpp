// How the modes fill and keep the rover model's grid.
#include <optional>

#include "gameplay/modes/GameMode.h"
#include "gameplay/controller/GameController.h"
#include "platform/prefs.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

int GameModeNormal::GetPartLevel(CoreDataShop::PartType partType) { return GamePartData::GetPartLevel(partType); }

void GameModeNormal::InitConstructionZone(RoverDataModel& model) {
  model.CreateAllCells();
  // The grid lays what it can of the stored design; the design itself stays as it was written,
  // so a cell the grid leaves out (a part kind this version does not know, a part reaching
  // outside the grid) is stored again until the player puts something in its place.
  std::optional<CoreData::CarConstructor::Zone> asWritten;
  if (!CoreData::CarConstructor::PreloadedRoverZoneIsClear()) {
    asWritten = CoreData::CarConstructor::ConstructionZone();
    model.ApplyDesign(*asWritten, true);
  } else if (Engine::Prefs::HasKey("FirstRover")) {
    model.SetCabinPosition();
  } else {
    model.SetCabinPosition();
    model.PlaceFirstRover();
    Engine::Prefs::SetInt("FirstRover", 1);
  }
  InitChildPartSlots(model);
  if (asWritten) {
    CoreData::CarConstructor::ConstructionZone() = *asWritten;
    CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  }
  if (GameController* controller = GameController::Instance())
    if (BuildAreaUIView* screen = controller->buildAreaUIView.get()) screen->UpdateCenterOfMass();
}

void GameModeNormal::SaveConstructionZone(RoverDataModel&, PartSlot* slot) {
  if (!slot) return;
  if (slot->PosI < 0 || slot->PosI >= CoreData::CarConstructor::CoustructionZoneHeight || slot->PosJ < 0 ||
      slot->PosJ >= CoreData::CarConstructor::CoustructionZoneWidth)
    return;
  CoreData::CarConstructor::ConstructionZone()[static_cast<size_t>(slot->PosI)][static_cast<size_t>(slot->PosJ)] =
      CoreData::CarConstructor::PartShortInfo(slot->CurrentPartType(), slot->GetRotatePosition());
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
}

}  // namespace DH
