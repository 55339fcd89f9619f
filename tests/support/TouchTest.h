#pragma once
// The engine's touch handling on its own, without a game: a clean runtime, scripted touches
// through the frame's input step, no renderer (cameras then take the 1280 x 720 screen, so world
// (0, 0) is screen (640, 360)), and a recorder of what the touch items report. Engine tests share
// a build unit with third-party headers, so this names nothing of the game's namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/render.h"

namespace EngineTesting {

// What the recorders heard, in order: "<object>.down", ".up", ".click".
inline std::vector<std::string>& TouchEvents() {
  static std::vector<std::string> events;
  return events;
}

// Records the touch reports its object's collider delivers.
class TouchRecorder : public Engine::Component, public Engine::TouchListener {
 public:
  void OnTouchDown(const Engine::TouchInfo&) override { TouchEvents().push_back(gameObject().name() + ".down"); }
  void OnTouchUp(const Engine::TouchInfo&) override { TouchEvents().push_back(gameObject().name() + ".up"); }
  void OnTouchClick(const Engine::TouchInfo&) override { TouchEvents().push_back(gameObject().name() + ".click"); }
};

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = Engine::Renderer::Current();
    Engine::Renderer::SetCurrent(nullptr);
    Engine::FrameLoop::Reset();
    Engine::Input::Reset();
    Engine::UICollider::ResetTouches();
    Engine::Input::InstallFrameHook();
    TouchEvents().clear();
  }
  void TearDown() override {
    Engine::Input::UninstallFrameHook();
    Engine::FrameLoop::Reset();
    Engine::Input::Reset();
    Engine::Renderer::SetCurrent(previous);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::FrameLoop::Frame(kFrame);
  }

  static constexpr float kFrame = 1.0f / 60;
  Engine::Renderer* previous = nullptr;
};

}  // namespace EngineTesting
