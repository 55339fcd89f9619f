#pragma once
// The least of a 3D physics world that the level decoration needs: bodies that carry a mass and
// a velocity and take forces, sphere and box colliders, the sphere query, trigger notices when a
// collider comes into or leaves a trigger, and the level's floor. The only collision response is
// the floor's: the level's 3D objects are light props that fly off when pushed and land on the
// ground line of the level. The rover and the ground themselves live in the 2D world.
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace Engine {

class Collider3D;

class Rigidbody3D;

// What a collision notice tells of the other side: its collider, its body (none for a collider
// without one), its object and the speed at which the two meet.
struct Collision3D {
  Collider3D* collider = nullptr;
  Rigidbody3D* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Vector3 relativeVelocity{};
};

// A component of a collider's object that hears what touches it: a trigger hears what enters and
// leaves it; a solid collider hears the solid colliders that start, go on and stop touching it
// (two colliders of which at least one has a body).
class PhysicsListener3D {
 public:
  virtual ~PhysicsListener3D() = default;
  virtual void OnTriggerEnter3D(Collider3D* other) {}
  virtual void OnTriggerExit3D(Collider3D* other) {}
  virtual void OnCollisionEnter3D(const Collision3D& collision) {}
  virtual void OnCollisionStay3D(const Collision3D& collision) {}
  virtual void OnCollisionExit3D(const Collision3D& collision) {}
};

enum class ForceMode3D { Force, Impulse };

class Rigidbody3D : public Component {
 public:
  float mass = 1;
  float drag = 0;
  bool useGravity = false;
  Vector3 velocity{};

  // A force in the body's own axes (the stand-in does not turn bodies, so they are the world's).
  void AddRelativeForce(Vector3 force, ForceMode3D mode = ForceMode3D::Force);
  void AddForce(Vector3 force, ForceMode3D mode = ForceMode3D::Force);

 protected:
  void FixedUpdate() override;

 private:
  Vector3 pendingForce_{};
  void Land(Vector3 before);
};

class Collider3D : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{};

  // The nearest body on this object or its parents.
  Rigidbody3D* attachedRigidbody() const;
  // The world box the collider covers.
  virtual void Bounds(Vector3& min, Vector3& max) const = 0;
  // Whether the collider reaches within `radius` of the world point.
  virtual bool ReachesSphere(Vector3 point, float radius) const;
  bool Overlaps(const Collider3D& other) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  std::vector<Ref<Collider3D>> inside_;  // what a trigger holds now, what a solid one touches
  void SolidContacts();
};

class SphereCollider3D : public Collider3D {
 public:
  float radius = 0.5f;
  void Bounds(Vector3& min, Vector3& max) const override;
  bool ReachesSphere(Vector3 point, float r) const override;
};

class BoxCollider3D : public Collider3D {
 public:
  Vector3 size{1, 1, 1};
  void Bounds(Vector3& min, Vector3& max) const override;
};

// The level's floor in the 3D world: the ground line seen from the side, as pieces of points
// from left to right (x, y in world units; z does not matter). Between pieces lies a hole. A body
// with a collider that comes down onto a piece from above lands on it; one that fell into a
// hole below a piece's line falls on. The floor is no collider: triggers and queries never
// report it.
class Ground3D : public Component {
 public:
  std::vector<std::vector<Vector2>> pieces;
  float bounciness = 0.2f;  // of the speed into the floor, given back
  float friction = 0.6f;    // of the speed along the floor, lost per second of contact

  // The floor's height under x, or none over a hole or beyond the ends.
  std::optional<float> HeightAt(float x) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

struct Physics3D {
  // The enabled floors.
  static const std::vector<Ground3D*>& Floors();
  // The enabled colliders that reach within `radius` of `center`.
  static std::vector<Collider3D*> OverlapSphere(Vector3 center, float radius);
  // The enabled colliders of the world, in the order they were enabled.
  static const std::vector<Collider3D*>& AllColliders();
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
};

}  // namespace Engine
