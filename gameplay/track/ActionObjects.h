#pragma once
// The action objects of a level: the elevator platform that goes back and forth between two
// points, and the trigger zones that notice the pilot's head and run their actions (fly the race
// camera to the zone, give a body of the zone its scripted pushes once).
#include <functional>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/tween.h"
#include "platform/tween_ease.h"

namespace DH {

class Head;

namespace ActionObjects {

class LoopElevator : public Engine::Component {
 public:
  enum class AnimationType : int {
    Linear = 0, EaseInOutSine = 1, EaseInOutQuad = 2, EaseInOutCubic = 3, EaseInOutQuart = 4, EaseInOutQuint = 5,
    EaseInOutExpo = 6, EaseInOutCirc = 7, EaseInOutElastic = 8, EaseInOutBack = 9, EaseInOutBounce = 10
  };
  struct ServiceObjects {
    Engine::Ref<Engine::GameObject> StartPoint, EndPoint, ElevatingObject;
    Engine::Ref<Engine::Rigidbody2D> ElevatingObjectRigidbody2D;
  };

  Engine::Event<> ServiceObjectsPositionChanged;
  bool ServiceObjectsCanMove = false;
  ServiceObjects serviceObjects;
  float animationSpeed = 2;  // the seconds of one leg
  AnimationType animationType = AnimationType::Linear;
  Engine::Vector3 startPosition{}, endPosition{};

  Engine::Ease EaseAnimationType() const;
  static Engine::Ease EaseOf(AnimationType type);
  const Engine::TweenPtr& elevatorMotionTweener() const { return legCache_; }
  void setElevatorMotionTweener(Engine::TweenPtr t) { Engine::ReplaceTween(legCache_, std::move(t)); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void CachePoints();
  void Leg(bool forward);
  void PlaceAt(Engine::Vector3 p);
  Engine::Vector3 At() const;
  Engine::TweenPtr legCache_;
  Engine::Subscription moved_;
};

}  // namespace ActionObjects

// What a trigger zone does when the head comes in or goes out.
class TriggerAreaAction : public Engine::Component {
 public:
  virtual void OnTriggerAreaEnter(Head* head) {}
  virtual void OnTriggerAreaExit(Head* head) {}
};

class TriggerArea : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  std::vector<Engine::Ref<TriggerAreaAction>> actions;
  Engine::Event<> onTriggerEnter, onTriggerExit;

  void OnTriggerEnter2D(Engine::Collider2D* other) override;
  void OnTriggerExit2D(Engine::Collider2D* other) override;
};

// Flies the race camera to the zone while the head is in it, and back to the head after.
class TriggerAreaCameraAction : public TriggerAreaAction {
 public:
  float zoom = 0.5f;
  float duration = 1;
  Engine::Ease ease = Engine::Ease::Linear;
  // How far ahead of the head the camera looks when it flies back.
  static constexpr Engine::Vector2 kBackOffset{5, 0};

  void OnTriggerAreaEnter(Head* head) override;
  void OnTriggerAreaExit(Head* head) override;
};

// Gives the body of its object its scripted pushes on the first entry of the head.
class TriggerAreaRigibody2DActions : public TriggerAreaAction {
 public:
  enum class TypeOfACtion : int { AddForce = 0, AddRelativeForce = 1, AddForceAtPosition = 2, AddTorque = 3 };
  struct Action {
    TypeOfACtion type = TypeOfACtion::AddForce;
    Engine::ForceMode2D foreMode = Engine::ForceMode2D::Force;
    Engine::Vector2 force{};
    Engine::Vector2 position{};
    float torque = 0;
  };
  std::vector<Action> actions;
  bool isDone = false;
  Engine::Ref<Engine::Rigidbody2D> rigibody2D;

  void OnTriggerAreaEnter(Head* head) override;

 protected:
  void Awake() override;
};

}  // namespace DH
