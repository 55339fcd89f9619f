#pragma once
// The race scene's background dresser.
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

class BackgroundParallax;

// Dresses the level background from the level's configuration once the level map is set up.
class BackgroundLoader : public Engine::Component {
 public:
  Engine::Ref<BackgroundParallax> bgParallax;
  Engine::Ref<Engine::SpriteRenderer> skySlicedSprite, skyObjectSprite;
  Engine::Ref<Engine::SpriteRenderer> md1SlicedSprite, md1Sprite, md2SlicedSprite, md2Sprite, md3SlicedSprite, md3Sprite;

 protected:
  void OnEnable() override;

 private:
  void OnLevelMapWasInit();
};

}  // namespace DH
