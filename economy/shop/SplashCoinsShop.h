#pragma once
// The coins and crystals shop dialog (so far only what the money box asks of it): the crystals
// the player is short of, shown as a note for a few seconds while the shop is up.
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"

namespace DH {

class SplashCoinsShop : public BaseWindow {
 public:
  static constexpr float NOTE_SECONDS = 3;
  int needCrystals = -1;                   // the crystal shortfall to mention, -1 for none
  Engine::Ref<Engine::TextMesh> messageText; // the note

  // Shows the note of the missing crystals while needCrystals > 0, for NOTE_SECONDS.
  void updateMessageText();

 protected:
  void OnEnable() override;

 private:
  Engine::RoutineId noteRoutine_;
};

}  // namespace DH
