/*
 * Keeps an object at an edge, corner or centre of the camera's visible area by comparing its local
 * position with the computed one in each LateUpdate. Start picks the camera before the first Pin;
 * setting needUpdate makes the next LateUpdate pick it again, also before pinning.
 */
#include "ui/widgets/CameraAnchor.h"

#include "platform/scenes.h"
#include "ui/util/CameraConfig.h"

namespace DH {

void DHCameraAnchor::SetVector(Engine::Vector3& v, Anchor anchor, float width, float height) {
  if (anchor == Anchor::None) return;
  const int a = static_cast<int>(anchor);
  // Field values 1, 2 and 3 mean minus half, zero and plus half: with width 10, a field of 3 gives
  // (3 - 2) * 10 / 2 = 5.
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
    // SetVector fills only x and y, so the object's current depth is carried over here.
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
