#pragma once
// The tutorial overlay: the base of the tutorial dialogs shown during the tutorial race. While
// one is up the race cannot be paused; a tap released on its background fade takes it away and
// says which one it was.
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "ui/dialogs/SplashBase.h"

namespace DH {

class TutorialMenuSplash : public SplashBase {
 public:
  struct Live {
    bool TutorialSplashWasActive = false;
    Engine::Event<SplashNames> TutorialSplashClosedByClick;
  };
  static bool& TutorialSplashWasActive() { return Ctx<Live>().TutorialSplashWasActive; }
  static Engine::Event<SplashNames>& TutorialSplashClosedByClick() { return Ctx<Live>().TutorialSplashClosedByClick; }

  // The dialog stops the game time while it is up.
  bool paused = false;
  // What makes up the tutorial's display.
  std::vector<Engine::Ref<Engine::GameObject>> tutorialObject;

  // Hides the display and closes the dialog through the registry.
  void CloseTutorial();
  void menuUIItemClick() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool closing_ = false;
};

}  // namespace DH
