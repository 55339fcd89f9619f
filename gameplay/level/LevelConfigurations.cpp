/*
 * Copies the backdrop's sprite ids and sprite collection out of the level scene's configuration
 * component.
 */
#include "core/config/LevelConfigurations.h"

#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/LevelInitial.h"

namespace DH {

LevelConfigurations::LevelConfigurations(const LevelInitial& levelInitial) {
  const LevelConfig* c = levelInitial.config.get();
  // Without the component the members keep the values they were initialised with.
  if (!c) return;
  IdSkySlicedSprite = c->IdSkySlicedSprite;
  IdSkyObjectSprite = c->IdSkyObjectSprite;
  IdMd1Sprite = c->IdMd1Sprite;
  IdMd1SlicedSprite = c->IdMd1SlicedSprite;
  IdMd2Sprite = c->IdMd2Sprite;
  IdMd2SlicedSprite = c->IdMd2SlicedSprite;
  IdMd3Sprite = c->IdMd3Sprite;
  IdMd3SlicedSprite = c->IdMd3SlicedSprite;
  BgSpriteCollectionData = c->BgSpriteCollectrion;
}

}  // namespace DH
