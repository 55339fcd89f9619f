#pragma once
// The hazards of a level: the lava that destroys the rover parts falling into it and throws the
// loose ones up; the bomb that rises, shows its impact word and pushes the light 3D props around
// it away; the UFO that catches a 3D prop, lowers the gravity and carries it over a distance.
// None of them ends a run by itself: a destroyed cabin does (the part physics set pilotDown).
#include <vector>

#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/tween.h"

namespace DH {

class BangFX;

class Lava : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  float delayBeforePartDestruction = 1;
  float minimalPushUpForce = 1;
  float maximalPushUpForce = 2;
  Engine::Ref<Engine::ParticleSystem> lavaParticles;
  // The splash pool; its first effect is the template the others are copied from.
  std::vector<Engine::Ref<Engine::ParticleSystem>> collideParticles;
  int maxCollideParticlesNumber = 7;
  // The parts and broken pieces already handled, each once.
  std::vector<const Engine::Object*> destroedParts;

  void OnTriggerEnter2D(Engine::Collider2D* other) override;
  // Plays a splash at the point; false when the pool is full and every splash still plays.
  bool PlaySplash(Engine::Vector3 at);
  bool surfaceVisible() const { return visible_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Handled(const Engine::Object* o) const;
  bool visible_ = false;
};

class Bomb : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> trElement;
  Engine::Ref<Engine::Renderable> meshRenderer;
  float moveTime = 1;
  float endPositionOy = 2;
  Engine::Ref<BangFX> bangFx;
  static constexpr float kPushRadius = 7;
  static constexpr float kPushFactor = 4500;

  const Engine::TweenPtr& moveAnimation() const { return moveAnimationCache; }
  void setMoveAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(moveAnimationCache, std::move(t)); }
  const Engine::TweenPtr& scaleAnimation() const { return scaleAnimationCache; }
  void setScaleAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(scaleAnimationCache, std::move(t)); }

 protected:
  void OnEnable() override;

 private:
  Engine::Routine explode();
  Engine::TweenPtr moveAnimationCache, scaleAnimationCache;
};

class UFOobject : public Engine::Component, public Engine::PhysicsListener3D {
 public:
  Engine::Ref<Engine::Collider3D> objectCollider;
  Engine::Ref<Engine::GameObject> objectTransform;
  Engine::Ref<Engine::ParticleSystem> objectParticleSystem;
  float followDistance = 100;
  float startMovePosition = 0;
  float tmpGravityForce = 0;
  Engine::Ref<Engine::GameObject> followObjectTransform;
  float deltaPositionOY = 0;
  // The gravity while something is carried.
  static constexpr float kCarryGravity = -4;

  void OnTriggerEnter3D(Engine::Collider3D* other) override;
  // Whether a catch is held (its object may have gone since; the next frame lets go then).
  bool carrying() const { return carrying_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  Engine::Transform& body();
  void letGo();
  bool carrying_ = false;
};

}  // namespace DH
