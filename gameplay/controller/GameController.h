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

  // The race scene's controller, found in the scene on first use.
  static GameController* Instance() {
    if (!cached_().get()) cached_() = Engine::Ref(Engine::Runtime::Get().FindObjectOfType<GameController>(true));
    return cached_().get();
  }

  PartManager* partManager = nullptr;
  RoverDataModel* roverDataModel = nullptr;

 private:
  static Engine::Ref<GameController>& cached_();
};

struct GameController::Live {
  Engine::Event<> ClearConstructorZone{};
  Engine::Event<> GameIsRunning{};
  Engine::Ref<GameController> cached_{};
};

inline auto GameController::ClearConstructorZone() -> Engine::Event<>& { return DH::Ctx<Live>().ClearConstructorZone; }
inline auto GameController::GameIsRunning() -> Engine::Event<>& { return DH::Ctx<Live>().GameIsRunning; }
inline auto GameController::cached_() -> Engine::Ref<GameController>& { return DH::Ctx<Live>().cached_; }

}  // namespace DH
