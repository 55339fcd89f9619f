#pragma once
// The result dialog that ends every race that stops: the outcome's header, the hint, the
// distance or the time with the record marks and the reward the run earned. The current mode
// builds what it shows (its level-end configuration hooks) and decides what closing it leads to.
// It does not stop the game time: the race goes on behind it.
#include <memory>
#include <string>

#include "core/state/CoreData.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"

namespace DH {

class LevelEndedConfiguration;

class SplashLevelEnded : public SplashBase {
 public:
  // The header pictures, as sprite ids of the dialog's collection.
  enum class HeaderType : int { challengeComplete = 6, timeIsUp = 69, pilotDown = 72, outOfEnergy = 73, levelComplete = 178 };
  static HeaderType GameStateToHeaderType(CoreData::GameState state);

  Engine::Ref<Engine::TextMesh> headerText;
  Engine::Ref<Engine::TextMesh> hintText;
  Engine::Ref<Engine::TextMesh> resultText;
  Engine::Ref<Engine::TextMesh> rewardText;
  // Closing is accepted once the dialog has shown itself.
  bool buttonIsActive = false;
  std::shared_ptr<LevelEndedConfiguration> configuration;
  CoreData::GameState spashGameState = CoreData::GameState::none;

  bool tryClose();
  bool AndroindBackButtonPress() override { return tryClose(); }
  void menuUIItemClick() override { tryClose(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void updateView();
  Engine::Routine showContent();
};

}  // namespace DH
