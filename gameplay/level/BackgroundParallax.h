#pragma once
// The level background: its description and the parallax that spreads the background sprites.
#include <memory>

#include "platform/engine.h"
#include "platform/sprites.h"

namespace DH {

// The background of the loaded level scene: a sprite collection and eight sprite ids.
class LevelConfigurations {
 public:
  std::shared_ptr<Engine::SpriteCollection> BgSpriteCollectionData;
  int IdSkySlicedSprite = -1, IdSkyObjectSprite = -1;
  int IdMd1SlicedSprite = -1, IdMd1Sprite = -1;
  int IdMd2SlicedSprite = -1, IdMd2Sprite = -1;
  int IdMd3SlicedSprite = -1, IdMd3Sprite = -1;
};

class BackgroundParallax : public Engine::Component {
 public:
  // Sizes and spreads the background sprites once they are set.
  void InstanseBackgroundSprites() { ++instanced_; }
  int timesInstanced() const { return instanced_; }

 private:
  int instanced_ = 0;
};

}  // namespace DH
