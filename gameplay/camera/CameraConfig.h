#pragma once
// Screen metrics: the 2D camera's target resolution, 50 pixels per world unit, the zoom factor.
#include "core/context/GameContext.h"
#include "platform/events.h"
#include "platform/math.h"

namespace DH {

class CameraConfig {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  static float& ScreenWidth();
  static float& ScreenHeight();
  static float& PixelsPerMeter();
  static float CameraZoomFactor() { return zoom_(); }
  static void SetCameraZoomFactor(float z) {
    if (z == zoom_()) return;
    zoom_() = z;
    OnCameraZoomFactorChanged().Raise();
  }
  static Engine::Event<>& OnCameraZoomFactorChanged();
  static float ScreenWidthPerUnits() { return ScreenWidth() / (PixelsPerMeter() * zoom_()); }
  static float ScreenHeightPerUnits() { return ScreenHeight() / (PixelsPerMeter() * zoom_()); }
  static Engine::Vector3 GetDeviceOffset() { return {0, 0, 0}; }

 private:
  static float& zoom_();
};

struct CameraConfig::Tuning {
  float ScreenWidth = 1280;
  float ScreenHeight = 720;
  float PixelsPerMeter = 50;
};

struct CameraConfig::Live {
  Engine::Event<> OnCameraZoomFactorChanged{};
  float zoom_ = 1;
};
inline auto CameraConfig::ScreenWidth() -> float& { return DH::Ctx<Tuning>().ScreenWidth; }
inline auto CameraConfig::ScreenHeight() -> float& { return DH::Ctx<Tuning>().ScreenHeight; }
inline auto CameraConfig::PixelsPerMeter() -> float& { return DH::Ctx<Tuning>().PixelsPerMeter; }
inline auto CameraConfig::OnCameraZoomFactorChanged() -> Engine::Event<>& { return DH::Ctx<Live>().OnCameraZoomFactorChanged; }
inline auto CameraConfig::zoom_() -> float& { return DH::Ctx<Live>().zoom_; }

}  // namespace DH
