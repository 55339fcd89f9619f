/*
 * Runs three track hazards: a lava pool, a rising bomb and a UFO that follows what it catches.
 * Lava reacts once to each rover part or broken piece, remembers it in destroedParts and draws
 * splashes from a reusable set of particle systems. The bomb's move tween leads to the impact word
 * and then to the explosion coroutine. The UFO replaces the global 2D gravity while carrying_ is
 * true, and letGo puts the old value back.
 */
#include "gameplay/track/Hazards.h"

#include <algorithm>
#include <cmath>

#include "vehicle/common/RaceRandom.h"
#include "gameplay/track/BangFX.h"
#include "platform/render.h"
#include "ui/presets/Presets.h"
#include "vehicle/parts/Part.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

// ---- lava ---------------------------------------------------------------------------------------
void Lava::Start() {
  // As a trigger the pool lets parts sink in and reports them to OnTriggerEnter2D.
  if (auto* own = gameObject().GetComponent<Engine::Collider2D>()) own->SetIsTrigger(true);
  if (Engine::ParticleSystem* surface = lavaParticles.get()) surface->Pause();
}

void Lava::Update() {
  // The surface bubbles only while a camera sees the pool.
  bool seen = false;
  if (Engine::Camera* cam = Engine::Camera::main()) {
    // The orthographic size is half the view's height. With size 9 the half width is 9 * 16 / 9 =
    // 16, so with the margin of 4 the pool's origin counts as seen within 20 units sideways and 13
    // up or down.
    const float half = cam->orthographicSize();
    const float aspect = 16.f / 9.f;
    const Engine::Vector3 c = cam->transform().position(), p = transform().position();
    seen = std::fabs(p.x - c.x) <= half * aspect + 4 && std::fabs(p.y - c.y) <= half + 4;
  }
  // Play and Pause are called only when visibility changes, not every frame.
  if (seen == visible_) return;
  visible_ = seen;
  if (Engine::ParticleSystem* surface = lavaParticles.get()) {
    if (seen)
      surface->Play();
    else
      surface->Pause();
  }
}

bool Lava::Handled(const Engine::Object* o) const {
  return std::find(destroedParts.begin(), destroedParts.end(), o) != destroedParts.end();
}

void Lava::OnTriggerEnter2D(Engine::Collider2D* other) {
  if (!other) return;
  Part* part = other->gameObject().GetComponent<Part>();
  // The collider may sit on a child object of the part.
  if (!part) part = other->gameObject().GetComponentInParent<Part>();
  if (part) {
    // Keyed by the part, so a part with several colliders is destroyed and splashed once.
    if (Handled(part)) return;
    // This delay is shared by the parts, so it is written before the event that starts the
    // destruction.
    CarElement::PartPhysics::DELAY_BEFORE_DESTRUCTION() = delayBeforePartDestruction;
    part->OnPartDestroy.Raise(Part::DestroyReason::Lava);
    // The cabin gets the destroy event and the splash but no push.
    if (!part->info.IsCabin()) {
      // Upwards whatever the level's gravity, and as strong as it.
      if (Engine::Rigidbody2D* body = other->attachedRigidbody()) {
        // With gravity -10 and a random factor of 1.5 the impulse is +15.
        const float g = Engine::Physics2D::gravity().y;
        body->AddForce({0, -g * RaceRandom::Range(minimalPushUpForce, maximalPushUpForce)}, Engine::ForceMode2D::Impulse);
      }
    }
    destroedParts.push_back(part);
    PlaySplash(part->transform().position());
    return;
  }
  // A broken piece without a Part is remembered by its collider and gets only the splash.
  if (other->gameObject().layer() == LayerPresets::BROKEN_PARTS && !Handled(other)) {
    destroedParts.push_back(other);
    PlaySplash(other->transform().position());
  }
}

bool Lava::PlaySplash(Engine::Vector3 at) {
  // Drops references whose particle system is gone, so the loop and the copying below can
  // dereference the rest.
  collideParticles.erase(std::remove_if(collideParticles.begin(), collideParticles.end(),
                                        [](const Engine::Ref<Engine::ParticleSystem>& p) { return !p; }),
                         collideParticles.end());
  if (collideParticles.empty()) return false;
  Engine::ParticleSystem* chosen = nullptr;
  // An idle system is reused before a new one is made.
  for (auto& p : collideParticles)
    if (!p->AnyAlive()) {
      chosen = p.get();
      break;
    }
  if (!chosen) {
    // At the limit the splash is skipped: with a maximum of 3 and three systems still alive,
    // nothing plays.
    if (static_cast<int>(collideParticles.size()) >= maxCollideParticlesNumber) return false;
    // The first system is the template. Its settings are copied one by one, so a setting missing
    // from this list keeps its default in the copies.
    const Engine::ParticleSystem& first = *collideParticles.front();
    Engine::GameObject* go = Engine::CreateGameObject(first.gameObject().name(), &transform());
    go->SetLayer(first.gameObject().layer());
    auto* copy = go->AddComponent<Engine::ParticleSystem>();
    copy->duration = first.duration;
    copy->looping = first.looping;
    // Together with the Stop below, this keeps the copy quiet until it has been placed.
    copy->playOnAwake = false;
    copy->rateOverTime = first.rateOverTime;
    copy->bursts = first.bursts;
    copy->maxParticles = first.maxParticles;
    copy->startLifetime = first.startLifetime;
    copy->startSpeed = first.startSpeed;
    copy->startSize = first.startSize;
    copy->startColor = first.startColor;
    copy->direction = first.direction;
    copy->spread = first.spread;
    copy->radius = first.radius;
    copy->gravity = first.gravity;
    copy->colorOverLifetime = first.colorOverLifetime;
    copy->sizeOverLifetime = first.sizeOverLifetime;
    copy->texture = first.texture;
    copy->zOffset = first.zOffset;
    copy->Stop(true);
    // Kept for later splashes, and counted towards the limit.
    collideParticles.push_back(Engine::Ref(copy));
    chosen = copy;
  }
  chosen->transform().SetPosition(at);
  chosen->Play();
  return true;
}

