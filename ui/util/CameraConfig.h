#pragma once
// Screen metrics: the size of the screen the interface camera draws to, 50 pixels per world unit
// at zoom 1 (100 pixels per metre), and the zoom factor chosen once per scene, which carries over
// to the next scene until that scene's camera controller chooses again.
#include "platform/context.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/render.h"

namespace DH {

class CameraConfig {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // what changes while the game runs
  // The screen the interface camera draws to, in pixels; it follows a resized window.
  static float ScreenWidth() { return static_cast<float>(Engine::Screen::width()); }
  static float ScreenHeight() { return static_cast<float>(Engine::Screen::height()); }
  static float& PixelsPerMeter();
  static float CameraZoomFactor() { return zoom_(); }
  // Stores the value and announces it, also when it is unchanged.
  static void SetCameraZoomFactor(float z) {
    zoom_() = z;
    OnCameraZoomFactorChanged().Raise();
  }
  static Engine::Event<>& OnCameraZoomFactorChanged();
  // The visible width and height in world units.
  static float ScreenWidthPerUnits() { return ScreenWidth() / (PixelsPerMeter() * zoom_()); }
  static float ScreenHeightPerUnits() { return ScreenHeight() / (PixelsPerMeter() * zoom_()); }
  // What edge interface elements add for a device's safe area: nothing on this platform.
  static Engine::Vector3 GetDeviceOffset() { return {0, 0, 0}; }

 private:
  static float& zoom_();
};

struct CameraConfig::Tuning {
  float PixelsPerMeter = 50;
};

struct CameraConfig::Live {
  Engine::Event<> OnCameraZoomFactorChanged{};
  float zoom_ = 1;
};

inline auto CameraConfig::PixelsPerMeter() -> float& { return DH::Ctx<Tuning>().PixelsPerMeter; }
inline auto CameraConfig::OnCameraZoomFactorChanged() -> Engine::Event<>& { return DH::Ctx<Live>().OnCameraZoomFactorChanged; }
inline auto CameraConfig::zoom_() -> float& { return DH::Ctx<Live>().zoom_; }

}  // namespace DH
