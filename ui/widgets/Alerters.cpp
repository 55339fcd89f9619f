/*
 * Looks once a frame, in LateUpdate, whether a renderer of the object lies in some camera's view
 * and raises an event only when the answer changes; being disabled counts as leaving the view. For
 * collisions only the start check is here.
 */
#include "ui/widgets/Alerters.h"

#include "platform/log.h"

namespace DH {

namespace {
// The comparisons are strict, so boxes that merely share an edge, such as 0..1 and 1..2, do not
// meet.
bool Meets(const Engine::RectF& a, const Engine::RectF& b) {
  return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}
}  // namespace

Engine::Renderable* VisibleAlerter::FindRenderer() const {
  for (Engine::Component* c : gameObject().GetComponents<Engine::Component>())
    if (auto* r = dynamic_cast<Engine::Renderable*>(c)) return r;
  return nullptr;
}

void VisibleAlerter::Start() {
  if (!FindRenderer())
    Engine::Log::Error("VisibleAlerter.Start (3f1a7c-0) : GameObject " + gameObject().name() +
                       " dosn't contain any renderer fot VisibleAlerter!");
}

void VisibleAlerter::LateUpdate() {
  bool now = false;
  if (Engine::Renderable* r = FindRenderer(); r && r->isActiveAndEnabled()) {
    Engine::RectF box;
    const bool bounded = r->WorldBounds(box);
    for (Engine::Camera* cam : Engine::Camera::allCameras()) {
      if (!r->VisibleTo(cam->cullingMask())) continue;
      // A renderer without bounds counts as seen by a camera whose mask includes it.
      if (!bounded || Meets(box, cam->View().WorldRect())) {
        now = true;
        break;
      }
    }
  }
  if (now == visible_) return;
  // Stored before the event, so listeners read the new state.
  visible_ = now;
  if (now)
    OnObjectVisible.Raise();
  else
    OnObjectInvisible.Raise();
}

void VisibleAlerter::OnDisable() {
  // A switched-off object is seen by no camera.
  if (!visible_) return;
  visible_ = false;
  OnObjectInvisible.Raise();
}

void CollisionAlerter::Start() {
  if (!gameObject().GetComponent<Engine::Collider3D>())
    Engine::Log::Error("CollisionAlerter.Start (3f1a7c-1) : GameObject " + gameObject().name() +
                       " dosn't contain any collider fot CollisionAlerter!");
}

}  // namespace DH
