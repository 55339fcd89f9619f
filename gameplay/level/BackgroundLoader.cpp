/*
 * Once the level map is set up, puts the configured sprites on the sky and the md layers, then has
 * the parallax build its tile rows. Without a configuration the sprites keep what they have.
 */
#include "gameplay/level/BackgroundLoader.h"

#include <utility>

#include "core/config/LevelConfigurations.h"
#include "economy/CoreDataShop.h"
#include "gameplay/level/BackgroundParallax.h"
#include "gameplay/level/LevelInitial.h"

namespace DH {

void BackgroundLoader::OnEnable() { WhileEnabled(LevelInitial::LevelMapWasInit().Subscribe([this](LevelInitial*) { OnLevelMapWasInit(); })); }

void BackgroundLoader::OnLevelMapWasInit() {
  if (auto config = CoreDataShop::LevelConfig()) {
    const std::pair<Engine::SpriteRenderer*, int> sprites[] = {
        {skySlicedSprite.get(), config->IdSkySlicedSprite}, {skyObjectSprite.get(), config->IdSkyObjectSprite},
        {md1SlicedSprite.get(), config->IdMd1SlicedSprite}, {md1Sprite.get(), config->IdMd1Sprite},
        {md2SlicedSprite.get(), config->IdMd2SlicedSprite}, {md2Sprite.get(), config->IdMd2Sprite},
        {md3SlicedSprite.get(), config->IdMd3SlicedSprite}, {md3Sprite.get(), config->IdMd3Sprite}};
    for (auto [sprite, id] : sprites)
      if (sprite) sprite->SetSprite(config->BgSpriteCollectionData, id);
  }
  // This must follow the sprite changes: the rows are copies of the current sprites, spaced by
  // their current width.
  if (auto* p = bgParallax.get()) p->InstanseBackgroundSprites();
}

}  // namespace DH
