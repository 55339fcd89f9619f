#pragma once
// Two small components that pass engine notices on as events: VisibleAlerter tells when its
// object's renderer comes into a camera's view and when it leaves it (the shop's equipment tiles
// listen), CollisionAlerter passes on the 3D collision notices of its object. Each event is raised
// only when someone listens; a missing renderer or collider is named in an error line on the
// first frame and the component keeps working.
#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics3d.h"
#include "platform/render.h"

namespace DH {

class VisibleAlerter : public Engine::Component {
 public:
  using VisibleAction = Engine::Event<>;
  VisibleAction OnObjectVisible;
  VisibleAction OnObjectInvisible;
  // Whether the renderer was in a camera's view at the last look.
  bool visible() const { return visible_; }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Engine::Renderable* FindRenderer() const;
  bool visible_ = false;
};

class CollisionAlerter : public Engine::Component, public Engine::PhysicsListener3D {
 public:
  using CollisionAction = Engine::Event<const Engine::Collision3D&>;
  CollisionAction OnObjectCollisionEnter;
  CollisionAction OnObjectCollisionExit;
  CollisionAction OnObjectCollisionStay;

  void OnCollisionEnter3D(const Engine::Collision3D& c) override { OnObjectCollisionEnter.Raise(c); }
  void OnCollisionStay3D(const Engine::Collision3D& c) override { OnObjectCollisionStay.Raise(c); }
  void OnCollisionExit3D(const Engine::Collision3D& c) override { OnObjectCollisionExit.Raise(c); }

 protected:
  void Start() override;
};

}  // namespace DH
