#include "menu/Wiring.h"

#include "economy/bars/KTplayButtonController.h"
#include "menu/MainMenuCarousel.h"

namespace DH {

void WireMenu() {
  // The community button does nothing while the carousel in view holds its scrolling (an unlock
  // plays). A carousel away from view holds its scrolling too, which says nothing of an unlock.
  DH2::KTplayButtonController::TapAllowed().Register("menu", [] {
    DH2::NewMainMenuPlaneGenerator* carousel = DH2::NewMainMenuPlaneGenerator::Instance();
    if (!carousel || !carousel->postGenerationComplate() || !carousel->gameObject().activeInHierarchy()) return true;
    return carousel->scrollAllowed();
  });
}

}  // namespace DH
