#pragma once
// The menu as a headless run of the game shows it: touches and keys through the engine's input
// step, the 1280 x 720 software screen that draws the scenes, the game's scenes registered, and
// the services the boot starts before the menu (sounds, animation presets).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/audio/AudioContent.h"
#include "content/scenes/Scenes.h"
#include "core/boot/SceneSwitcher.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "services/AudioManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/presets/AnimationPresets.h"

namespace DH::Testing {

// The services the boot starts that every menu screen plays with.
inline void StartMenuServices() {
  AudioManager::InitAudio(Content::AudioManagerTemplate());
  Engine::CreateGameObject("AnimationPresets")->AddComponent<AnimationPresets>();
}

class MenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartGame();
  }
  // The screen outlives the scene objects, which end with the engine.
  void TearDown() override {
    CloseHeadlessScreen();
    StopScriptedInput();
    GameTest::TearDown();
    renderer.reset();
  }

  // What the game has in place when its first scene loads. `readStoredData` is what the boot
  // reads before it starts the services (the content tables, the profile); the menu's sounds
  // follow the settings read there.
  void StartGame(const std::function<void()>& readStoredData = {}) {
    StartScriptedInput();
    renderer = OpenHeadlessScreen();
    Content::RegisterScenes();
    if (readStoredData) readStoredData();
    StartMenuServices();
  }
  // The end of a run before the game starts over on the same settings (see RestartGame).
  void StopGame() {
    CloseHeadlessScreen();
    StopScriptedInput();
    renderer.reset();
  }

  // The menu scene loaded as the game loads it, waited for until its cover has faded and `ready`
  // holds, and a few frames more.
  void LoadMenu(const std::function<bool()>& ready, int settleFrames = 5, int maxFrames = 400) {
    LoadScene("MenuNew", ready, settleFrames, maxFrames);
  }
  // Loaded past the boot, the menu finds this run's offers already shown (see
  // MenuOffersShownThisRun).
  void LoadScene(const std::string& scene, const std::function<bool()>& ready, int settleFrames, int maxFrames = 400) {
    MenuOffersShownThisRun();
    Engine::SceneManager::LoadScene(scene);
    ASSERT_TRUE(rt().RunUntil([&] { return !SceneSwitcher::CrossFadeActive() && ready(); }, maxFrames)) << scene;
    Frames(settleFrames);
  }
  void Frames(int n) { rt().RunFrames(n, kFrame); }

  static constexpr float kFrame = 1.f / 60.f;
  std::unique_ptr<Engine::Renderer> renderer;
};

}  // namespace DH::Testing
