#pragma once
// The race camera rig: the planet camera follows the point the pilot's head publishes every
// frame (90 % of the way each time), its zoom factor chases a target set by the rover's speed,
// and camera zones of the track fly it to a fixed point with a chosen zoom and back.
//
// CameraShot renders a set of cameras into one picture, one request at a time: the race photo at
// the start and the minimap's picture of the level.
#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/render.h"
#include "platform/tween.h"

namespace DH {

class GlobalCam : public Engine::Component {
 public:
  static constexpr float MIN_ZOOM_FACTOR = 0.4f;
  Engine::Ref<Engine::Camera> planetCamera;
  float maxZoomDecrement = 0.6f;
  float maxSpeed = 50;  // km/h

  // The scene's rig, found on first use.
  static GlobalCam* instance();
  // The follow target; every set raises ChangeCameraPostion.
  static Engine::Vector2 CameraPosition();
  static void setCameraPosition(Engine::Vector2 p);
  static Engine::Event<Engine::Vector2>& ChangeCameraPostion();

  // Flies the planet camera to a fixed point (or to a point asked again at every step) over
  // `duration` with `ease`. A positive zoom switches the zoom by speed off and tweens the zoom
  // there; a negative one switches the zoom by speed on again.
  static void SetCameraPositionWithAnimation(float x, float y, float zoom, float duration, Engine::Ease ease);
  static void SetCameraPositionWithAnimation(std::function<Engine::Vector2()> getPosition, float zoom, float duration,
                                             Engine::Ease ease);

  bool zoomBySpeedEnable() const { return zoomBySpeedEnable_; }
  void setZoomBySpeedEnable(bool on);
  // The running flight and zoom tweens (setting one kills the one held).
  const Engine::TweenPtr& positionCameraTweenAnimation() const { return positionTween_; }
  void setPositionCameraTweenAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(positionTween_, std::move(t)); }
  const Engine::TweenPtr& zoomCameraTweenAnimation() const { return zoomTween_; }
  void setZoomCameraTweenAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(zoomTween_, std::move(t)); }
  Engine::Transform& cameraTransform() { return transform(); }
  Engine::Transform* planetCameraTransform() { return planetCamera ? &planetCamera->transform() : nullptr; }

  // One step of the follow and of the zoom by speed (the event handlers).
  void Follow(Engine::Vector2 target);
  void ZoomBySpeed();
  // The zoom target for a speed (km/h) at the camera's present zoom.
  float ZoomTarget(float currentZoom, float speed) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fly(std::function<Engine::Vector2()> target, float zoom, float duration, Engine::Ease ease);
  Engine::Subscription follow_, zoom_;
  Engine::TweenPtr positionTween_, zoomTween_;
  bool zoomBySpeedEnable_ = false;
};

class CameraShot : public Engine::Component {
 public:
  struct Parameters {
    std::vector<Engine::Ref<Engine::Camera>> cameras;
    int width = 0, height = 0;
    int renderTextureFormat = 0;  // the colour target's bits (32: with alpha)
    int readerDepth = 24;
    int textureFormat = 0;        // the picture's bits (24: without alpha)
    std::function<void(Engine::TexturePtr)> onDone;
  };
  struct Live;

  static CameraShot* Instance();
  // Queues a request and starts working through the queue; the newest request is rendered first,
  // at once, and delivered one physics step later.
  static void MakeShot(Parameters parameters);
  static void MakeShot(std::vector<Engine::Ref<Engine::Camera>> cameras, int width, int height, int renderTextureFormat,
                       int readerDepth, int textureFormat, std::function<void(Engine::TexturePtr)> onDone);
  static size_t PendingCount();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine Work();
  static Engine::TexturePtr Render(const Parameters& p);
};

}  // namespace DH
