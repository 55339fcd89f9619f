/*
 * Moves simple 3D bodies, keeps track of which colliders touch, and answers sphere queries and
 * floor heights. Enabled colliders and floors enter themselves in shared lists, and landing, touch
 * notices and queries all work from those lists. In a fixed update a body turns forces, gravity
 * and drag into velocity, moves, and is then set back on a floor line it came down through. A
 * collider compares its world box with the others and keeps what it touches in inside_, so a
 * change in that list becomes an enter or exit notice for the listeners on its own object.
 */
#include "platform/physics3d.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// The enabled colliders; each removes itself when disabled or destroyed, so the list never
// holds a dead one, and a fresh runtime starts with it empty.
std::vector<Collider3D*>& Live() {
  static std::vector<Collider3D*> all;
  return all;
}
std::vector<Ground3D*>& LiveFloors() {
  static std::vector<Ground3D*> all;
  return all;
}
Vector3& Gravity() {
  static Vector3 g{0, -9.81f, 0};
  return g;
}
float Dist2(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

void Rigidbody3D::AddForce(Vector3 force, ForceMode3D mode) {
  if (mode == ForceMode3D::Impulse) {
    // An impulse acts on the velocity at once: 4 on a mass of 2 adds 2. A plain force waits in
    // pendingForce_ for the next fixed update.
    if (mass > 0) velocity = velocity + force * (1.f / mass);
  } else {
    pendingForce_ = pendingForce_ + force;
  }
}

void Rigidbody3D::AddRelativeForce(Vector3 force, ForceMode3D mode) { AddForce(force, mode); }

void Rigidbody3D::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  if (mass > 0) velocity = velocity + pendingForce_ * (dt / mass);
  // Forces last one step, so a steady push has to be added anew each step.
  pendingForce_ = {};
  if (useGravity) velocity = velocity + Gravity() * dt;
  // The clamp at zero keeps a strong drag from reversing the motion: at a step of 0.02, drag 10
  // leaves a factor of 0.8, and anything from 50 up stops the body.
  if (drag > 0) velocity = velocity * std::max(0.f, 1 - drag * dt);
  Transform& t = transform();
  const Vector3 before = t.position();
  // The move uses the velocity just updated, and the old position goes to Land to tell which side
  // of the line the body came from.
  t.SetPosition(before + velocity * dt);
  Land(before);
}

void Rigidbody3D::Land(Vector3 before) {
  if (LiveFloors().empty()) return;
  const Collider3D* shape = GetComponent<Collider3D>();
  if (!shape || shape->isTrigger || !shape->isActiveAndEnabled()) return;
  Transform& t = transform();
  Vector3 lo, hi;
  shape->Bounds(lo, hi);
  const float below = t.position().y - lo.y;  // from the body's origin down to its lowest point
  const float x = (lo.x + hi.x) / 2;
  for (const Ground3D* floor : LiveFloors()) {
    const std::optional<float> h = floor->HeightAt(x);
    if (!h || lo.y >= *h) continue;
    // Only what comes down onto the line lands; what is already under it (in a hole, below the
    // next piece) goes on falling.
    const std::optional<float> was = floor->HeightAt(x - (t.position().x - before.x));
    // The earlier low point is held against the line under the earlier x, so a body running up a
    // slope still counts as above it. With the line at 0 and below at 0.5, an origin going from
    // 0.6 to 0.4 had its low point at 0.1, so it lands and is set to 0.5. The 0.05 margin allows
    // for a body resting a hair under the line.
    if (before.y - below < (was ? *was : *h) - 0.05f) continue;
    t.SetPosition({t.position().x, *h + below, t.position().z});
    // A hard landing bounces a little; a body that only settles comes to rest.
    if (velocity.y < 0) velocity.y = velocity.y < -1 ? -velocity.y * floor->bounciness : 0;
    // Friction 0.6 at a step of 0.02 keeps 0.988 of the sideways speed for each step of contact.
    const float keep = std::max(0.f, 1 - floor->friction * Time::fixedDeltaTime());
    velocity.x *= keep;
    velocity.z *= keep;
    return;
  }
}

Rigidbody3D* Collider3D::attachedRigidbody() const {
  for (const Transform* t = &const_cast<Collider3D*>(this)->transform(); t; t = t->parent())
    if (auto* b = t->gameObject().GetComponent<Rigidbody3D>()) return b;
  return nullptr;
}

