#include "gameplay/camera/GlobalCam.h"

#include "core/context/GameContext.h"
#include <algorithm>
#include <cmath>

#include "gameplay/camera/CameraConfig.h"
#include "gameplay/car/CarBlackBox.h"
#include "ui/util/DH2Utill.h"

namespace DH {

namespace {
struct GlobalCamLive {
  Engine::Ref<GlobalCam> instance;
  Engine::Vector2 position{};
  Engine::Event<Engine::Vector2> changed;
};
GlobalCamLive& Live() { return Ctx<GlobalCamLive>(); }
}  // namespace

GlobalCam* GlobalCam::instance() { return DH2Utill::GetInstance(Live().instance); }
Engine::Vector2 GlobalCam::CameraPosition() { return Live().position; }
void GlobalCam::setCameraPosition(Engine::Vector2 p) {
  Live().position = p;
  Live().changed.Raise(p);
}
Engine::Event<Engine::Vector2>& GlobalCam::ChangeCameraPostion() { return Live().changed; }

void GlobalCam::OnEnable() {
  follow_ = ChangeCameraPostion().Subscribe([this](Engine::Vector2 p) { Follow(p); });
  zoom_ = CarBlackBox::speedWasChanged().Subscribe([this] { ZoomBySpeed(); });
}

void GlobalCam::OnDisable() {
  follow_.reset();
  zoom_.reset();
}

void GlobalCam::ZoomBySpeed() {
  Engine::Camera* cam = planetCamera.get();
  if (!cam) return;
  const float zoom = cam->zoom();
  const float target = zoom < MIN_ZOOM_FACTOR
                           ? MIN_ZOOM_FACTOR + 0.01f
                           : CameraConfig::CameraZoomFactor() -
                                 std::min(std::fabs(CarBlackBox::speed()) / maxSpeed, 1.f) * maxZoomDecrement;
  // A half-second linear chase of the target, renewed every physics step.
  const float step = std::min(Engine::Time::fixedDeltaTime() / 0.5f, 1.f);
  cam->SetZoom(zoom + (target - zoom) * step);
}

void GlobalCam::Follow(Engine::Vector2 target) {
  Engine::Camera* cam = planetCamera.get();
  if (!cam) return;
  Engine::Transform& t = cam->transform();
  const Engine::Vector3 p = t.position();
  t.SetPosition({p.x + (target.x - p.x) * 0.9f, p.y + (target.y - p.y) * 0.9f, p.z});
}

void GlobalCam::LateUpdate() {
  // The pilot's head publishes the point 5 units ahead of itself; the cabin stands in for it.
  if (CarBlackBox::roverRigidbody2D()) {
    const Engine::Vector3 c = CarBlackBox::cabinTransformPosition();
    setCameraPosition({c.x + 5, c.y + 1.5f});
  }
}

}  // namespace DH
