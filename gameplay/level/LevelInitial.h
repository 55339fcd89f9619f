#pragma once
// The level's set-up in the race scene: it ends the scene cover once the level is ready.
#include "platform/engine.h"

namespace DH {

class LevelConfig;

class LevelInitial : public Engine::Component {
 public:
  static inline Engine::Event<> LevelMapWasInit;
  Engine::Ref<LevelConfig> config;

 protected:
  // Keeps the level's backdrop record in the catalogue for the background loader.
  void Awake() override;
  void Start() override;
};

}  // namespace DH
