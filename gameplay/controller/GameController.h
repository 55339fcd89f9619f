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

  // The race scene's controller, found in the scene on first use.
  static GameController* Instance() {
    if (!cached_.get()) cached_ = Engine::Ref(Engine::Runtime::Get().FindObjectOfType<GameController>(true));
    return cached_.get();
  }

  Engine::Ref<PartManager> partManager;
  Engine::Ref<RoverDataModel> roverDataModel;

  static void ResetForTests() {
    ClearConstructorZone.Clear();
    GameIsRunning.Clear();
    cached_.reset();
  }

 private:
  static inline Engine::Ref<GameController> cached_;
};

}  // namespace DH
