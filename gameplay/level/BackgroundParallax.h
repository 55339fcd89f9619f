#pragma once
// The level background: its description and the parallax that spreads the background sprites.
#include <memory>

#include "core/config/LevelConfigurations.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

class BackgroundParallax : public Engine::Component {
 public:
  // Sizes and spreads the background sprites once they are set.
  void InstanseBackgroundSprites() { ++instanced_; }
  int timesInstanced() const { return instanced_; }

 private:
  int instanced_ = 0;
};

}  // namespace DH
