#include "gameplay/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "core/state/CoreData.h"
#include "core/state/CoreDataLinks.h"
#include "core/state/LevelParam.h"
#include "gameplay/GameplayBoot.h"
#include "gameplay/GameplayConfiguration.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/controller/GameController.h"
#include "economy/offers/PackOffers.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/GarageController.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/parts/GamePartData.h"
#include "gameplay/level/CurrentLevel.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "economy/events/XmasEventDay.h"
#include "gameplay/profile/GameplayProfileAreas.h"
#include "services/EveryplaySDK.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/RaceLink.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/PartManager.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

namespace {
constexpr const char* kOwner = "gameplay";

// The snapshot of the run a checkpoint keeps, so that a failed run can go on from there.
void TakeCheckpointSnapshot(CheckPoint* checkPoint) {
  CheckPoint::LastTakenCheckpoint() = Engine::Ref(checkPoint);
  if (!checkPoint) return;
  LevelParam& run = CoreData::CurrentLevel();
  CheckpointSettings& s = checkPoint->checkpointSettings;
  s.levelParam = &run;
  s.energy = run.energy();
  s.energyLimit = run.energyLimit();
  s.energyRealLimit = run.energyRealLimit();
  s.mileage = run.mileage();
  s.turboIsActivated = run.turboIsActivated;
  s.anyPartWasBroken = run.anyPartWasBroken;
  s.cabinRoofIsAlive = ::RoofJoint::EnableRoofJoint();
  s.lastTimePointIndex = static_cast<int>(run.RealTimePoint()->size()) - 1;
  s.recordMileage = run.recordMileage();
  s.progress = run.progress();
  s.totalDistanceTravelled = run.totalDistanceTravelled();
}

BuildAreaUIView* SceneBuildScreen() {
  GameController* controller = GameController::Instance();
  return controller ? controller->buildAreaUIView.get() : nullptr;
}

// What the rover asks of the race: the current mode, the race scene's objects, the checkpoints.
void RegisterRoverEntries() {
  RoverHooks::PartLevel().Register(kOwner, [](PartType type) {
    GameMode* mode = CoreData::gameMode();
    return mode ? mode->GetPartLevel(type) : 0;
  });
  RoverHooks::InitConstructionZone().Register(kOwner, [](RoverDataModel& model) {
    if (GameMode* mode = CoreData::gameMode()) mode->InitConstructionZone(model);
  });
  RoverHooks::SaveConstructionZone().Register(kOwner, [](RoverDataModel& model, PartSlot* slot) {
    if (GameMode* mode = CoreData::gameMode()) mode->SaveConstructionZone(model, slot);
  });
  RoverHooks::ScenePartManager().Register(kOwner, [] {
    GameController* controller = GameController::Instance();
    return controller ? controller->partManager : Engine::Ref<PartManager>{};
  });
  RoverHooks::BuildScreenSetUp().Register(kOwner, [](RoverDataModel& model) {
    BuildAreaUIView* screen = SceneBuildScreen();
    if (!screen) return;
    if (!screen->WasStarted()) screen->StartAction();
    model.partMatrix = screen->MatrixOfPartPosNoScaling();
  });
  RoverHooks::ShownCellPositions().Register(kOwner, [](BuildAreaUIView* own) {
    BuildAreaUIView* screen = own ? own : SceneBuildScreen();
    return screen ? screen->GetMatrixOfPartPositions() : BuildAreaUIView::Matrix{};
  });
  RoverHooks::CheckpointTaken().Register(kOwner, &TakeCheckpointSnapshot);
  RoverHooks::CheckpointReloaded().Register(kOwner, [] {
    if (CheckPoint* last = CheckPoint::LastTakenCheckpoint().get()) ++last->countOfTry;
  });
  RoverHooks::CheckpointStartPosition().Register(kOwner, [] {
    CheckPoint* last = CheckPoint::LastTakenCheckpoint().get();
    return last ? last->RoverStartPosition() : Engine::Vector3{};
  });
}
}  // namespace

void WireGameplay() {
  RegisterRoverEntries();
  // A shared race video is named by the current mode's share name of its level.
  SDK::EveryplayManager::SetShareLocationSource([](int levelId) {
    GameMode* mode = CoreData::gameMode();
    return mode ? mode->GetLevelNameForShareVideo(levelId) : std::to_string(levelId);
  });
  // A given pack closes its offer and lets its tiles go; the carbon part dialog closes the carbon
  // pack offer too.
  GamePartData::StarterPackDialogProvide() = [] {
    if (SplashController* r = SplashController::Instance())
      if (auto* d = dynamic_cast<SplashStarterPack*>(r->splashStarterPack.get())) d->Provide();
  };
  GamePartData::StarterPackDialogResetSubWin() = [] {
    if (SplashController* r = SplashController::Instance())
      if (auto* d = dynamic_cast<SplashStarterPack*>(r->splashStarterPack.get())) d->ResetSubWinOfPlanes();
  };
  GamePartData::PackDialogResetSubWin() = [](int splashName) {
    SplashController* r = SplashController::Instance();
    if (!r || splashName != static_cast<int>(SplashNames::SplashCarbonPartDlg)) return;
    if (auto* d = dynamic_cast<SplashCarbonPartDlg*>(r->splashCarbonPartDlg.get()))
      d->ResetSubWinOfPlanes();
    else if (r->GetSplash(SplashNames::SplashCarbonPack))
      r->CloseSplash(SplashNames::SplashCarbonPack);
  };
  RegisterGameplayConfiguration();
  RegisterGameplayBoot();
  // Every layer starts a level through the framework's helper; the run it makes is the race's.
  DH2Utill::RegisterCurrentLevelStep("gameplay", &MakeCurrentLevelByMissionId);
  // The Christmas levels are the race's profile area, and the current run its level record.
  ProfileAreas::Register(ProfileAreaPlace::Xmas2016Mission, "gameplay", std::make_shared<Xmas2016MissionArea>());
  ProfileAreas::CurrentRunRecord().Set("gameplay", &CurrentRunAsRecord);
  // The race's mode objects, the mode's activation and the run's coins, for the core state.
  using Id = CoreData::GameModeId;
  CoreDataLinks::RegisterGameMode(Id::None, "gameplay", [] { return std::make_shared<GameMode>(); });
  CoreDataLinks::RegisterGameMode(Id::Normal, "gameplay", [] { return std::make_shared<GameModeNormal>(); });
  CoreDataLinks::RegisterGameMode(Id::SpecialEvent, "gameplay", [] { return std::make_shared<GameModeSpecialEvent>(); });
  CoreDataLinks::ActivateGameMode().Set("gameplay", [](GameMode& mode) { mode.OnEnable(); });
  CoreDataLinks::CurrentRunCoins().Set("gameplay", [] { return CoreData::CurrentLevel().Coin; });
  // The winter event's record asks its mode for the day while the season runs.
  XmasEventDayHook().Set("gameplay", [] { GameModeSpecialEvent::Self()->UpdateTimer(); });
}

}  // namespace DH
