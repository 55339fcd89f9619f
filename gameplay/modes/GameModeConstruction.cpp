// How the modes fill and keep the rover model's grid.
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
  if (!CoreData::CarConstructor::PreloadedRoverZoneIsClear()) {
    model.ApplyDesign(CoreData::CarConstructor::ConstructionZone(), true);
  } else if (Engine::Prefs::HasKey("FirstRover")) {
    model.SetCabinPosition();
  } else {
    model.SetCabinPosition();
    model.PlaceFirstRover();
    Engine::Prefs::SetInt("FirstRover", 1);
  }
  InitChildPartSlots(model);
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

void GameModeSpecialEvent::InitConstructionZone(RoverDataModel& model) { model.FillPreloadedDesign(); }

}  // namespace DH
