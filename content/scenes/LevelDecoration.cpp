#include "content/scenes/LevelDecoration.h"

#include <memory>

#include "content/scenes/Scenes.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/level/BackgroundParallax.h"
#include "gameplay/level/RaceDecoration.h"
#include "platform/physics2d.h"
#include "ui/presets/Presets.h"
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

// The drawn snow cover: the band between the ground and the snow's surface, with a bright rim.
class SnowCoverRenderer : public Renderable {
 public:
  std::vector<Vector2> ground, surface;  // world units, left to right, the same x
  Color fill = Color::FromRGBA(0xDCE8F4F0);
  Color rim = Color::FromRGBA(0xFFFFFFFF);
  void Submit(Renderer& renderer) override {
    const RectF view = renderer.currentCamera().WorldRect();
    const float z = transform().position().z;
    for (size_t i = 1; i < ground.size() && i < surface.size(); ++i) {
      if (ground[i].x < view.x - 1 || ground[i - 1].x > view.x + view.width + 1) continue;
      QuadDraw band;
      band.color = fill;
      band.z = z;
      band.corners[0] = ground[i - 1];
      band.corners[1] = ground[i];
      band.corners[2] = surface[i];
      band.corners[3] = surface[i - 1];
      renderer.Draw(std::move(band));
      QuadDraw top;
      top.color = rim;
      top.z = z - 0.01f;
      top.corners[0] = surface[i - 1] - Vector2{0, 0.15f};
      top.corners[1] = surface[i] - Vector2{0, 0.15f};
      top.corners[2] = surface[i];
      top.corners[3] = surface[i - 1];
      renderer.Draw(std::move(top));
    }
  }
};

constexpr float kUnitsPerMetre = 2;
constexpr float kSnowDepth = 0.5f;  // metres; the firm ground lies this far under the surface

// One stretch of snow over ground without a gap, `points` its ground line in metres.
void SnowStretch(GameObject* planes, const std::vector<Vector2>& points, int number) {
  GameObject* go = CreateGameObject("Snow" + std::to_string(number), &planes->transform());
  go->transform().SetLocalPosition({0, 0, -0.05f});
  std::vector<Vector2> ground, surface, outline;
  for (Vector2 p : points) {
    ground.push_back(p * kUnitsPerMetre);
    surface.push_back(Vector2{p.x, p.y + kSnowDepth} * kUnitsPerMetre);
  }
  outline = surface;
  for (auto it = ground.rbegin(); it != ground.rend(); ++it) outline.push_back(*it);
  auto* soft = go->AddComponent<PolygonCollider2D>();
  soft->SetPoints(outline);
  soft->SetFriction(0.3f);
  // The firm ground under the snow, which the snow makes on its first frame from its own outline;
  // wheels on it run on snow.
  GameObject* firm = CreateGameObject("Collision", &go->transform());
  firm->SetTag(TagPresets::Snow);
  auto* snow = go->AddComponent<DH::Snow>();
  snow->colliderOffset = {0, -kSnowDepth * kUnitsPerMetre};
  // Soft enough that a rover of the planet ploughs through a drift, slower.
  snow->resistanceMultiplierX = 2;
  snow->resistanceMultiplierY = 3;
  // The snow thrown up behind the parts that plough through it.
  GameObject* spray = CreateGameObject("SnowSpray", &go->transform());
  auto* p = spray->AddComponent<ParticleSystem>();
  p->looping = false;
  p->playOnAwake = false;
  p->maxParticles = 300;
  p->rateOverTime = 0;
  p->startLifetime = RandomRange(0.4f, 0.9f);
  p->startSize = RandomRange(0.15f, 0.35f);
  p->startColor = Color{1, 1, 1, 0.95f};
  p->colorOverLifetime = Gradient{{0, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 0}}};
  p->spread = 35;
  p->gravity = {0, -6};
  p->simulateInWorldSpace = true;
  snow->snowEmit = Engine::Ref(p);
  snow->ParticlesCountMultiplier = 2;
  // Drawn in front of the rover, so that what ploughs through the snow is half hidden in it.
  GameObject* cover = CreateGameObject("SnowCover", &go->transform());
  cover->transform().SetPosition({0, 0, -0.6f});
  auto* drawn = cover->AddComponent<SnowCoverRenderer>();
  drawn->ground = std::move(ground);
  drawn->surface = std::move(surface);
}

}  // namespace

void BuildSnowFields(GameObject* planes, const LevelFile& file) {
  if (!planes) return;
  int n = 0;
  for (const LevelFile::SnowField& field : file.snowFields) {
    // The ground line under the field, a point a metre; a gap ends one stretch and the ground
    // beyond it begins the next.
    std::vector<Vector2> run;
    const float end = field.x + field.length;
    for (float x = field.x;; x = std::min(end, x + 1.0f)) {
      if (std::optional<float> g = file.GroundAt(x)) {
        run.push_back({x, *g});
      } else {
        if (run.size() >= 2) SnowStretch(planes, run, ++n);
        run.clear();
      }
      if (x >= end) break;
    }
    if (run.size() >= 2) SnowStretch(planes, run, ++n);
  }
}

void BuildLevelDecoration(GameObject* art, const LevelFile& file) {
  if (!art) return;
  if (file.snowMax > 0) Snow(art, file);
  if (file.lightningMax > 0) Lightning(art, file);
  if (file.airship) Ship(art);
}

}  // namespace DH::Content
