#pragma once
// The race controller's notifications that the vehicle listens to, and its scene references.
#include "platform/engine.h"

namespace DH {

class PartManager;
class RoverDataModel;

class GameController : public Engine::Component {
 public:
  // The player confirmed clearing the grid, or the garage is about to load a stored design.
  static inline Engine::Event<> ClearConstructorZone;
  // A race starts; the rover builder builds the rover.
  static inline Engine::Event<> GameIsRunning;

  static void clearConstructorZone() { ClearConstructorZone.Raise(); }

  // The race scene's controller; it registers itself while enabled.
  static GameController* Instance() { return Engine::Runtime::Get().Service<GameController>(); }

  Engine::Ref<PartManager> partManager;
  Engine::Ref<RoverDataModel> roverDataModel;

  static void ResetForTests() {
    ClearConstructorZone.Clear();
    GameIsRunning.Clear();
  }

 protected:
  void OnEnable() override { Engine::Runtime::Get().RegisterService(this); }
  void OnDisable() override { Engine::Runtime::Get().UnregisterService(this); }
};

}  // namespace DH
