#include "content/scenes/MinimapContent.h"

#include <algorithm>

#include "content/scenes/LevelScenes.h"
#include "content/scenes/RaceScreen.h"
#include "gameplay/hud/Minimap.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace DH::Content {

using namespace Engine;

namespace {
SpriteRenderer* Icon(const char* name, Transform* parent, const char* sprite, float z) {
  auto sprites = RaceSprites();
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition({0, 0, z});
  auto* s = go->AddComponent<SpriteRenderer>();
  const int id = sprites->GetSpriteIdByName(sprite);
  if (id < 0) Log::Warning(std::string("Content.BuildMinimap : no sprite named ") + sprite);
  s->SetSprite(sprites, id);
  return s;
}
}  // namespace

DH::Minimap* BuildMinimap(Transform* upperRight) {
  // 4 x 2 minimap units, shown 1.5 times as large: 300 x 150 pixels at 1280 x 720.
  GameObject* root = CreateGameObject("Minimap", upperRight);
  root->transform().SetLocalPosition({-3.45f, -3.6f, 0});
  root->transform().SetLocalScale({1.5f, 1.5f, 1});
  GameObject* container = CreateGameObject("Container", &root->transform());
  GameObject* quad = CreateGameObject("renderMinimap", &container->transform());
  auto* mesh = quad->AddComponent<MeshRenderer>();
  SpriteRenderer* checkpoint = Icon("CheckPointIcon", &root->transform(), "minimap_checkpoint", 0);
  SpriteRenderer* finish = Icon("FinishIcon", &root->transform(), "minimap_finish", 0);
  SpriteRenderer* rover = Icon("RoverIcon", &root->transform(), "minimap_point", 0);
  rover->SetZOffset(-0.01f);  // over the checkpoint and the finish where they meet

  // The camera of the level picture: the drawn ground only, on a clear background; it stays off
  // but for the one shot of each build, and comes first in any frame it is on.
  GameObject* camObject = CreateGameObject("MinimapCamera", &root->transform());
  auto* cam = camObject->AddComponent<Camera>();
  cam->SetCullingMask(1u << kGroundLayer);
  cam->SetClearColor(Color{0, 0, 0, 0});
  cam->SetDepth(-5);
  camObject->SetActive(false);

  auto* minimap = root->AddComponent<DH::Minimap>();
  minimap->cameraMinimap = Engine::Ref(cam);
  minimap->container = Engine::Ref(container);
  minimap->rendererMinimap = Engine::Ref(mesh);
  minimap->roverIcon = Engine::Ref(rover);
  minimap->checkPointIcon = Engine::Ref(checkpoint);
  minimap->finishIcon = Engine::Ref(finish);
  // A brighter green than the default, readable over the bright skies of the planets.
  minimap->color = Color{0.2f, 0.9f, 0.3f, 1};
  minimap->numberOfLines = 60;
  // The window follows the rover up and down, centred on it, until it reaches the picture's top
  // or bottom quarter (a factor of 1 puts the window at the picture's edge).
  minimap->yOffsetOfMinimap = [](float t) { return std::min(2 * t, 1.0f); };
  return minimap;
}

}  // namespace DH::Content
