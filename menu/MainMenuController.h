#pragma once
// The main menu scene's controller: it queues the menu's set-up and ends the scene cover.
#include "platform/engine.h"

namespace DH {

class MainMenuController : public Engine::Component {
 protected:
  void Awake() override;

 private:
  void Setup();
};

}  // namespace DH
