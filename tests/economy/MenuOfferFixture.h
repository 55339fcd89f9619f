// The game started on a device of its own (no sync server), standing in its menu with a screen and
// touches, every dialog of the start closed and the store's script empty: where the offer dialogs
// are opened, tapped and answered by scripted store outcomes.
#pragma once

#include <memory>
#include <string>

#include "tests/sync/SyncClientFixture.h"

#include "platform/localization.h"
#include "platform/store.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

class MenuOfferTest : public SyncClientTest {
 protected:
  void SetUp() override {
    SyncClientTest::SetUp();
    StartDevice("device", "");
    ASSERT_TRUE(RunUntil([] { return InMenu() && !SceneSwitcher::CrossFadeActive(); }));
    screen_ = std::make_unique<Screen>();
    Frames(30);
    while (SplashController::Instance()->GetTopSplash()) {
      SplashController::Instance()->CloseSplash();
      Frames(30);
    }
    Engine::Store::ClearScript();
  }
  void TearDown() override {
    Engine::Localization::SetLanguage(Engine::LanguageCode::EN);
    screen_.reset();
    SyncClientTest::TearDown();
  }
  static void Frames(int n) { Engine::FrameLoop::RunFrames(n, kFrame); }
  static SplashBase* Top() { return SplashController::Instance()->GetTopSplash(); }
  template <class T>
  static T& Dialog(SplashNames name) {
    auto* d = dynamic_cast<T*>(SplashController::Instance()->GetSplash(name));
    EXPECT_NE(d, nullptr);
    return *d;
  }
  static void Open(SplashNames name) {
    SplashController::Instance()->RegisterOpenedSplash(name);
    Frames(20);
  }
  // Taps a button and runs frames until the store is asked, at most `frames` of them.
  static void Tap(UI::SimpleBtn* b, int frames) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->gameObject().activeInHierarchy());
    const size_t asked = Engine::Store::Requests().size();
    Screen::Tap(b);
    for (int i = 0; i < frames && Engine::Store::Requests().size() == asked; ++i) Engine::FrameLoop::Frame(kFrame);
  }
  static std::string LastRequest() {
    const auto& r = Engine::Store::Requests();
    return r.empty() ? "" : r.back();
  }
  std::unique_ptr<Screen> screen_;
};

}  // namespace DH
