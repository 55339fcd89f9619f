#include "content/scenes/LevelHazards.h"

#include <cmath>
#include <limits>

#include "content/scenes/Scenes.h"
#include "gameplay/track/ActionObjects.h"
#include "content/scenes/RaceScreen.h"
#include "gameplay/track/BangFX.h"
#include "gameplay/track/Hazards.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/sprites.h"
#include "ui/presets/Presets.h"

namespace DH::Content {

using namespace Engine;

namespace {
// What an editor binding of a zone's enter event to "show this object" would be: it holds the
// subscription as long as the zone's object lives.
class HazardShowOnEnter : public Component {
 public:
  Subscription entered;
};

constexpr float kHazardUnits = 2;  // world units per metre

ParticleSystem* HazardEmitter(const std::string& name, Transform* parent, Vector3 local, Color colour, float rate,
                        float speed, float life, float size, float direction, float spread) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  auto* p = go->AddComponent<ParticleSystem>();
  p->rateOverTime = rate;
  p->startSpeed = RandomRange(speed * 0.6f, speed);
  p->startLifetime = RandomRange(life * 0.6f, life);
  p->startSize = RandomRange(size * 0.6f, size);
  p->startColor = colour;
  p->colorOverLifetime = Gradient::FadeOut(Color{1, 1, 1, 1});
  p->direction = direction;
  p->spread = spread;
  p->gravity = {0, -4};
  return p;
}

// The gap of the ground nearest to x (metres): its two edges; false when the ground has none.
bool HazardNearestGap(const LevelFile& file, float x, float& left, float& right) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < file.ground.size(); ++i) {
    if (file.ground[i].points.empty() || file.ground[i + 1].points.empty()) continue;
    const float l = file.ground[i].points.back().x, r = file.ground[i + 1].points.front().x;
    const float d = std::fabs((l + r) / 2 - x);
    if (d < best) {
      best = d;
      left = l;
      right = r;
    }
  }
  return best != std::numeric_limits<float>::max();
}

// A pool of lava (or acid) at the bottom of the gap nearest to the spot: what falls in is lost.
void HazardBuildLava(GameObject* spot, const LevelFile& file, const LevelFile::Spot& s, Color colour) {
  float l = 0, r = 0;
  if (!HazardNearestGap(file, s.x, l, r)) {
    Log::Warning("Content.BuildHazards : a " + s.kind + " pool needs a gap in the ground (line " +
                 std::to_string(s.line) + ")");
    return;
  }
  const float edge = std::min(file.GroundAt(l - 0.01f).value_or(0), file.GroundAt(r + 0.01f).value_or(0));
  const float width = (r - l) * kHazardUnits, depth = 3 * kHazardUnits;
  GameObject* go = CreateGameObject("Lava", spot->transform().parent());
  go->SetLayer(LayerPresets::ITEM);
  go->transform().SetLocalPosition({(l + r) / 2 * kHazardUnits, (edge - 3.5f) * kHazardUnits, 0.5f});
  MakeSprite("Pool", &go->transform(), "white_box", {0, 0, 0.1f}, colour, {width * 25, depth * 25});
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize({width, depth});
  box->SetIsTrigger(true);
  auto* lava = go->AddComponent<Lava>();
  lava->lavaParticles = Ref(HazardEmitter("Bubbles", &go->transform(), {0, depth / 2, 0}, colour, 12, 2.5f, 0.8f, 0.35f, 90, 40));
  lava->lavaParticles->radius = width / 2;
  ParticleSystem* splash = HazardEmitter("Splash", &go->transform(), {0, depth / 2, 0}, colour, 0, 9, 0.7f, 0.5f, 90, 70);
  splash->looping = false;
  splash->playOnAwake = false;
  splash->duration = 0.3f;
  splash->bursts = {{0, 24}};
  splash->gravity = {0, -20};
  splash->Stop(true);
  lava->collideParticles = {Ref(splash)};
}

