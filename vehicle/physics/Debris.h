#pragma once
// Small components of the broken-object and debris templates of parts.
#include <vector>

#include "platform/object.h"
#include "platform/physics2d.h"

namespace DH::CarElement {

// Broken box pieces; their masses are set on 3D bodies, which this game has none of.
class L1BoxBroken : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::GameObject>> brokenObstacles;
};

// A turbo that flies on by itself after it broke off, until its own energy is spent.
class L1TurboBroken : public Engine::Component {
 public:
  float power = 0;
  float energy = 0;
  float consumption = 0;
  Engine::Vector2 rndVector{};
  Engine::Vector2 force{};
  float randomTorque = 0;
  float spendFuelTimer = 0;
  Engine::Ref<Engine::Rigidbody2D> cachedRigidbody2d;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace DH::CarElement

namespace DH::RoverPart {

// A skull box that bursts: its pieces and every body near it are blown apart.
class L1BoxSkulBroken : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::Rigidbody2D>> parts;
  float RoverPartsExplosionForce = 450;
  float BoxPartsExplosionForce = 450;

 protected:
  void Start() override;
};

}  // namespace DH::RoverPart

// Pushes its body once on its first frame.
class AddForceOnStart : public Engine::Component {
 public:
  bool randomizeDirection = false;
  float startForce = 600;
  Engine::Ref<Engine::Rigidbody2D> cachedRb2d;

 protected:
  void Start() override;
};

// Pushes a 3D body up on its first frame; the game has no 3D bodies, so nothing moves.
class RBody : public Engine::Component {};

namespace DH::CarElement {

// A broken piece that clinks when it lands while it can be seen.
class BrokenPart : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  bool isVisible = true;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
};

}  // namespace DH::CarElement
