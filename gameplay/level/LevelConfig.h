#pragma once
// The configuration component of a level scene: the backdrop's sprite collection and sprite ids,
// the containers of the level's objects, and the critical altitudes (metres).
#include "core/state/Level.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

class LevelConfig : public Engine::Component {
 public:
  Engine::SpriteCollectionPtr BgSpriteCollectrion;
  Level::LevelName CurrentLevelName = Level::LevelName::None;
  Engine::Ref<Engine::GameObject> ObstaclesGoCont;
  Engine::Ref<Engine::GameObject> PlanesGoCont;
  Engine::Ref<Engine::GameObject> ShotLinesGoCont;
  Engine::Ref<Engine::GameObject> FinishFlagGoCont;
  Engine::Ref<Engine::GameObject> LootsGoCont;
  Engine::Ref<Engine::GameObject> ArtGoCont;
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

  // Switches off the obstacles, planes, shot lines, finish flag, loot and decoration (each when
  // it is set).
  void SetChallengeMode() {
    for (auto* c : {&ObstaclesGoCont, &PlanesGoCont, &ShotLinesGoCont, &FinishFlagGoCont, &LootsGoCont, &ArtGoCont})
      turnOffObject(c->get());
  }
  void turnOffObject(Engine::GameObject* object) {
    if (object) object->SetActive(false);
  }
};

// A marker on the level's planes.
class PlaneConfig : public Engine::Component {};

}  // namespace DH
