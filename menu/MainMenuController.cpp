#include "menu/MainMenuController.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "sync/SyncManager.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/pages/PageController.h"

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
  // The navigator's state outlives the scene: a player back from a race finds the page and the
  // back stack as they left them.
  if (DH2::PageController::CurrentPage() == DH2::Pages::Id::None) DH2::PageController::SetFisrtPage(DH2::Pages::Get(DH2::Pages::Id::MainMenu));
  DH2::PageController::ReopenPage();
  ShowOffers();
}

bool MainMenuController::ShowOffers() { return MessageBox::ShowOffer(); }

}  // namespace DH
