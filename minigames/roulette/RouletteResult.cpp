/*
 * Shows the panel for the drawn sector and reports when it has closed. Show picks the sector and
 * activates the object; OnEnable then clears the panel and lets the sector fill it. Hide plays the
 * closing animation and ends in endStep, which calls OnComplete and deactivates the object.
 */
#include "minigames/roulette/RouletteResult.h"

#include "minigames/roulette/RouletteSectors.h"
#include "minigames/roulette/Sectors.h"
#include "platform/log.h"
#include "ui/util/DH2Utill.h"

namespace DH::MiniGame {

void RouletteResult::Awake() { gameObject().SetActive(false); }

void RouletteResult::Show() {
  // Taken before the activation, since OnEnable works with it.
  currentSectorType = Sectors::CurrentSectorType();
  if (!currentSectorType) {
    Engine::Log::Warning("PlaneRpuletteResult.Show (10892c) : currentSectorType = null");
    return;
  }
  // Drops a handler left from an earlier Hide, which could otherwise end the new showing.
  closed_ = {};
  gameObject().SetActive(true);
  if (DOE::DOEOpeningClosing* a = animationManager.get()) a->Open();
}

void RouletteResult::OnEnable() {
  // Covers an activation that did not come through Show.
  if (!currentSectorType) currentSectorType = Sectors::CurrentSectorType();
  if (!currentSectorType) {
    Engine::Log::Warning("PlaneRpuletteResult.OnEnable (916cc5) : currentSectorType = null");
    gameObject().SetActive(false);
    return;
  }
  currentSectorType->OnSplashEnable();
  // All optional parts are switched off first, so the sector's view turns on just what it needs
  // and nothing stays from the last prize.
  for (Engine::GameObject* g :
       {planePartContainer.get(), moneyText ? &moneyText->gameObject() : nullptr,
        jackpotText ? &jackpotText->gameObject() : nullptr, jackpotContourText ? &jackpotContourText->gameObject() : nullptr,
        upgradeText ? &upgradeText->gameObject() : nullptr, infoText ? &infoText->gameObject() : nullptr})
    if (g) g->SetActive(false);
  if (UI::SimpleBtn* ok = okBtn.get()) ok->gameObject().SetActive(false);
  if (Engine::TextMesh* h = collectHint.get()) h->gameObject().SetActive(true);
  currentSectorType->UpdateViewOfSplash();
}

void RouletteResult::OnDisable() {
  if (currentSectorType) currentSectorType->OnSplashDisable();
  currentSectorType = nullptr;
}

void RouletteResult::ShowItem(IconKind kind, int id, const std::string& title) {
  if (Engine::GameObject* c = planePartContainer.get()) c->SetActive(true);
  if (UI::SimpleBtn* ok = okBtn.get()) ok->gameObject().SetActive(true);
  if (Engine::TextMesh* h = collectHint.get()) h->gameObject().SetActive(false);
  if (Engine::SpriteRenderer* icon = partIcon.get()) {
    // An id of -1 means a prize without an icon.
    icon->gameObject().SetActive(id != -1);
    if (id != -1 && showIcon) showIcon(*icon, kind, id);
  }
  if (::ShadowTextMesh* t = titleText.get()) DH2Utill::SetTextWithScaling(t, titleTextWidth, title, 0.75f);
}

void RouletteResult::Hide() {
  DOE::DOEOpeningClosing* a = animationManager.get();
  // With no animation to wait for, the end step runs at once.
  if (!a || !gameObject().activeInHierarchy()) {
    endStep();
    return;
  }
  closed_ = a->OnComplete.Subscribe([this] {
    closed_ = {};
    endStep();
  });
  a->Close();
}

void RouletteResult::ResetAndHide() {
  // Both callbacks are dropped before Complete, so finishing the animation by force does not
  // report a closed result.
  closed_ = {};
  OnComplete = nullptr;
  if (DOE::DOEOpeningClosing* a = animationManager.get()) a->Complete();
  gameObject().SetActive(false);
}

void RouletteResult::endStep() {
  // Called through a copy because the handler may clear OnComplete while it runs, as the
  // roulette's does, and that would destroy the function being executed.
  if (auto done = OnComplete) done();
  gameObject().SetActive(false);
}

}  // namespace DH::MiniGame
