/*
 * Moves an elevator between two points and runs zone actions when the pilot's head enters or
 * leaves. The elevator is a chain of tweens: each finished leg starts the opposite one, and a
 * moved end point raises an event that restarts the chain from the start point. A zone ignores
 * colliders whose object has no Head, then calls its actions in list order and raises its own
 * event last. The camera action and the head share the head's enabled flag, which decides whether
 * the head publishes the follow point.
 */
#include "gameplay/track/ActionObjects.h"

#include "gameplay/camera/GlobalCam.h"
#include "gameplay/pilot/Head.h"

namespace DH {

namespace ActionObjects {

Engine::Ease LoopElevator::EaseOf(AnimationType type) {
  using E = Engine::Ease;
  switch (type) {
    case AnimationType::EaseInOutSine: return E::InOutSine;
    case AnimationType::EaseInOutQuad: return E::InOutQuad;
    case AnimationType::EaseInOutCubic: return E::InOutCubic;
    case AnimationType::EaseInOutQuart: return E::InOutQuart;
    case AnimationType::EaseInOutQuint: return E::InOutQuint;
    case AnimationType::EaseInOutExpo: return E::InOutExpo;
    case AnimationType::EaseInOutCirc: return E::InOutCirc;
    case AnimationType::EaseInOutElastic: return E::InOutElastic;
    case AnimationType::EaseInOutBack: return E::InOutBack;
    case AnimationType::EaseInOutBounce: return E::InOutBounce;
    // For example, 7 gives InOutCirc, while 42 falls through to here.
    default: return E::Linear;  // Linear, and any value the table does not name
  }
}

Engine::Ease LoopElevator::EaseAnimationType() const { return EaseOf(animationType); }

// A missing point leaves its cached position as it was, so startPosition and endPosition can serve
// without marker objects.
void LoopElevator::CachePoints() {
  if (serviceObjects.StartPoint) startPosition = serviceObjects.StartPoint->transform().position();
  if (serviceObjects.EndPoint) endPosition = serviceObjects.EndPoint->transform().position();
}

// The body's position wins over the transform's because PlaceAt moves the body when there is one.
// A 2D body has no depth, so z comes from the object.
Engine::Vector3 LoopElevator::At() const {
  if (Engine::Rigidbody2D* body = serviceObjects.ElevatingObjectRigidbody2D.get()) {
    const Engine::Vector2 p = body->position();
    const float z = serviceObjects.ElevatingObject ? serviceObjects.ElevatingObject->transform().position().z : 0;
    return {p.x, p.y, z};
  }
  return serviceObjects.ElevatingObject ? serviceObjects.ElevatingObject->transform().position() : Engine::Vector3{};
}

void LoopElevator::PlaceAt(Engine::Vector3 p) {
  if (Engine::Rigidbody2D* body = serviceObjects.ElevatingObjectRigidbody2D.get())
    body->MovePosition({p.x, p.y});
  else if (Engine::GameObject* go = serviceObjects.ElevatingObject.get())
    go->transform().SetPosition(p);
}

void LoopElevator::Awake() {
  // Comes first, since the elevator is put on startPosition below.
  CachePoints();
  // An assigned body is kept; only an empty reference is filled from the elevating object.
  if (!serviceObjects.ElevatingObjectRigidbody2D && serviceObjects.ElevatingObject)
    if (auto* body = serviceObjects.ElevatingObject->GetComponent<Engine::Rigidbody2D>())
      serviceObjects.ElevatingObjectRigidbody2D = Engine::Ref(body);
  // Both the transform and the body are placed, so At() reads the start point whichever it uses.
  if (Engine::GameObject* go = serviceObjects.ElevatingObject.get()) go->transform().SetPosition(startPosition);
  if (Engine::Rigidbody2D* body = serviceObjects.ElevatingObjectRigidbody2D.get())
    body->SetPosition({startPosition.x, startPosition.y});
}

void LoopElevator::Leg(bool forward) {
  Engine::Vector3 target = forward ? endPosition : startPosition;
  // When the points can move, the target is read from the live object rather than from the cache.
  if (ServiceObjectsCanMove) {
    const auto& point = forward ? serviceObjects.EndPoint : serviceObjects.StartPoint;
    if (point) target = point->transform().position();
  }
  // The callbacks hold a reference that they test before use, so a tween that outlives the
  // elevator does nothing.
  Engine::Ref<LoopElevator> self(this);
  auto leg = Engine::Tweens::To([self] { return self ? self->At() : Engine::Vector3{}; },
                                [self](Engine::Vector3 p) {
                                  if (LoopElevator* e = self.get()) e->PlaceAt(p);
                                },
                                target, animationSpeed);
  leg->SetEase(EaseAnimationType());
  leg->OnComplete([self, forward] {
    // The next leg goes the other way, which makes the loop endless.
    if (LoopElevator* e = self.get()) e->Leg(!forward);
  });
  setElevatorMotionTweener(leg);
}

void LoopElevator::OnEnable() {
  Leg(true);
  moved_ = ServiceObjectsPositionChanged.Subscribe([this] {
    // Refreshing the cache makes Update's comparison equal again; without it the event would be
    // raised every frame and the elevator would never leave the start.
    CachePoints();
    if (Engine::GameObject* go = serviceObjects.ElevatingObject.get()) go->transform().SetPosition(startPosition);
    if (Engine::Rigidbody2D* body = serviceObjects.ElevatingObjectRigidbody2D.get())
      body->SetPosition({startPosition.x, startPosition.y});
    Leg(true);
  });
}

void LoopElevator::OnDisable() { moved_.reset(); }

void LoopElevator::Update() {
  // The comparison is exact, so even a tiny shift of a point restarts the loop.
  const bool startMoved = serviceObjects.StartPoint && serviceObjects.StartPoint->transform().position() != startPosition;
  const bool endMoved = serviceObjects.EndPoint && serviceObjects.EndPoint->transform().position() != endPosition;
  if (startMoved || endMoved) ServiceObjectsPositionChanged.Raise();
}

}  // namespace ActionObjects

// ---- trigger zones ------------------------------------------------------------------------------
namespace {
// Looks only at the collider's own object, so other rover parts do not set off a zone.
Head* ZoneHeadOf(Engine::Collider2D* other) { return other ? other->gameObject().GetComponent<Head>() : nullptr; }
}  // namespace

void TriggerArea::OnTriggerEnter2D(Engine::Collider2D* other) {
  Head* head = ZoneHeadOf(other);
  if (!head) return;
  for (auto& a : actions)
    if (TriggerAreaAction* action = a.get()) action->OnTriggerAreaEnter(head);
  onTriggerEnter.Raise();
}

void TriggerArea::OnTriggerExit2D(Engine::Collider2D* other) {
  Head* head = ZoneHeadOf(other);
  if (!head) return;
  for (auto& a : actions)
    if (TriggerAreaAction* action = a.get()) action->OnTriggerAreaExit(head);
  onTriggerExit.Raise();
}

void TriggerAreaCameraAction::OnTriggerAreaEnter(Head* head) {
  if (head) head->SetEnabled(false);  // the head stops publishing the follow point
  // The target is this action's own object, read once on entry.
  const Engine::Vector3 p = transform().position();
  GlobalCam::SetCameraPositionWithAnimation(p.x, p.y, zoom, duration, ease);
}

void TriggerAreaCameraAction::OnTriggerAreaExit(Head* head) {
  Engine::Ref<Head> h(head);
  // The target is passed as a function, so it can follow the moving head: with the head at (100,
  // 3) it gives (105, 3).
  GlobalCam::SetCameraPositionWithAnimation(
      [h] {
        if (Head* hd = h.get()) {
          const Engine::Vector3 p = hd->transform().position();
          return Engine::Vector2{p.x, p.y} + kBackOffset;
        }
        // With the head gone, the camera's own position is the target, so it has nowhere to fly.
        return GlobalCam::CameraPosition();
      },
      -1, duration, ease);
  if (head) head->SetEnabled(true);
}

void TriggerAreaRigibody2DActions::Awake() {
  // A body on this object replaces an assigned one; without it the assigned reference stays.
  if (auto* body = gameObject().GetComponent<Engine::Rigidbody2D>()) rigibody2D = Engine::Ref(body);
}

void TriggerAreaRigibody2DActions::OnTriggerAreaEnter(Head*) {
  if (isDone) return;
  // Set before the body is checked, so an entry that finds no body uses up the single run too.
  isDone = true;
  Engine::Rigidbody2D* body = rigibody2D.get();
  if (!body) return;
  for (const Action& a : actions) {
    switch (a.type) {
      // Each kind reads only its own fields: the force kinds ignore torque, and position counts
      // only for AddForceAtPosition.
      case TypeOfACtion::AddForce: body->AddForce(a.force, a.foreMode); break;
      case TypeOfACtion::AddRelativeForce: body->AddRelativeForce(a.force, a.foreMode); break;
      case TypeOfACtion::AddForceAtPosition: body->AddForceAtPosition(a.force, a.position, a.foreMode); break;
      case TypeOfACtion::AddTorque: body->AddTorque(a.torque, a.foreMode); break;
      default: break;  // an action the table does not name is skipped
    }
  }
}

}  // namespace DH
