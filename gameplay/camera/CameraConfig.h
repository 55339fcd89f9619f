#pragma once
// Screen metrics: the 2D camera's target resolution, 50 pixels per world unit, the zoom factor.
#include "platform/events.h"
#include "platform/math.h"

namespace DH {

class CameraConfig {
 public:
  static inline float ScreenWidth = 1280;
  static inline float ScreenHeight = 720;
  static inline float PixelsPerMeter = 50;
  static float CameraZoomFactor() { return zoom_; }
  static void SetCameraZoomFactor(float z) {
    if (z == zoom_) return;
    zoom_ = z;
    OnCameraZoomFactorChanged.Raise();
  }
  static inline Engine::Event<> OnCameraZoomFactorChanged;
  static float ScreenWidthPerUnits() { return ScreenWidth / (PixelsPerMeter * zoom_); }
  static float ScreenHeightPerUnits() { return ScreenHeight / (PixelsPerMeter * zoom_); }
  static Engine::Vector3 GetDeviceOffset() { return {0, 0, 0}; }

 private:
  static inline float zoom_ = 1;
};

}  // namespace DH
