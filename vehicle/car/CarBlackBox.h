#pragma once
// The rover's flight recorder, on the cabin: each physics step it measures where the cabin is,
// how it is tilted, how far and how fast it went, how high it is, whether any part touches
// something and how long the rover has been in the air, writes the run's distance, altitude and
// 100-metre time points, and turns the run's energy events into the game states. Its values are
// class-wide, so the instruments, cameras and parts read them without holding the cabin.
// Distances are metres (2 world units to the metre), speeds km/h, times seconds of game time.
#include <map>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/prefs_array.h"

namespace DH {

class CarBlackBox : public Engine::Component {
 public:
  static constexpr float EPSILON = 0.001f;
  static constexpr float METRIC_COEFF = 2;

  // The latest accepted contact of one rover part.
  struct ContactRecord {
    Engine::Vector2 point{};
    Engine::Vector2 normal{};
    Engine::Ref<Engine::Collider2D> ownCollider;
    Engine::Ref<Engine::Collider2D> otherCollider;
  };

  // --- the altitude band of the level (metres); the level's set-up overwrites it ---
  static float& TopCriticalAltitude();
  static float& BottomCriticalAltitude();

  // --- measurements; each setter raises its event, also for an unchanged value ---
  static float speed();
  static void setSpeed(float v);
  static float exactSpeed();
  static void setExactSpeed(float v);
  static Engine::Quaternion tilt();
  static void setTilt(Engine::Quaternion q);
  static float altitude();
  static void setAltitude(float v);
  static float flightTime();
  static void setFlightTime(float v);
  static Engine::Vector3 speedVector();
  static void setSpeedVector(Engine::Vector3 v);
  static Engine::Ref<Engine::Rigidbody2D>& roverRigidbody2D();
  static Engine::Vector3 cabinTransformPosition();
  static bool noCollisions();
  static bool haveOneCollision();
  static float startFlightTime();
  static float FlyRewardDelay();
  static const std::map<int, ContactRecord>& collisionsOfParts();

  // --- events ---
  static Engine::Event<>& tiltWasChanged();
  static Engine::Event<float>& MileageChangeAction();
  static Engine::Event<>& exactSpeedWasChanged();
  static Engine::Event<>& speedWasChanged();
  static Engine::Event<>& altitudeWasChanged();
  static Engine::Event<>& NewCollizionStarted();
  static Engine::Event<>& flightTimeWasChanged();

  // Clears the run's measurements (no event).
  static void ClearAllStats();
  // The next speed measurement starts from the last measured cabin position.
  static void ResetPrevCabinPosition();
  // From every rover part's contact-begin and contact-stay callbacks.
  static void UpdateCollision(const Engine::Collision2D& collision, int partID);
  // From a part's contact end, and when it breaks off.
  static void DeleteCollision(int partID);

  // Shortest counted flight of this cabin.
  float flyRewardDelay = 0.5f;
  // The cabin's x in metres of the last step, and the last 100-metre mark handled.
  float realMileage = 0;
  int timePointindexer = -1;

  // One physics step of measurements (the component's physics step).
  void Measure();

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override { Measure(); }
  void OnDestroy() override;

 private:
  void ContactsAndFlight();
  Engine::Subscription energyEmpty_, energyChanged_;
  bool measured_ = false;  // the first step has run
};


}  // namespace DH
