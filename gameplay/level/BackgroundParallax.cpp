/*
 * Moves layered backgrounds to give depth in the race and in the menu, and makes snow that slows
 * what passes through it. In the race, InstanseBackgroundSprites builds the tile rows and stores
 * the layers' rest positions, after which speed events scroll the layers and altitude events shift
 * them vertically. The menu version follows a moving object instead and computes each offset
 * afresh from the rest position. Snow pairs a trigger outline, which applies drag and emits
 * particles, with a second collider on a child object.
 */
#include "gameplay/level/BackgroundParallax.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "ui/util/DebugLog.h"
#include "platform/log.h"
#include "platform/render.h"
#include "ui/presets/Presets.h"
#include "vehicle/parts/Part.h"

namespace {

// A copy of a sprite object and the sprites directly under it (the engine copies objects through
// templates; background tiles are plain sprites, so they are copied by their settings).
Engine::GameObject* CopySprite(Engine::GameObject& source, Engine::Transform* parent) {
  Engine::GameObject* go = Engine::CreateGameObject(source.name(), parent);
  go->SetLayer(source.layer());
  go->transform().SetLocalPosition(source.transform().localPosition());
  go->transform().SetLocalRotation(source.transform().localRotation());
  go->transform().SetLocalScale(source.transform().localScale());
  if (auto* s = source.GetComponent<Engine::SpriteRenderer>()) {
    auto* c = go->AddComponent<Engine::SpriteRenderer>();
    c->SetSprite(s->collection(), s->spriteId());
    c->SetColor(s->color());
    c->SetScale(s->scale());
    c->SetAnchor(s->anchor());
    // Dimensions are carried over only for sliced sprites; the other modes get their size from the
    // sprite and its scale.
    if (s->mode() == Engine::SpriteMode::Sliced) c->SetDimensions(s->dimensions());
    c->SetZOffset(s->zOffset());
  }
  // The recursion goes down through sprite children at any depth, but a child without a sprite is
  // left out together with everything below it.
  for (Engine::Transform* child : source.transform().children())
    if (child->gameObject().GetComponent<Engine::SpriteRenderer>()) CopySprite(child->gameObject(), &go->transform());
  return go;
}

float HalfWidth(const Engine::SpriteRenderer* s) {
  if (!s) return 0;
  return s->WorldSize().x / 2;
}

void Debug(const std::string& line) { DH::LogDebug("BackgroundParallax." + line); }

}  // namespace

