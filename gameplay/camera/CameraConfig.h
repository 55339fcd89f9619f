#pragma once
// Screen metrics: the 2D camera's target resolution, 50 pixels per world unit, the zoom factor.
#include "platform/events.h"
#include "platform/math.h"
#include "platform/render.h"

namespace DH {

class CameraConfig {
 public:
  // The screen the interface camera draws to, in pixels; it follows a resized window.
  static float ScreenWidth() { return static_cast<float>(Engine::Screen::width()); }
  static float ScreenHeight() { return static_cast<float>(Engine::Screen::height()); }
  static inline float PixelsPerMeter = 50;
  static float CameraZoomFactor() { return zoom_; }
  static void SetCameraZoomFactor(float z) {
    if (z == zoom_) return;
    zoom_ = z;
    OnCameraZoomFactorChanged.Raise();
  }
  static inline Engine::Event<> OnCameraZoomFactorChanged;
  static float ScreenWidthPerUnits() { return ScreenWidth() / (PixelsPerMeter * zoom_); }
  static float ScreenHeightPerUnits() { return ScreenHeight() / (PixelsPerMeter * zoom_); }
  static Engine::Vector3 GetDeviceOffset() { return {0, 0, 0}; }

 private:
  static inline float zoom_ = 1;
};

}  // namespace DH
