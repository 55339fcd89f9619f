#include "gameplay/ui/TutorialMenuSplash.h"

namespace DH {

void TutorialMenuSplash::OnEnable() {
  for (auto& o : tutorialObject)
    if (Engine::GameObject* go = o.get()) go->SetActive(true);
  TutorialSplashWasActive() = true;
  if (paused) SplashBase::OnEnable();
}

void TutorialMenuSplash::OnDisable() {
  CloseTutorial();
  if (paused) SplashBase::OnDisable();
}

void TutorialMenuSplash::CloseTutorial() {
  for (auto& o : tutorialObject)
    if (Engine::GameObject* go = o.get()) go->SetActive(false);
  TutorialSplashWasActive() = false;
  if (closing_) return;
  closing_ = true;
  CloseSplash();
  closing_ = false;
}

// A tap released on the background fade (the fade's own touch item) takes the tutorial away,
// once.
void TutorialMenuSplash::menuUIItemClick() {
  if (!gameObject().activeInHierarchy()) return;
  CloseTutorial();
  TutorialSplashClosedByClick().Raise(splashName);
}

}  // namespace DH