bool Collider3D::ReachesSphere(Vector3 p, float r) const {
  Vector3 lo, hi;
  Bounds(lo, hi);
  // Clamping gives the point of the box nearest to p, or p itself when it lies inside, so a centre
  // within the box is always reached for any radius.
  const Vector3 q{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  return Dist2(p, q) <= r * r;
}

// Compares boxes even for spheres: two of radius 1 set 1.9 apart in both x and y overlap here,
// though their centres are about 2.7 apart. Faces that just meet count as overlapping.
bool Collider3D::Overlaps(const Collider3D& other) const {
  Vector3 a0, a1, b0, b1;
  Bounds(a0, a1);
  other.Bounds(b0, b1);
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

void Collider3D::OnEnable() { Live().push_back(this); }

void Collider3D::OnDisable() {
  auto& all = Live();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // No exit notices go out from here; a collider that still lists this one drops it in its own
  // next update.
  inside_.clear();
}

namespace {
Collision3D CollisionWith(Collider3D* self, Collider3D* other) {
  Collision3D c;
  c.collider = other;
  // A reference to a destroyed collider reads null, hence the checks on other.
  c.rigidbody = other ? other->attachedRigidbody() : nullptr;
  c.gameObject = other ? &other->gameObject() : nullptr;
  const Vector3 mine = self->attachedRigidbody() ? self->attachedRigidbody()->velocity : Vector3{};
  const Vector3 theirs = c.rigidbody ? c.rigidbody->velocity : Vector3{};
  c.relativeVelocity = theirs - mine;
  return c;
}
}  // namespace

void Collider3D::SolidContacts() {
  std::vector<PhysicsListener3D*> listeners;
  for (Component* c : gameObject().GetComponents<Component>())
    if (auto* l = dynamic_cast<PhysicsListener3D*>(c)) listeners.push_back(l);
  if (listeners.empty()) {
    // Forgetting the contacts means a listener added later hears an enter for what is already
    // touching.
    inside_.clear();
    return;
  }
  auto touches = [this](Collider3D* c) {
    return c && c != this && !c->isTrigger && c->isActiveAndEnabled() && (attachedRigidbody() || c->attachedRigidbody()) &&
           Overlaps(*c);
  };
  for (auto it = inside_.begin(); it != inside_.end();) {
    Collider3D* c = it->get();
    if (touches(c)) {
      const Collision3D hit = CollisionWith(this, c);
      for (PhysicsListener3D* l : listeners) l->OnCollisionStay3D(hit);
      ++it;
      continue;
    }
    const Collision3D gone = CollisionWith(this, c);
    it = inside_.erase(it);
    if (c)
      for (PhysicsListener3D* l : listeners) l->OnCollisionExit3D(gone);
  }
  const std::vector<Collider3D*> all = Live();  // a listener may switch colliders on or off
  for (Collider3D* c : all) {
    if (!touches(c)) continue;
    if (std::any_of(inside_.begin(), inside_.end(), [c](const Ref<Collider3D>& r) { return r.get() == c; })) continue;
    inside_.push_back(Ref<Collider3D>(c));
    const Collision3D hit = CollisionWith(this, c);
    for (PhysicsListener3D* l : listeners) l->OnCollisionEnter3D(hit);
  }
}

void Collider3D::FixedUpdate() {
  if (!isTrigger) {
    SolidContacts();
    return;
  }
  // Unlike the solid case, inside_ is kept up even with no listeners, and other triggers and
  // colliders without a body count too.
  std::vector<PhysicsListener3D*> listeners;
  for (Component* c : gameObject().GetComponents<Component>())
    if (auto* l = dynamic_cast<PhysicsListener3D*>(c)) listeners.push_back(l);
  // Leaving first, so one that left and another that came in the same step are both told.
  for (auto it = inside_.begin(); it != inside_.end();) {
    Collider3D* c = it->get();
    if (c && c->isActiveAndEnabled() && Overlaps(*c)) {
      ++it;
      continue;
    }
    it = inside_.erase(it);
    if (c)
      for (PhysicsListener3D* l : listeners) l->OnTriggerExit3D(c);
  }
  const std::vector<Collider3D*> all = Live();
  for (Collider3D* c : all) {
    if (c == this || !Overlaps(*c)) continue;
    if (std::any_of(inside_.begin(), inside_.end(), [c](const Ref<Collider3D>& r) { return r.get() == c; })) continue;
    inside_.push_back(Ref<Collider3D>(c));
    for (PhysicsListener3D* l : listeners) l->OnTriggerEnter3D(c);
  }
}

void SphereCollider3D::Bounds(Vector3& min, Vector3& max) const {
  // Only the position is used, so center is an offset along the world axes and the object's
  // rotation and scale have no effect.
  const Vector3 c = const_cast<SphereCollider3D*>(this)->transform().position() + center;
  min = {c.x - radius, c.y - radius, c.z - radius};
  max = {c.x + radius, c.y + radius, c.z + radius};
}

bool SphereCollider3D::ReachesSphere(Vector3 p, float r) const {
  const Vector3 c = const_cast<SphereCollider3D*>(this)->transform().position() + center;
  // Squared distances spare the root; radius 0.5 and r 1 reach up to 1.5 between centres.
  return Dist2(p, c) <= (r + radius) * (r + radius);
}

void BoxCollider3D::Bounds(Vector3& min, Vector3& max) const {
  const Vector3 c = const_cast<BoxCollider3D*>(this)->transform().position() + center;
  min = {c.x - size.x / 2, c.y - size.y / 2, c.z - size.z / 2};
  max = {c.x + size.x / 2, c.y + size.y / 2, c.z + size.z / 2};
}

// Takes the first segment that spans x, ends included, so points must run left to right. From (0,
// 1) to (4, 3), x = 1 gives 1.5.
std::optional<float> Ground3D::HeightAt(float x) const {
  for (const std::vector<Vector2>& piece : pieces)
    for (size_t i = 0; i + 1 < piece.size(); ++i) {
      const Vector2 a = piece[i], b = piece[i + 1];
      if (x < a.x || x > b.x) continue;
      // Also keeps the division below away from a width near zero.
      if (b.x - a.x < 1e-6f) return std::max(a.y, b.y);  // a step straight up
      return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
  return std::nullopt;
}

void Ground3D::OnEnable() { LiveFloors().push_back(this); }

void Ground3D::OnDisable() {
  auto& all = LiveFloors();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Ground3D*>& Physics3D::Floors() { return LiveFloors(); }

std::vector<Collider3D*> Physics3D::OverlapSphere(Vector3 center, float radius) {
  std::vector<Collider3D*> out;
  for (Collider3D* c : Live())
    if (c->ReachesSphere(center, radius)) out.push_back(c);
  return out;
}

// This is the live list itself, so a caller that switches colliders on or off while looping must
// copy it first.
const std::vector<Collider3D*>& Physics3D::AllColliders() { return Live(); }
Vector3 Physics3D::gravity() { return Gravity(); }
void Physics3D::SetGravity(Vector3 g) { Gravity() = g; }

}  // namespace Engine
