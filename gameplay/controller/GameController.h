#pragma once
// The race controller's notifications that the vehicle listens to, and its scene references.
#include "core/context/GameContext.h"
#include "platform/engine.h"

namespace DH {

class PartManager;
class RoverDataModel;

class GameController : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  // The player confirmed clearing the grid, or the garage is about to load a stored design.
  static Engine::Event<>& ClearConstructorZone();
  // A race starts; the rover builder builds the rover.
  static Engine::Event<>& GameIsRunning();

  static void clearConstructorZone() { ClearConstructorZone().Raise(); }

  // The race scene's controller; it registers itself while enabled.
  static GameController* Instance() { return Engine::Runtime::Get().Service<GameController>(); }

  Engine::Ref<PartManager> partManager;
  Engine::Ref<RoverDataModel> roverDataModel;

 protected:
  void OnEnable() override { Engine::Runtime::Get().RegisterService(this); }
  void OnDisable() override { Engine::Runtime::Get().UnregisterService(this); }
};

struct GameController::Live {
  Engine::Event<> ClearConstructorZone{};
  Engine::Event<> GameIsRunning{};
};

inline auto GameController::ClearConstructorZone() -> Engine::Event<>& { return DH::Ctx<Live>().ClearConstructorZone; }
inline auto GameController::GameIsRunning() -> Engine::Event<>& { return DH::Ctx<Live>().GameIsRunning; }

}  // namespace DH
