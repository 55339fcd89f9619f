#pragma once
// What a scripted headless run of the game has around its scenes: touches and keys through the
// frame's input step, and the software screen the game draws on when it has no window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/image.h"
#include "platform/inbox.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"

namespace DH::Testing {

// Scripted touches and keys reach the game as a scripted run's do: through the frame's input step,
// from a clean slate (no finger down, no touch item pressed).
inline void StartScriptedInput() {
  Engine::Input::Reset();
  Engine::UICollider::ResetTouches();
  Engine::Input::InstallFrameHook();
}
inline void StopScriptedInput() {
  Engine::Input::UninstallFrameHook();
  Engine::Input::Reset();
}

// Where screenshots for a person to look at go: DH_SCREENSHOT_DIR, or the test's temporary folder.
inline std::string ScreenshotDir() {
  const char* env = std::getenv("DH_SCREENSHOT_DIR");
  std::string dir = env && *env ? env : ::testing::TempDir() + "dunehopper_shots";
  std::filesystem::create_directories(dir);
  return dir;
}

// The screen of a headless run: the software renderer the game falls back to without a window,
// with the scenes drawn on it every frame and rasterized, as in the game, when something reads it.
inline std::unique_ptr<Engine::Renderer> OpenHeadlessScreen() {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  renderer->SetDrawScreenOnlyWhenRead(true);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  return renderer;
}
// Screenshots still being written finish before the screen stops drawing.
inline void CloseHeadlessScreen() {
  Engine::Renderer::WaitForScreenshots();
  Engine::SceneRenderer::Uninstall();
}

// The screen written to `path` through the game's own screenshot writer and read back from the
// file: what a person opening the file sees. A screenshot that was not written fails the test.
inline std::optional<Engine::RgbaImage> WriteAndReadScreenshot(Engine::Renderer& renderer, const std::string& path) {
  bool written = false;
  renderer.SaveScreenshot(path, [&](bool ok) { written = ok; });
  Engine::Renderer::WaitForScreenshots();
  Engine::Inbox::Drain();
  if (!written) {
    ADD_FAILURE() << "the screenshot " << path << " was not written";
    return std::nullopt;
  }
  return Engine::Png::Read(path);
}

}  // namespace DH::Testing
