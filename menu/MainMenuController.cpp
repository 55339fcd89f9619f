#include "menu/MainMenuController.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "sync/SyncManager.h"

namespace DH {

void MainMenuController::Awake() {
  CoreData::setGameState(CoreData::GameState::mainMenu);
  SequenceInitializer::AddInitialization(SequenceInitializer::Priority::first, "MainMenuController.FindSpecialEvent",
                                         [] { CoreData::FindSpecialEvent(); });
  Engine::Ref<MainMenuController> self(this);
  SequenceInitializer::AddInitialization(SequenceInitializer::Priority::last, "MainMenuController.Setup", [self] {
    if (self) self->Setup();
  });
}

void MainMenuController::Setup() {
  if (CoreData::lastGameState() == CoreData::GameState::startLoadingMenu)
    SceneSwitcher::TurnOffCrossFadeElement();
  else
    SceneSwitcher::StartFadeInAnimation();
  SyncManager::SendDataToSrv();
}

}  // namespace DH