namespace DH {

// --- race background -------------------------------------------------------------------------------
void BackgroundParallax::InstanseBackgroundSprites() {
  // Call this once per set of sprites: each call makes new copies and appends to parallaxTiles and
  // defaultPositionBg, which are read by layer index.
  ++instanced_;
  FitSky();
  Debug("InstanseBackgroundSprites : the sky fills the screen's width");
  for (const auto& ref : TiledSprites) {
    std::vector<Engine::Ref<Engine::GameObject>> row;
    Engine::SpriteRenderer* source = ref.get();
    if (!source) {
      // An empty row keeps parallaxTiles in step with the indices of TiledSprites.
      parallaxTiles.push_back(row);
      continue;
    }
    Engine::GameObject& go = source->gameObject();
    Engine::Transform* parent = go.transform().parent();
    const float h = HalfWidth(source);
    const Engine::Vector3 at = go.transform().localPosition();
    // The factors count half widths, so steps of 2 put the tiles edge to edge. For a tile 10 wide,
    // h is 5 and the copies stand at -40, -30, -20 and -10, with the original at 0 and four more
    // to its right.
    for (int j : {-8, -6, -4, -2}) {
      Engine::GameObject* copy = CopySprite(go, parent);
      copy->transform().SetLocalPosition({at.x + h * static_cast<float>(j), at.y, at.z});
      row.push_back(Engine::Ref(copy));
    }
    row.push_back(Engine::Ref(&go));
    for (int j : {2, 4, 6, 8}) {
      Engine::GameObject* copy = CopySprite(go, parent);
      copy->transform().SetLocalPosition({at.x + h * static_cast<float>(j), at.y, at.z});
      row.push_back(Engine::Ref(copy));
    }
    parallaxTiles.push_back(std::move(row));
  }
  Debug("InstanseBackgroundSprites : the tile rows are made");
  // A missing layer still gets an entry, so that index i means the same layer in both lists.
  for (const auto& layer : layersTransform)
    defaultPositionBg.push_back(layer ? layer->transform().localPosition() : Engine::Vector3{});
  Debug("InstanseBackgroundSprites : the layers' rest positions are kept");
}

// Takes the last of SlicedSprites as the sky. Its first height is remembered, a negative
// skyHeight_ meaning not yet measured, so that repeated fits do not build on an already enlarged
// one. For a 1920 by 1080 screen at zoom 2 the sky becomes 960 wide and at least 540 + 80 = 620
// high.
void BackgroundParallax::FitSky() {
  if (SlicedSprites.empty()) return;
  Engine::SpriteRenderer* sky = SlicedSprites.back().get();
  if (!sky) return;
  if (skyHeight_ < 0) skyHeight_ = sky->dimensions().y;
  const float zoom = DH::CameraConfig::CameraZoomFactor();
  // The screen's height at the sky's density, with a margin for the background's rise and fall.
  const float h = std::max(skyHeight_, std::ceil(DH::CameraConfig::ScreenHeight() / zoom) + 80);
  sky->SetDimensions({std::ceil(DH::CameraConfig::ScreenWidth() / zoom), h});
}

void BackgroundParallax::setDimentionsForBg() {
  const float w = std::ceil(DH::CameraConfig::ScreenWidth() / DH::CameraConfig::CameraZoomFactor());
  for (const auto& ref : SlicedSprites)
    if (Engine::SpriteRenderer* s = ref.get()) s->SetDimensions({w, s->dimensions().y});
}

void BackgroundParallax::Start() {
  subscriptions_ += Engine::Screen::resized().Subscribe([this] { FitSky(); });
  subscriptions_ += DH::CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { FitSky(); });
  subscriptions_ += DH::CarBlackBox::exactSpeedWasChanged().Subscribe([this] { MoveBySpeed(DH::CarBlackBox::exactSpeed()); });
  subscriptions_ += DH::CarBlackBox::altitudeWasChanged().Subscribe([this] { MoveByAltitude(DH::CarBlackBox::altitude()); });
}

void BackgroundParallax::OnDestroy() { subscriptions_.clear(); }

// Each speed event moves a layer by a step from where it stands: a coefficient of 0.5 at speed 20
// shifts it 0.1 to the left. Layers, coefficients and tiled sprites are matched by index; a layer
// without a coefficient stays still.
void BackgroundParallax::MoveBySpeed(float exactSpeed) {
  for (size_t i = 0; i < layersTransform.size(); ++i) {
    Engine::GameObject* layer = layersTransform[i].get();
    if (!layer) continue;
    const float k = i < layersSpeedCoeff.size() ? layersSpeedCoeff[i] : 0;
    Engine::Vector3 p = layer->transform().localPosition();
    p.x += -k * exactSpeed / 100;
    // A layer without a tiled sprite gets 0 here, which turns the wrap below off.
    const float h = i < TiledSprites.size() ? HalfWidth(TiledSprites[i].get()) : 0;
    // Back by one tile width; the row of nine tiles hides the jump.
    if (h > 0 && (p.x <= -2 * h || p.x >= 2 * h)) p.x = 0;
    layer->transform().SetLocalPosition(p);
  }
}

// The height is worked out from the rest position, not from the last one, so repeated events do
// not add up. A coefficient of 2 at altitude 50 puts the layer 1 unit below its rest height. The x
// that MoveBySpeed has reached is kept.
void BackgroundParallax::MoveByAltitude(float altitude) {
  for (size_t i = 0; i < layersTransform.size(); ++i) {
    // Altitude events can arrive before InstanseBackgroundSprites has stored the rest positions.
    if (i >= defaultPositionBg.size()) {
      Debug("MoveByAltitude : the background was not set up");
      return;
    }
    Engine::GameObject* layer = layersTransform[i].get();
    if (!layer) continue;
    const Engine::Vector3 d = defaultPositionBg[i];
    const float a = i < layersAltitudeCoeff.size() ? layersAltitudeCoeff[i] : 0;
    layer->transform().SetLocalPosition({layer->transform().localPosition().x, d.y - a * altitude / 100, d.z});
  }
}

// --- menu background -------------------------------------------------------------------------------

