#pragma once
// The race camera: the planet camera follows the target point the pilot publishes every frame,
// 90 % of the way each time, and zooms out as the rover speeds up. Until the pilot exists the
// camera itself publishes the point from the rover's cabin.
#include "platform/object.h"
#include "platform/render.h"

namespace DH {

class GlobalCam : public Engine::Component {
 public:
  static constexpr float MIN_ZOOM_FACTOR = 0.4f;
  Engine::Ref<Engine::Camera> planetCamera;
  float maxZoomDecrement = 0.6f;
  float maxSpeed = 50;  // km/h

  static GlobalCam* instance();
  static Engine::Vector2 CameraPosition();
  // Raises ChangeCameraPostion with the new point.
  static void setCameraPosition(Engine::Vector2 p);
  static Engine::Event<Engine::Vector2>& ChangeCameraPostion();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Follow(Engine::Vector2 target);
  void ZoomBySpeed();
  Engine::Subscription follow_, zoom_;
};

}  // namespace DH
