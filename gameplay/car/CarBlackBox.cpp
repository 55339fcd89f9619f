/*
 * Records what the rover's parts touch, and turns the velocity of the rover's body into a speed in
 * km/h. Contacts are kept by part id until DeleteCollision drops the entry.
 */
#include "gameplay/car/CarBlackBox.h"

namespace DH {

namespace {
constexpr int kPartsLayer = 11;
constexpr int kBrokenPartsLayer = 13;
// Distance per second in world units to km/h: 2 world units are 1 m.
constexpr float kUnitsPerSecondToKmh = 3.6f / 2.f;
constexpr float kSpeedSmoothing = 0.2f;
}  // namespace

void CarBlackBox::UpdateCollision(const Engine::Collision2D& collision, int partId) {
  const bool ownIsHero = collision.ownCollider && collision.ownCollider->gameObject().CompareTag("Hero");
  for (const auto& p : collision.contacts) {
    const bool otherIsParts = p.collider && p.collider->gameObject().layer() == kPartsLayer;
    if (!(otherIsParts && ownIsHero)) contactHappened() = true;
    // Hero colliders may raise the flag above but store no contact. Of several usable points the
    // last one stays.
    if (!p.collider || p.collider->gameObject().layer() == kBrokenPartsLayer || ownIsHero) continue;
    currentContacts()[partId] = ContactRecord{p.point, p.normal};
  }
}

void CarBlackBox::DeleteCollision(int partId) { currentContacts().erase(partId); }

void CarBlackBox::Measure(float) {
  Engine::Rigidbody2D* rb = roverRigidbody2D().get();
  if (!rb) return;
  Engine::Vector2 v = rb->velocity();
  speedVector() = Engine::Vector3{v.x, v.y, 0};
  // Only horizontal motion counts: 10 units per second is 18 km/h, and the smoothed speed goes
  // from 0 to 3.6, then 6.48.
  exactSpeed() = v.x * kUnitsPerSecondToKmh;
  speed() += (exactSpeed() - speed()) * kSpeedSmoothing;
}

}  // namespace DH