int MenuParallax::TilesFor(float viewWidth, float w) {
  // A width of zero or less must not reach the division. A view 25 wide with tiles of 10 gives
  // ceil(2.5) + 1 = 4 tiles; views up to two tiles wide get 3.
  if (w <= 0) return 3;
  if (viewWidth > 2 * w) return static_cast<int>(std::ceil(viewWidth / w)) + 1;
  return 3;
}

Engine::Vector2 MenuParallax::OffsetFor(const Layer& layer, Engine::Vector2 motion, float halfTile) {
  Engine::Vector2 o{-layer.SpeedCoeff.x * motion.x, -layer.SpeedCoeff.y * motion.y};
  if (layer.Sprite && halfTile > 0) {
    // The offset is folded into one tile width around zero, so the layer never strays more than
    // half a tile. With halfTile 5, an offset of -12 leaves -2 and becomes 3, while 12 leaves 2
    // and becomes -3. Adding or subtracting half a tile gives the same picture, as the two differ
    // by one whole tile.
    const float m = std::fmod(o.x, 2 * halfTile);  // keeps the sign of o.x
    o.x = o.x < 0 ? m + halfTile : m - halfTile;
  }
  return o;
}

void MenuParallax::Start() {
  transform().SetLocalPosition(positionOnScene);
  for (Layer& layer : layers) {
    Engine::SpriteRenderer* sprite = layer.Sprite.get();
    if (sprite) {
      const float w = sprite->WorldSize().x;
      Engine::GameObject& go = sprite->gameObject();
      const Engine::Vector3 x0 = go.transform().position();
      layer.numberOfSprites = TilesFor(CameraConfig::ScreenWidthPerUnits(), w);
      std::vector<Engine::GameObject*> row{&go};
      for (int k = 1; k < layer.numberOfSprites; ++k) row.push_back(CopySprite(go, go.transform().parent()));
      // The row starts one tile to the left of the original place, so the original sprite itself
      // moves there and the first copy takes its position. This is why x0 is read beforehand.
      for (size_t k = 0; k < row.size(); ++k)
        row[k]->transform().SetPosition({x0.x + (static_cast<float>(k) - 1) * w, x0.y, x0.z});
    }
    if (Engine::GameObject* t = layer.LayerTransform.get()) layer.DefaultPosition = t->transform().localPosition();
  }
}

void MenuParallax::Update() {
  Engine::GameObject* driver = MotionObjectTransform.get();
  if (!driver) return;
  const Engine::Vector3 p = driver->transform().position();
  const Engine::Vector2 now{p.x, p.y};
  // moved_ forces the first placement even if the object stands exactly at the initial value of
  // lastMotionObjectPozition.
  if (moved_ && now == lastMotionObjectPozition) return;
  move(now);
  moved_ = true;
  lastMotionObjectPozition = now;
}

void MenuParallax::move(Engine::Vector2 motion) {
  for (const Layer& layer : layers) {
    Engine::GameObject* t = layer.LayerTransform.get();
    if (!t) continue;
    // Without a sprite the half width is 0, and OffsetFor then returns the plain offset without
    // folding it.
    const float h = layer.Sprite ? layer.Sprite->WorldSize().x / 2 : 0;
    const Engine::Vector2 o = OffsetFor(layer, motion, h);
    t->transform().SetLocalPosition(layer.DefaultPosition + Engine::Vector3{o.x, o.y, 0});
  }
}

// --- snow ------------------------------------------------------------------------------------------
void Snow::Start() { CreatePhysics(colliderOffset); }

// Turns the object's own outline into a trigger and gives a child a collider with the same points,
// friction and bounciness, moved by the offset. An existing "Collision" child is reused, so
// calling again updates it. Returns false if the object has no polygon collider to start from.
bool Snow::CreatePhysics(Engine::Vector2 offset) {
  auto* soft = GetComponent<Engine::PolygonCollider2D>();
  if (!soft) return false;
  soft->SetIsTrigger(true);
  Engine::Transform* child = transform().Find("Collision");
  if (!child) {
    Engine::GameObject* go = Engine::CreateGameObject("Collision", &transform());
    go->SetLayer(gameObject().layer());
    child = &go->transform();
  }
  auto* ground = child->gameObject().GetComponent<Engine::PolygonCollider2D>();
  if (!ground) ground = child->gameObject().AddComponent<Engine::PolygonCollider2D>();
  ground->SetFriction(soft->friction());
  ground->SetBounciness(soft->bounciness());
  ground->SetPoints(soft->points());
  child->SetLocalPosition({offset.x, offset.y, child->localPosition().z});
  return true;
}

