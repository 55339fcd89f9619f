#pragma once
// A fresh game for every test: the engine reset, a new game context (so every class-wide name of
// the game starts from its built-in value), an empty in-memory settings store, a manual clock,
// and the outside services pointed at closed local ports.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/context.h"
#include "core/time/NTP.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace DH::Testing {

// No test reaches a public time server: requests go to a closed local port and fail at once.
inline void PointServicesAtClosedPorts() {
  NTP::settings().ntpServer = "127.0.0.1";
  NTP::settings().ntpPort = 9;
  NTP::settings().receiveTimeoutMs = 200;
  NTP::settings().firstRetryTimeout = std::chrono::milliseconds(0);
}

// A new process on the same stored settings and clock: the scene objects end while the old game
// is still current, then the game starts over from a new context.
inline void RestartGame() {
  Engine::FrameLoop::Reset();
  GameContext::Renew();
  Engine::Localization::ResetForTests();
  PointServicesAtClosedPorts();
}

inline void ResetGame() {
  RestartGame();
  Engine::Resources::SetContentDir("");
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
}

// The offers the menu opens once per run of the game (the daily challenge offer on a run's first
// menu, the bigfoot offer on some starts) count as shown: for tests that load the menu scene
// directly, past the boot that clears them at every start, to work on a menu the offers have left.
inline void MenuOffersShownThisRun() {
  Engine::Prefs::SetInt("DailyChallengeOfferInCurrentSession", 1);
  Engine::Prefs::SetInt("BigfootOfferInCurrentSession", 1);
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  void TearDown() override {
    Engine::FrameLoop::Reset();
    Engine::Clocks::Reset();
  }
  // The frame loop (a value that holds nothing): rt().RunFrames(60), rt().FindObjectOfType<T>().
  static Engine::FrameLoop rt() { return {}; }
  static std::string ActiveScene() {
    auto* s = Engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
};

}  // namespace DH::Testing
