#include "ui/util/CameraController.h"

#include <algorithm>
#include <cmath>

#include "ui/util/CameraConfig.h"
#include "platform/scenes.h"

namespace DH {

float CameraController::ZoomFor(float w, float h, float current, bool bootScene) {
  float zoom = current;
  const float longSide = std::max(w, h), shortSide = std::min(w, h);
  if (shortSide > 0 && longSide / shortSide >= 1.5f) {
    zoom = std::min(h, w / 1.5f) / 640.f;
  } else if (h >= 1024) {
    zoom = 2;
  } else if (h < 640) {
    zoom = 0.5f;
  }
  if (bootScene && h >= 1024 && zoom < 2) zoom = 2;
  return static_cast<float>(std::nearbyint(static_cast<double>(zoom) * 10.0) / 10.0);
}

void CameraController::Awake() { Apply(); }

void CameraController::OnEnable() { resized_ = Engine::Screen::resized().Subscribe([this] { Apply(); }); }

void CameraController::Apply() {
  const float w = CameraConfig::ScreenWidth(), h = CameraConfig::ScreenHeight();
  Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
  const bool boot = scene && scene->name() == "MainLoader";
  CameraConfig::SetCameraZoomFactor(ZoomFor(w, h, CameraConfig::CameraZoomFactor(), boot));
  const float zoom = CameraConfig::CameraZoomFactor();
  for (const auto& ref : allCam) {
    Engine::Camera* cam = ref.get();
    if (!cam) continue;
    const bool background = cam->gameObject().name().find("BackgroundCamera") != std::string::npos;
    cam->SetZoom(background ? zoom * 2 : zoom);
  }
}

void DHCameraAnchor::SetVector(Engine::Vector3& v, Anchor anchor, float width, float height) {
  if (anchor == Anchor::None) return;
  const int a = static_cast<int>(anchor);
  v.x = static_cast<float>((a & HORS_BITS) - 2) * width / 2;
  v.y = static_cast<float>(((a >> 2) & 3) - 2) * height / 2;
}

int DHCameraAnchor::ToSpriteAnchor(Anchor anchor) {
  const int a = static_cast<int>(anchor);
  const int h = a & 3, v = (a >> 2) & 3;
  return 3 * (v - 1) + (h - 1);
}

void DHCameraAnchor::LookUpCamera() {
  useMainCamera = false;
  if (useCameraName) {
    if (Engine::GameObject* go = Engine::FindGameObject(cameraName))
      if (auto* cam = go->GetComponent<Engine::Camera>()) targetCamera = Engine::Ref(cam);
  }
  if (!targetCamera) {
    useMainCamera = true;
    targetCamera = Engine::Ref(Engine::Camera::main());
  }
}

Engine::Vector2 DHCameraAnchor::VisibleSize() const {
  Engine::Camera* cam = targetCamera.get();
  if (!cam) return {960 / CameraConfig::PixelsPerMeter(), 640 / CameraConfig::PixelsPerMeter()};
  if (useMainCamera) return {CameraConfig::ScreenWidthPerUnits(), CameraConfig::ScreenHeightPerUnits()};
  const float ppu = cam->basePixelsPerUnit() * cam->zoom();
  return {static_cast<float>(cam->pixelWidth()) / ppu, static_cast<float>(cam->pixelHeight()) / ppu};
}

void DHCameraAnchor::Pin() {
  if (anchor != Anchor::None) {
    const Engine::Vector2 size = VisibleSize();
    SetVector(position, anchor, size.x, size.y);
    position.z = transform().localPosition().z;
  }
  const Engine::Vector3 here = transform().localPosition();
  if (here.x != position.x || here.y != position.y || here.z != position.z) transform().SetLocalPosition(position);
}

void DHCameraAnchor::Start() {
  LookUpCamera();
  Pin();
}

void DHCameraAnchor::LateUpdate() {
  if (needUpdate) {
    needUpdate = false;
    LookUpCamera();
  }
  Pin();
}

}  // namespace DH