// A failed search is cached as well, so colliders that belong to no part do not walk up their
// parents on every physics step.
DH::Part* Snow::partOf(Engine::Collider2D* collider) {
  auto it = cacheParts.find(collider);
  if (it != cacheParts.end()) return it->second.get();
  DH::Part* part = collider->gameObject().GetComponentInParent<DH::Part>();
  cacheParts[collider] = Engine::Ref(part);
  return part;
}

// Drag against the horizontal motion grows with the square root of the speed, and lift acts only
// while falling. With v = (4, -2), all factors 1 and dt 0.02, the force is (-2 * 100 * 0.02, 2 *
// 500 * 0.02) = (-4, 20).
Engine::Vector2 Snow::PartForce(Engine::Vector2 v, Engine::Vector2 factors, float dt) const {
  const float sign = v.x < 0 ? -1.f : 1.f;
  Engine::Vector2 f{-sign * std::sqrt(std::fabs(v.x)) * 100 * resistanceMultiplierX * factors.x * dt, 0};
  if (v.y < 0) f.y = -v.y * 500 * resistanceMultiplierY * factors.y * dt;
  return f;
}

// The same drag without any multipliers and with a fifth of the lift: the fall of 2 above gives 4
// instead of 20.
Engine::Vector2 Snow::PlainForce(Engine::Vector2 v, float dt) {
  const float sign = v.x < 0 ? -1.f : 1.f;
  Engine::Vector2 f{-sign * std::sqrt(std::fabs(v.x)) * 100 * dt, 0};
  if (v.y < 0) f.y = -v.y * 100 * dt;
  return f;
}

void Snow::OnTriggerStay2D(Engine::Collider2D* other) {
  // Nothing is pushed while the game time is stopped.
  if (!other || DH::CoreDataOptions::GameTimeScale() <= 0) return;
  const float dt = Engine::Time::fixedDeltaTime();
  // A part is pushed through its connector's body, which need not be on the collider's own object.
  // Anything else needs a body of its own and is affected only on the two layers tested below.
  if (DH::Part* part = partOf(other)) {
    Engine::Rigidbody2D* body = part->connector.partRigidbody.get();
    if (!body) return;
    const Engine::Vector2 factors = part->info.moodResistance;
    body->AddForce(PartForce(body->velocity(), factors, dt));
    emitFrom(*body);
    return;
  }
  auto* own = other->gameObject().GetComponent<Engine::Rigidbody2D>();
  if (!own) return;
  const int layer = other->gameObject().layer();
  if (layer == DH::LayerPresets::BROKEN_PARTS)
    own->AddForce(PartForce(own->velocity(), {1, 1}, dt));
  else if (layer == DH::LayerPresets::BODY)
    own->AddForce(PlainForce(own->velocity(), dt));
}

void Snow::emitFrom(Engine::Rigidbody2D& body) {
  Engine::ParticleSystem* emit = snowEmit.get();
  if (!emit) return;
  const Engine::Vector2 v = body.velocity();
  const float s = v.Magnitude();
  const float w = body.angularVelocity();
  const Engine::Vector2 p = body.position();
  // Only x and y follow the body; the emitter keeps its own depth.
  emit->transform().SetPosition({p.x, p.y, emit->transform().position().z});
  // Facing against the motion, turned further with the spin.
  const float against = s > 1e-4f ? std::atan2(-v.y, -v.x) * Engine::Mathf::Rad2Deg : 0;
  // A body moving straight up gives -90, and a spin of 10 turns that to -60.
  emit->direction = against + w * 3;
  // The speed scales with both motion and spin, so a body that does not spin gives its particles
  // no start speed.
  emit->startSpeed = Engine::RandomRange(s / 15 * std::fabs(w / 3) * ParticlesVelocityMultiplier);
  // Rounding down means slow bodies throw nothing: with a multiplier of 1, a speed below 10 gives
  // 0 particles and 25 gives 2.
  const int count = static_cast<int>(std::floor(s * 0.1f * ParticlesCountMultiplier));
  if (count > 0) emit->Emit(count);
}

}  // namespace DH