// ---- bomb ---------------------------------------------------------------------------------------
void Bomb::OnEnable() {
  Engine::GameObject* body = trElement.get();
  if (!body) body = &gameObject();
  Engine::Transform& t = body->transform();
  Engine::Ref<Bomb> self(this);
  // The target is fixed here from the current position: from y = 2 with endPositionOy 3 the bomb
  // rises to 5. The growth below takes the same moveTime, but only the move's end sets off the
  // explosion.
  auto move = Engine::DOMove(t, t.position() + Engine::Vector3{0, endPositionOy, 0}, moveTime);
  move->SetEase(Engine::Ease::Linear);
  move->OnComplete([self] {
    Bomb* b = self.get();
    if (!b) return;
    // Looked up again, since trElement may have gone during the move.
    Engine::GameObject* e = b->trElement ? b->trElement.get() : &b->gameObject();
    if (BangFX* word = b->bangFx.get()) word->Show(Fx::FxConfig::EffectType::Bomb, e->transform().position());
    if (b->isActiveAndEnabled()) b->StartCoroutine(b->explode());
  });
  setMoveAnimation(move);
  auto grow = Engine::DOScale(t, Engine::Vector3{1.2f, 1.2f, 1.2f}, moveTime);
  grow->SetEase(Engine::Ease::Linear);
  setScaleAnimation(grow);
}

Engine::Routine Bomb::explode() {
  // The word is already up for this moment before the bomb's mesh disappears.
  co_await Engine::WaitForSeconds{0.2f};
  if (Engine::Renderable* r = meshRenderer.get()) r->SetEnabled(false);
  Engine::GameObject* e = trElement ? trElement.get() : &gameObject();
  const Engine::Vector3 at = e->transform().position();
  for (Engine::Collider3D* c : Engine::Physics3D::OverlapSphere(at, kPushRadius)) {
    Engine::Rigidbody3D* body = c->attachedRigidbody();
    if (!body) continue;
    Engine::Vector3 d = c->transform().position() - at;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Scales the offset to length 1: (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A collider
    // right at the centre gets a zero vector instead of a division by zero.
    d = len > 1e-6f ? d * (1 / len) : Engine::Vector3{0, 0, 0};
    // Multiplying by mass gives light and heavy bodies the same acceleration, and distance within
    // the radius does not weaken it.
    body->AddRelativeForce(d * (body->mass * kPushFactor));
  }
}

// ---- UFO ----------------------------------------------------------------------------------------
Engine::Transform& UFOobject::body() { return objectTransform ? objectTransform->transform() : transform(); }

void UFOobject::OnTriggerEnter3D(Engine::Collider3D* other) {
  // One catch at a time. A second one would also save the carrying gravity as the level's own.
  if (!other || carrying_) return;
  if (Engine::ParticleSystem* beam = objectParticleSystem.get()) beam->Play();
  followObjectTransform = Engine::Ref(&other->gameObject());
  // Keeps the height difference: a catch at y = 3 under a UFO at 8 gives -5, so when the catch
  // rises to 4 the UFO goes to 4 + 5 = 9.
  deltaPositionOY = other->transform().position().y - body().position().y;
  // Must be read before SetGravity overwrites it.
  tmpGravityForce = Engine::Physics2D::gravity().y;
  Engine::Physics2D::SetGravity({0, kCarryGravity});
  carrying_ = true;
}

void UFOobject::Update() {
  if (!carrying_) return;
  Engine::GameObject* carried = followObjectTransform.get();
  // A catch that is gone (a rover rebuilt at a checkpoint) is let go as one carried too far,
  // or the level would keep the carrying gravity for the rest of the run.
  if (carried && carried->activeInHierarchy()) {
    const Engine::Vector3 c = carried->transform().position();
    // The range is measured sideways from startMovePosition, not from where the catch was made:
    // with 50 and a followDistance of 20 it runs from 30 to 70.
    if (std::fabs(c.x - startMovePosition) <= followDistance) {
      body().SetPosition({c.x, c.y - deltaPositionOY, body().position().z});
      return;
    }
  }
  letGo();
}

void UFOobject::letGo() {
  followObjectTransform.reset();
  carrying_ = false;
  // Only the vertical part was saved, so the horizontal part becomes zero.
  Engine::Physics2D::SetGravity({0, tmpGravityForce});
}

// A UFO that goes while it carries something gives the level its gravity back.
void UFOobject::OnDestroy() {
  // Gravity is global and outlives this object.
  if (carrying_) letGo();
}

}  // namespace DH
