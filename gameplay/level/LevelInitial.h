#pragma once
// The level's set-up in the race scene: it ends the scene cover once the level is ready.
#include "core/context/GameContext.h"
#include "platform/engine.h"

namespace DH {

class LevelConfig;

class LevelInitial : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  static Engine::Event<>& LevelMapWasInit();
  Engine::Ref<LevelConfig> config;

 protected:
  // Keeps the level's backdrop record in the catalogue for the background loader.
  void Awake() override;
  void Start() override;
};

struct LevelInitial::Live {
  Engine::Event<> LevelMapWasInit{};
};

inline auto LevelInitial::LevelMapWasInit() -> Engine::Event<>& { return DH::Ctx<Live>().LevelMapWasInit; }

}  // namespace DH
