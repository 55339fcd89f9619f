/*
 * Pushes wreckage around once it has come loose. The one-off blasts happen in Start, while the
 * broken turbo thrusts and spins in Update until its energy is used up. Directions and spins are
 * partly drawn from RoverRandom, so two identical wrecks can fly differently.
 */
#include "vehicle/physics/Debris.h"

#include <cmath>

#include "services/AudioManager.h"
#include "vehicle/physics/PartSpecialPhysics.h"
#include "vehicle/physics/RoverRandom.h"

namespace DH::CarElement {

void L1TurboBroken::Awake() {
  cachedRigidbody2d = Engine::Ref(GetComponent<Engine::Rigidbody2D>());
  // A zero rndVector means no spin was set, so a side and a torque of 0 to 10 are drawn; a preset
  // vector keeps its own randomTorque as well.
  if (rndVector == Engine::Vector2{}) {
    rndVector = RoverRandom::Coin() ? Engine::Vector2{0, -1} : Engine::Vector2{0, 1};
    randomTorque = 5.f * RoverRandom::Range(0.f, 2.f);
  }
}

void L1TurboBroken::Update() {
  if (energy <= 0 || !cachedRigidbody2d) return;
  // The fire particle is only a look.
  const float dt = Engine::Time::deltaTime();
  // At 60 frames a second 60 * dt is 1, so a power of 102 pushes with a force of 10.
  force = Engine::Vector2{1, 0} * (60.f * power * dt) / 10.2f;
  cachedRigidbody2d->AddRelativeForce(force);
  cachedRigidbody2d->AddTorque(randomTorque * rndVector.y);
  if (PartSpecialPhysics::TickFuelTimer(spendFuelTimer)) energy -= consumption;
  power -= 10.f * dt;
}

void BrokenPart::OnCollisionEnter2D(const Engine::Collision2D& collision) {
  using Clip = AudioManager::ClipNameID;
  if (!isVisible || AudioManager::IsFxActive(Clip::Part_smithersHit)) return;
  AudioManager::PlayHitFx(Clip::Part_smithersHit, 10.f * collision.relativeVelocity.Magnitude());
}

}  // namespace DH::CarElement

namespace DH::RoverPart {

void L1BoxSkulBroken::Start() {
  AudioManager::PlayHitFx(AudioManager::ClipNameID::Part_explosion, -1);
  for (Engine::Rigidbody2D* rb : Engine::Live(parts)) {
    if (!rb) continue;
    Engine::Vector2 dir{CarElement::RoverRandom::Range(-1.f, 1.f), CarElement::RoverRandom::Range(0.3f, 1.f)};
    rb->AddRelativeForce(dir * BoxPartsExplosionForce);
  }
  const Engine::Vector3 c = transform().position();
  for (Engine::Collider2D* col : Engine::Physics2D::OverlapCircleAll({c.x, c.y}, 7)) {
    Engine::Rigidbody2D* rb = col->attachedRigidbody();
    if (!rb) continue;
    const Engine::Vector3 p = col->transform().position();
    Engine::Vector2 dir = Engine::Vector2{p.x - c.x, p.y - c.y}.Normalized();
    // Scaling by mass gives light and heavy bodies the same change of speed. A body with several
    // colliders in the circle is pushed once for each of them.
    rb->AddRelativeForce(dir * (rb->mass() * RoverPartsExplosionForce));
  }
}

}  // namespace DH::RoverPart

void AddForceOnStart::Start() {
  using DH::CarElement::RoverRandom;
  cachedRb2d = Engine::Ref(GetComponent<Engine::Rigidbody2D>());
  if (!cachedRb2d) return;
  const Engine::Vector2 up = cachedRb2d->GetRelativeVector({0, 1});
  if (!randomizeDirection) {
    cachedRb2d->AddForce(up * startForce);
    return;
  }
  // With a startForce of 600 the sideways part lies between -200 and 200, and the spin below
  // between -60 and 60.
  const float r = RoverRandom::Range(-startForce / 3, startForce / 3);
  cachedRb2d->AddForce(Engine::Vector2{r, 1} + up * startForce);
  cachedRb2d->AddTorque(RoverRandom::Range(-startForce / 10, startForce / 10));
}
