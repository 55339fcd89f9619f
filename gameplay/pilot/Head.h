#pragma once
// The pilot. Head rides in the cabin: every frame it publishes the race camera's follow point
// (2.5 m ahead of the pilot), and when it hits anything but the rover's own parts while the roof
// is not closed over it, the run ends with the pilot down.
#include <map>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"

namespace DH {

class BangFX;
class PartSPrCabin;

class Head : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  Engine::Ref<PartSPrCabin> cabinSpecialProperties;
  Engine::Ref<Engine::GameObject> BrokenHead;
  Engine::Ref<BangFX> bangFx;
  bool headHitFxAlreadyPlayed = false;

  Engine::Transform& headTransform();
  void setHeadTransform(Engine::GameObject* owner) { transCache = Engine::Ref(owner); }

  // The head's enter step, also while the component is disabled (inside a camera zone).
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
  // The race's helmet only senses (the cabin's box takes the knocks): a solid shape it comes to
  // overlap is a hit as a collision is. Other sensing shapes (zones, pickups) are no hit.
  void OnTriggerEnter2D(Engine::Collider2D* other) override;
  bool HearsStays() const override { return false; }

 protected:
  void Update() override;

 private:
  void hit();
  Engine::Ref<Engine::GameObject> transCache;  // the object whose transform is the head's
};

}  // namespace DH
