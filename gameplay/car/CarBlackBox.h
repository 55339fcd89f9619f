#pragma once
// The rover's telemetry: speed of the cabin's body each physics step and the current contact of
// every part.
#include <map>

#include "platform/engine.h"
#include "platform/physics2d.h"

namespace DH {

class CarBlackBox : public Engine::Component {
 public:
  // Smoothed signed speed (km/h), the unsmoothed one of the last physics step, and the cabin
  // body's velocity of the last physics step.
  static inline float speed = 0;
  static inline float exactSpeed = 0;
  static inline Engine::Vector3 speedVector{};
  static inline Engine::Ref<Engine::Rigidbody2D> roverRigidbody2D;

  struct ContactRecord {
    Engine::Vector2 point{};
    Engine::Vector2 normal{};
  };
  // Whether any part touched something since the last reset, and each part's current contact.
  static inline bool contactHappened = false;
  static inline std::map<int, ContactRecord> currentContacts;

  static void UpdateCollision(const Engine::Collision2D& collision, int partId);
  static void DeleteCollision(int partId);
  // Measures one physics step of the rover body; the component calls it from its physics step.
  static void Measure(float dt);
  static void ResetForTests();

 protected:
  void FixedUpdate() override { Measure(Engine::Time::fixedDeltaTime()); }
};

}  // namespace DH
