#pragma once
// Decoration of a level that follows the race: an airship drifting with the rover's speed and
// height, a snowfall kept at the top of the view that thickens with speed, and flashes (lightning)
// played at random places and random intervals.
#include "platform/editor_events.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/routines.h"
#include "ui/anim/DOEExecutorComponent.h"

namespace DH {

class Airship : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> airShipTransform;
  float speedCoeff = 0.1f;
  float altitudeCoeff = 0.1f;
  // The ship's local position on its first frame.
  Engine::Vector3 startPos{};

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void onSpeed();
  void onAltitude();
  bool started_ = false;
  Engine::SubscriptionSet subs_;
};

namespace ActionObjects {

class Snowfall : public Engine::Component {
 public:
  static constexpr float maxSpeed = 120;
  Engine::Ref<Engine::ParticleSystem> snowfallSystem;
  float minEmissionRate = 0;  // particles per second at rest
  float maxEmissionRate = 0;  // at 120 km/h (and beyond it, the same rise per km/h)

  Engine::Transform& snowfallTr() { return transform(); }
  // The emission rate at a speed (km/h, either way).
  float RateAt(float speed) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet subs_;
};

}  // namespace ActionObjects

class Flash : public DOE::DOEExecutorComponent {
 public:
  Engine::Ref<Engine::GameObject> flashTransform;
  Engine::Vector2 x{}, y{};  // ranges of a flash's local x and y
  Engine::Vector2 t{1, 3};   // range of the pause after a flash, seconds
  Engine::EditorEvent startAnimation;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  const char* ClassName() const override { return "Flash"; }

 private:
  Engine::Routine Flashes();
  Engine::RoutineId routine_{};
  bool running_ = false;
};

}  // namespace DH