// A boulder by the track that a trigger sets off as the rover comes: it rises, bursts with its
// word and scatters the light stones around it.
void HazardBuildBomb(GameObject* spot, const LevelFile::Spot& s, Color colour) {
  Transform* st = &spot->transform();
  GameObject* bombGo = CreateGameObject("Bomb", st);
  bombGo->transform().SetLocalPosition({0, 1.5f, 2});
  SpriteRenderer* picture = MakeSprite("Boulder", &bombGo->transform(), "sun", {0, 0, 0}, colour, {90, 90});
  GameObject* word = CreateGameObject("BangFX", st);
  auto* bang = word->AddComponent<BangFX>();
  bang->wordText = Ref(MakeText("Word", &word->transform(), "", {0, 0, 0}, 1.2f));
  // The burst picture comes from the impact words' sheet, whose sprite ids are the words.
  GameObject* back = CreateGameObject("WordBack", &word->transform());
  back->transform().SetLocalPosition({0, 0, 0.05f});
  auto* burst = back->AddComponent<SpriteRenderer>();
  burst->SetSprite(FxSprites(), static_cast<int>(Fx::FxConfig::EffectsBooble::Boom));
  bang->effectSprite = Ref(burst);
  bombGo->SetActive(false);
  auto* bomb = bombGo->AddComponent<Bomb>();
  bomb->meshRenderer = Ref<Renderable>(picture);
  bomb->bangFx = Ref(bang);
  for (int i = 0; i < 5; ++i) {
    GameObject* stone = CreateGameObject("Stone", st);
    stone->transform().SetLocalPosition({-3.f + 1.5f * i, 1.f + (i % 2), 2.5f});
    MakeSprite("Rock", &stone->transform(), "sun", {0, 0, 0}, colour, {30, 30});
    auto* body = stone->AddComponent<Rigidbody3D>();
    body->mass = 0.5f;
    body->useGravity = true;
    body->drag = 0.5f;
    stone->AddComponent<SphereCollider3D>()->radius = 0.3f;
  }
  // The trigger some metres before it, at the pilot's height.
  auto* zone = CreateGameObject("BombTrigger", st);
  zone->SetLayer(LayerPresets::ITEM);
  zone->transform().SetLocalPosition({-10, 3, 0});
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({2, 40});
  box->SetIsTrigger(true);
  auto* area = zone->AddComponent<TriggerArea>();
  Ref<GameObject> target(bombGo);
  zone->AddComponent<HazardShowOnEnter>()->entered = area->onTriggerEnter.Subscribe([target] {
    if (GameObject* b = target.get(); b && !b->activeSelf()) b->SetActive(true);
  });
  (void)s;
}

// A formation the race camera flies to and lingers on while the pilot passes it.
void HazardBuildCameraZone(GameObject* spot, Color colour) {
  Transform* st = &spot->transform();
  for (int i = 0; i < 3; ++i)
    MakeSprite("Spike", st, "white_box", {-1.5f + 1.5f * i, 1.2f + (i == 1), 2}, colour, {22, 70.f + 40.f * (i == 1)})
        ->transform()
        .SetLocalRotation(-20 + 20.f * i);
  GameObject* zone = CreateGameObject("CameraZone", st);
  zone->SetLayer(LayerPresets::ITEM);
  zone->transform().SetLocalPosition({0, 4, 0});
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({16, 40});
  box->SetIsTrigger(true);
  auto* area = zone->AddComponent<TriggerArea>();
  auto* cam = zone->AddComponent<TriggerAreaCameraAction>();
  cam->zoom = 0.8f;
  cam->duration = 0.6f;
  cam->ease = Ease::InOutSine;
  area->actions = {Ref<TriggerAreaAction>(cam)};
}

