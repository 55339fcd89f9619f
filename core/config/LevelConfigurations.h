#pragma once
// The backdrop of the level being played: its sprite collection and the sprite ids of the sky and
// the three middle-ground layers, each plain and sliced.
#include "platform/sprites.h"

namespace DH {

class LevelInitial;

class LevelConfigurations {
 public:
  int IdSkySlicedSprite = 0;
  int IdSkyObjectSprite = 0;
  int IdMd1Sprite = 0;
  int IdMd1SlicedSprite = 0;
  int IdMd2Sprite = 0;
  int IdMd2SlicedSprite = 0;
  int IdMd3Sprite = 0;
  int IdMd3SlicedSprite = 0;
  Engine::SpriteCollectionPtr BgSpriteCollectionData;

  // Copies the ids and the collection from the level initialiser's configuration component; a
  // level without one gives an empty backdrop record.
  explicit LevelConfigurations(const LevelInitial& levelInitial);
};

}  // namespace DH
