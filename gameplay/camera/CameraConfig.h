#pragma once
// Screen metrics: the interface camera's target resolution, 50 pixels per world unit at zoom 1
// (100 pixels per metre), and the zoom factor chosen once per scene, which carries over to the
// next scene until that scene's camera controller chooses again.
#include "core/context/GameContext.h"
#include "platform/events.h"
#include "platform/math.h"

namespace DH {

class CameraConfig {
 public:
  // The target resolution of the game's frame.
  static inline float ScreenWidth = 1280;
  static inline float ScreenHeight = 720;
  static inline float PixelsPerMeter = 50;

  static float CameraZoomFactor() { return Ctx<Live>().zoom; }
  // Stores the value and announces it, also when it is unchanged.
  static void SetCameraZoomFactor(float z) {
    Ctx<Live>().zoom = z;
    Ctx<Live>().zoomChanged.Raise();
  }
  static Engine::Event<>& OnCameraZoomFactorChanged() { return Ctx<Live>().zoomChanged; }
  // The visible width and height in world units.
  static float ScreenWidthPerUnits() { return ScreenWidth / (PixelsPerMeter * CameraZoomFactor()); }
  static float ScreenHeightPerUnits() { return ScreenHeight / (PixelsPerMeter * CameraZoomFactor()); }
  // What edge interface elements add for a device's safe area: nothing on this platform.
  static Engine::Vector3 GetDeviceOffset() { return {0, 0, 0}; }

 private:
  struct Live {
    float zoom = 1;
    Engine::Event<> zoomChanged;
  };
};

}  // namespace DH