// A vent beside the track whose steam lifts a plate up and down.
void HazardBuildVent(GameObject* spot, Color colour) {
  Transform* st = &spot->transform();
  GameObject* vent = CreateGameObject("Vent", st);
  vent->transform().SetLocalPosition({0, 0, 2.5f});
  MakeSprite("Mouth", &vent->transform(), "white_box", {0, 0.2f, 0}, Color::FromRGBA(0x444444FF), {60, 20});
  HazardEmitter("Steam", &vent->transform(), {0, 0.4f, -0.05f}, colour, 25, 6, 1.4f, 0.6f, 90, 18)->gravity = {0, 1};
  GameObject* a = CreateGameObject("StartPoint", &vent->transform());
  a->transform().SetLocalPosition({0, 1, 0});
  GameObject* b = CreateGameObject("EndPoint", &vent->transform());
  b->transform().SetLocalPosition({0, 6, 0});
  GameObject* plate = CreateGameObject("Plate", &vent->transform());
  MakeSprite("Plate", &plate->transform(), "white_box", {0, 0, -0.1f}, Color::FromRGBA(0x8A8F9CFF), {70, 12});
  GameObject* go = CreateGameObject("Elevator", &vent->transform());
  go->SetActive(false);
  auto* e = go->AddComponent<ActionObjects::LoopElevator>();
  e->serviceObjects.StartPoint = Ref(a);
  e->serviceObjects.EndPoint = Ref(b);
  e->serviceObjects.ElevatingObject = Ref(plate);
  e->animationSpeed = 1.6f;
  e->animationType = ActionObjects::LoopElevator::AnimationType::EaseInOutQuad;
  go->SetActive(true);
}
// A UFO hovering over the track. Its beam takes the rover that drives under it: while it holds
// it, the level's pull is the carrying gravity and the saucer keeps above the rover, until the
// rover is 50 m past the spot; then it lets go and the pull comes back.
void HazardBuildUfo(GameObject* spot, const LevelFile& file, const LevelFile::Spot& s) {
  const float ground = file.GroundAt(s.x).value_or(0);
  constexpr float kHover = 7;  // metres above the ground
  GameObject* go = CreateGameObject("UFO", spot->transform().parent());
  go->transform().SetLocalPosition({s.x * kHazardUnits, (ground + kHover) * kHazardUnits, 1.5f});
  MakeSprite("Dome", &go->transform(), "sun", {0, 0.45f, 0.02f}, Color::FromRGBA(0x9FF7FFC8), {90, 60});
  MakeSprite("Saucer", &go->transform(), "sun", {0, 0, 0}, Color::FromRGBA(0x7A8AA8FF), {240, 56});
  for (int i = 0; i < 4; ++i)
    MakeSprite("Light", &go->transform(), "sun", {-1.8f + 1.2f * i, -0.2f, -0.01f}, Color::FromRGBA(0xFFE23AFF), {16, 16});
  ParticleSystem* beam = HazardEmitter("Beam", &go->transform(), {0, -0.5f, 0.05f}, Color::FromRGBA(0x7CFFE6A0), 40, 9,
                                       1.4f, 1.2f, 270, 14);
  beam->gravity = {0, 0};
  beam->radius = 1.2f;
  beam->playOnAwake = false;
  beam->Stop(true);
  // The beam reaches from under the saucer down to the ground, a little wider than a rover.
  auto* trigger = go->AddComponent<BoxCollider3D>();
  trigger->isTrigger = true;
  trigger->size = {6, kHover * kHazardUnits, 8};
  trigger->center = {0, -kHover * kHazardUnits / 2, 0};
  auto* ufo = go->AddComponent<UFOobject>();
  ufo->objectCollider = Ref<Collider3D>(trigger);
  ufo->objectTransform = Ref(go);
  ufo->objectParticleSystem = Ref(beam);
  ufo->startMovePosition = s.x * kHazardUnits;
}
}  // namespace

void BuildHazards(GameObject* obstacles, const LevelFile& file) {
  if (!obstacles) return;
  size_t i = 0;
  for (int c = 0; c < obstacles->transform().childCount(); ++c) {
    GameObject* spot = &obstacles->transform().GetChild(c)->gameObject();
    if (i >= file.hazards.size()) break;
    const LevelFile::Spot& s = file.hazards[i++];
    const std::string& k = s.kind;
    if (k == "lava")
      HazardBuildLava(spot, file, s, Color::FromRGBA(0xFF5A1EFF));
    else if (k == "acid")
      HazardBuildLava(spot, file, s, Color::FromRGBA(0x8CFF3AFF));
    else if (k == "rock" || k == "avalanche")
      HazardBuildBomb(spot, s, k == "rock" ? Color::FromRGBA(0x8A6A4AFF) : Color::FromRGBA(0xDDE6F0FF));
    else if (k == "ice" || k == "crystal" || k == "thorns")
      HazardBuildCameraZone(spot, k == "ice" ? Color::FromRGBA(0xA8E0FFFF)
                                       : k == "crystal" ? Color::FromRGBA(0xC77DFFFF) : Color::FromRGBA(0x3E6B2EFF));
    else if (k == "geyser" || k == "steam")
      HazardBuildVent(spot, Color::FromRGBA(0xF0F4F8C0));
    else if (k == "ufo")
      HazardBuildUfo(spot, file, s);
    else if (k == "storm" || k == "laser")
      HazardBuildCameraZone(spot, k == "storm" ? Color::FromRGBA(0x5A6A8AFF) : Color::FromRGBA(0xFF3A6AFF));
    else
      Log::Warning("Content.BuildHazards : no hazard of the kind " + k + " (line " + std::to_string(s.line) + ")");
  }
}

}  // namespace DH::Content
