#pragma once
// The main menu scene's controller: it queues the menu's set-up and ends the scene cover.
#include "platform/engine.h"

namespace DH {

class MainMenuController : public Engine::Component {
 public:
  // At the menu's start: the first applicable offer, here the message kept for the menu
  // (MessageBox.ShowOffer). True when something was shown.
  static bool ShowOffers();

 protected:
  void Awake() override;

 private:
  void Setup();
};

}  // namespace DH
