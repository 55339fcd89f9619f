/*
 * Shows the current gift as a picture or a formatted amount and grants it when OK is pressed.
 * UpdateView draws whatever currentGift holds, okBtnClick takes it out and runs its action, and
 * nextGift then either draws another gift or closes the dialog.
 */
#include "minigames/lottery/SplashLotteryPrize.h"

#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

SplashLotteryPrize* SplashLotteryPrize::Find() {
  SplashController* r = SplashController::Instance();
  // The cast also gives null when the registered dialog is of another type, so callers must check
  // the result.
  return r ? dynamic_cast<SplashLotteryPrize*>(r->GetSplash(SplashController::SplashNames::SplashLotteryPrize)) : nullptr;
}

void SplashLotteryPrize::UpdateView() {
  if (!currentGift) {
    CloseSplash();
    return;
  }
  const Gift& g = *currentGift;
  // Both are hidden first, so nothing of the previous gift stays visible when the type changes.
  if (::ShadowTextMesh* c = lotteryCoinsTextMesh.get()) c->gameObject().SetActive(false);
  if (Engine::SpriteRenderer* icon = partIcon.get()) icon->gameObject().SetActive(false);
  switch (g.type) {
    case Type::Part:
    case Type::Equipment:
      if (Engine::SpriteRenderer* icon = partIcon.get()) {
        icon->gameObject().SetActive(true);
        if (showIcon) showIcon(*icon, g);
      }
      if (::ShadowTextMesh* c = countText.get()) c->gameObject().SetActive(false);
      break;
    case Type::Currency:
      if (::ShadowTextMesh* c = countText.get()) c->gameObject().SetActive(true);
      if (::ShadowTextMesh* c = lotteryCoinsTextMesh.get()) {
        c->gameObject().SetActive(true);
        c->setText(TextFormatter::FormatCurrency(g.money, g.currency));
      }
      break;
    // A type with no view here closes the dialog and skips the title.
    default: CloseSplash(); return;
  }
  if (::ShadowTextMesh* title = titleText.get()) DH2Utill::SetTextWithScaling(title, titleTextWidth, g.text, 0.75f);
}

void SplashLotteryPrize::okBtnClick() {
  if (currentGift) {
    // Moved to a local because the reset destroys the stored gift before its action runs.
    Gift g = std::move(*currentGift);
    currentGift.reset();
    // Clearing before PressOk means that gifts queued by the action itself are not wiped.
    Clear();
    g.PressOk();
  }
  nextGift();
}

void SplashLotteryPrize::nextGift() {
  if (!findGift()) {
    CloseSplash();
    return;
  }
  UpdateView();
}

}  // namespace DH
