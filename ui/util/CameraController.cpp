#include "ui/util/CameraController.h"

#include <algorithm>
#include <cmath>

#include "ui/util/CameraConfig.h"
#include "platform/scenes.h"

namespace DH {

float CameraController::ZoomFor(float w, float h, bool bootScene) {
  // A screen between the wide and the tall rules takes the factor of 1 that every scene starts
  // with, never the factor an earlier size left behind.
  float zoom = 1;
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
  CameraConfig::SetCameraZoomFactor(ZoomFor(w, h, boot));
  const float zoom = CameraConfig::CameraZoomFactor();
  for (const auto& ref : allCam) {
    Engine::Camera* cam = ref.get();
    if (!cam) continue;
    const bool background = cam->gameObject().name().find("BackgroundCamera") != std::string::npos;
    cam->SetZoom(background ? zoom * 2 : zoom);
  }
}

}  // namespace DH
