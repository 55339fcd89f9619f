#pragma once
// The rover's telemetry: speed of the cabin's body each physics step and the current contact of
// every part.
#include <map>

#include "core/context/GameContext.h"
#include "platform/engine.h"
#include "platform/physics2d.h"

namespace DH {

class CarBlackBox : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  // Smoothed signed speed (km/h), the unsmoothed one of the last physics step, and the cabin
  // body's velocity of the last physics step.
  static float& speed();
  static float& exactSpeed();
  static Engine::Vector3& speedVector();
  static Engine::Ref<Engine::Rigidbody2D>& roverRigidbody2D();

  struct ContactRecord {
    Engine::Vector2 point{};
    Engine::Vector2 normal{};
  };
  // Whether any part touched something since the last reset, and each part's current contact.
  static bool& contactHappened();
  static std::map<int, ContactRecord>& currentContacts();

  static void UpdateCollision(const Engine::Collision2D& collision, int partId);
  static void DeleteCollision(int partId);
  // Measures one physics step of the rover body; the component calls it from its physics step.
  static void Measure(float dt);

 protected:
  void FixedUpdate() override { Measure(Engine::Time::fixedDeltaTime()); }
};

struct CarBlackBox::Live {
  float speed = 0;
  float exactSpeed = 0;
  Engine::Vector3 speedVector{};
  Engine::Ref<Engine::Rigidbody2D> roverRigidbody2D{};
  bool contactHappened = false;
  std::map<int, ContactRecord> currentContacts{};
};

inline auto CarBlackBox::speed() -> float& { return DH::Ctx<Live>().speed; }
inline auto CarBlackBox::exactSpeed() -> float& { return DH::Ctx<Live>().exactSpeed; }
inline auto CarBlackBox::speedVector() -> Engine::Vector3& { return DH::Ctx<Live>().speedVector; }
inline auto CarBlackBox::roverRigidbody2D() -> Engine::Ref<Engine::Rigidbody2D>& { return DH::Ctx<Live>().roverRigidbody2D; }
inline auto CarBlackBox::contactHappened() -> bool& { return DH::Ctx<Live>().contactHappened; }
inline auto CarBlackBox::currentContacts() -> std::map<int, ContactRecord>& { return DH::Ctx<Live>().currentContacts; }

}  // namespace DH
