#pragma once
// The level's set-up in the race scene: it ends the scene cover once the level is ready.
#include "platform/engine.h"

namespace DH {

class LevelInitial : public Engine::Component {
 public:
  static inline Engine::Event<> LevelMapWasInit;

 protected:
  void Start() override;
};

}  // namespace DH
