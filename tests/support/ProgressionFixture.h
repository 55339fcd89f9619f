#pragma once
// The game booted the way a player starts it: the boot scene makes the persistent services,
// loads the content tables and the profile, and goes on to the menu (a player who has raced) or
// to the tutorial race (a new player). The configuration download ends at once, unchanged.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/state/CoreData.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "progression/trophies/ActivityManagers.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Testing {

class ProgressionGameTest : public GameTest {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override {
    GameTest::SetUp();
    StartScriptedInput();
    Content::RegisterScenes();
  }
  void TearDown() override {
    StopScriptedInput();
    GameTest::TearDown();
  }

  // Boots; a profile that has raced goes to the menu, a new one to the tutorial race. The offers
  // of the run's first menu are put away unless the test looks at them.
  void Boot(bool hasRaced = true, bool keepOffers = false) {
    if (hasRaced) Engine::Prefs::SetInt("totalCountOfRace", 1);
    CoreDataConfigLoader::requestStarter() = [] { return true; };
    Engine::SceneManager::LoadScene("MainLoader");
    rt().Frame(kFrame);
    CoreDataConfigLoader::LoadingCompleted().Raise(false);
    ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));
    const std::string target = hasRaced ? "MenuNew" : "Game";
    ASSERT_TRUE(rt().RunUntil([&] { return ActiveScene() == target; }, 1200, kFrame)) << ActiveScene();
    Run(30);
    if (hasRaced && !keepOffers) PutAwayMenuOffers();
  }
  // The offers of a run's first menu (the daily challenge, on some starts the bigfoot) shut as a
  // player shuts them, so the test goes on from the bare menu.
  void PutAwayMenuOffers() {
    for (int i = 0; i < 3; ++i) {
      SplashBase* t = Top();
      if (!t || (t->splashName != SplashNames::DailyChallengeOffer && t->splashName != SplashNames::BigfootOffer)) return;
      t->CloseSplash();
      Run(30);
    }
  }
  // A new process on the same stored settings, booted again.
  void Reboot(bool hasRaced = true, bool keepOffers = false) {
    Engine::Prefs::Save();
    RestartGame();
    Engine::Input::InstallFrameHook();
    Content::RegisterScenes();
    Boot(hasRaced, keepOffers);
  }

  void Run(int frames) { rt().RunFrames(frames, kFrame); }
  bool RunUntil(const std::function<bool()>& done, int frames) { return rt().RunUntil(done, frames, kFrame); }

  static SplashController* Registry() { return SplashController::Instance(); }
  static SplashBase* Top() { return Registry() ? Registry()->GetTopSplash() : nullptr; }
  static std::string TopName() { return Top() ? Top()->NameText() : ""; }
  // Waits until the named dialog is on top with its opening done.
  bool WaitForTop(SplashNames name, int frames = 300) {
    return RunUntil(
        [name] {
          SplashBase* t = Top();
          if (!t || t->splashName != name || !t->gameObject().activeSelf()) return false;
          DOE::DOEOpeningClosing* a = t->tweenManager();
          return !a || !a->IsOpening();
        },
        frames);
  }
  // Taps the top dialog's backdrop, as a player does to close it.
  void CloseTop() {
    if (SplashBase* t = Top()) t->menuUIItemClick();
  }
};

}  // namespace DH::Testing
