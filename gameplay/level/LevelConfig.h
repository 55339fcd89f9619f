#pragma once
// The configuration component of a level scene: the backdrop's sprite collection and sprite ids,
// and the critical altitudes.
#include "gameplay/level/Level.h"
#include "platform/engine.h"
#include "platform/sprites.h"

namespace DH {

class LevelConfig : public Engine::Component {
 public:
  Engine::SpriteCollectionPtr BgSpriteCollectrion;
  Level::LevelName CurrentLevelName = Level::LevelName::None;
  int IdSkySlicedSprite = 0;
  int IdSkyObjectSprite = 0;
  int IdMd1Sprite = 0;
  int IdMd1SlicedSprite = 0;
  int IdMd2Sprite = 0;
  int IdMd2SlicedSprite = 0;
  int IdMd3Sprite = 0;
  int IdMd3SlicedSprite = 0;
  float LevelTopPosition = 30;
  float LevelBottomPosition = -20;
};

}  // namespace DH
