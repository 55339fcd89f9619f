#pragma once
// The backdrop of the level being played: its sprite collection and the sprite ids of the sky and
// the three middle-ground layers, each plain and sliced.
#include "platform/sprites.h"

namespace DH {

class LevelInitial;

class LevelConfigurations {
 public:
  int IdSkySlicedSprite = -1;
  int IdSkyObjectSprite = -1;
  int IdMd1Sprite = -1;
  int IdMd1SlicedSprite = -1;
  int IdMd2Sprite = -1;
  int IdMd2SlicedSprite = -1;
  int IdMd3Sprite = -1;
  int IdMd3SlicedSprite = -1;
  Engine::SpriteCollectionPtr BgSpriteCollectionData;

  LevelConfigurations() = default;
  // Copies the ids and the collection from the level initialiser's configuration component; a
  // level without one gives an empty backdrop record. The race defines it beside the level
  // initialiser (gameplay/level/LevelConfigurations.cpp), which alone makes one.
  explicit LevelConfigurations(const LevelInitial& levelInitial);
};

}  // namespace DH
