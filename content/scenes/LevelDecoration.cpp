#include "content/scenes/LevelDecoration.h"

#include <memory>

#include "content/scenes/Scenes.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/level/RaceDecoration.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/tween.h"

namespace DH::Content {

using namespace Engine;

namespace {

SpriteRenderer* SkyArt(const std::string& name, Transform* parent, const char* sprite, Vector3 local, float rotation = 0) {
  auto sprites = SpriteTable("backgrounds", "Art/backgrounds", "Content.BuildLevelDecoration");
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  go->transform().SetLocalRotation(rotation);
  auto* s = go->AddComponent<SpriteRenderer>();
  s->SetSprite(sprites, sprites->GetSpriteIdByName(sprite));
  return s;
}

// What rides with the view hangs under the race camera; without one (a level built alone), under
// the level's art.
Transform* ViewParent(GameObject* art) {
  if (GlobalCam* cam = GlobalCam::instance())
    if (Camera* planet = cam->planetCamera.get()) return &planet->transform();
  return &art->transform();
}

void Snow(GameObject* art, const LevelFile& file) {
  GameObject* go = CreateGameObject("Snowfall", &art->transform());
  auto* p = go->AddComponent<ParticleSystem>();
  p->looping = true;
  p->playOnAwake = true;
  p->maxParticles = 500;
  p->startLifetime = RandomRange(3.5f, 5.0f);
  p->startSpeed = RandomRange(2.5f, 4.5f);
  p->startSize = RandomRange(0.18f, 0.36f);
  p->startColor = Color{1, 1, 1, 0.9f};
  p->colorOverLifetime = Gradient{{0, Color{1, 1, 1, 0}}, {0.1f, Color{1, 1, 1, 1}}, {0.85f, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 0}}};
  p->direction = 260;  // down, a little against the way the rover drives
  p->spread = 20;
  // Wide enough for the view zoomed out at speed.
  p->radius = 24;
  p->gravity = {0, -0.6f};
  p->simulateInWorldSpace = true;
  auto* snow = go->AddComponent<ActionObjects::Snowfall>();
  snow->snowfallSystem = Engine::Ref(p);
  snow->minEmissionRate = file.snowMin;
  snow->maxEmissionRate = file.snowMax;
}

void Lightning(GameObject* art, const LevelFile& file) {
  Transform* view = ViewParent(art);
  GameObject* go = CreateGameObject("Flash", view);
  // In the sky of the view, behind the ground (the camera stands 10 in front of the level).
  go->transform().SetLocalPosition({0, 0, 14});
  GameObject* at = CreateGameObject("FlashTransform", &go->transform());
  at->transform().SetLocalPosition({4, 4, 0});
  SpriteRenderer* glow = SkyArt("Glow", &at->transform(), "lightning_glow", {0, 1.5f, 0.02f});
  SpriteRenderer* bolt = SkyArt("Bolt", &at->transform(), "lightning_bolt", {0, 0, 0}, 12);
  SpriteRenderer* fork = SkyArt("Fork", &at->transform(), "lightning_bolt", {0.7f, -1.6f, 0.01f}, -28);
  fork->transform().SetLocalScale({0.7f, 0.45f, 1});
  for (SpriteRenderer* s : {glow, bolt, fork}) s->SetColor(Color{1, 1, 1, 0});
  auto* flash = go->AddComponent<Flash>();
  flash->flashTransform = Engine::Ref(at);
  flash->x = {-9, 9};
  flash->y = {2.5f, 5};
  flash->t = {file.lightningMin, file.lightningMax};
  // One flash: the bolt and its glow light up at once and fade within a third of a second.
  for (SpriteRenderer* s : {glow, bolt, fork}) {
    Engine::Ref<SpriteRenderer> ref(s);
    auto fade = std::make_shared<TweenPtr>();
    flash->startAnimation.AddBinding(s, "Flash", [ref, fade] {
      SpriteRenderer* r = ref.get();
      if (!r) return;
      r->SetColor(Color{1, 1, 1, 1});
      ReplaceTween(*fade, DOColor(*r, Color{1, 1, 1, 0}, 0.35f)->SetEase(Ease::InQuad));
    });
  }
}

void Ship(GameObject* art) {
  Transform* view = ViewParent(art);
  GameObject* go = CreateGameObject("Airship", view);
  go->transform().SetLocalPosition({0, 0, 15});
  GameObject* ship = CreateGameObject("Ship", &go->transform());
  ship->transform().SetLocalPosition({8, 4.2f, 0});
  Transform* st = &ship->transform();
  SkyArt("Body", st, "airship_body", {0, 0, 0.01f});
  SkyArt("Fin", st, "airship_fin", {-2.0f, 0.35f, 0.02f}, 90);
  SkyArt("Gondola", st, "airship_gondola", {0.2f, -0.75f, 0});
  auto* drift = go->AddComponent<Airship>();
  drift->airShipTransform = Engine::Ref(ship);
  // Slow enough to stay in view for a whole race; it sinks a little as the rover climbs.
  drift->speedCoeff = 0.012f;
  drift->altitudeCoeff = 2.0f;
}

}  // namespace

void BuildLevelDecoration(GameObject* art, const LevelFile& file) {
  if (!art) return;
  if (file.snowMax > 0) Snow(art, file);
  if (file.lightningMax > 0) Lightning(art, file);
  if (file.airship) Ship(art);
}

}  // namespace DH::Content
