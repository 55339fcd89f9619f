/*
 * Counts the finished tasks of the bigfoot trophy for display and, on a tap of the open button,
 * leads to the trophy page. The progress is read when the window is enabled, while the tap looks
 * the trophy up again and picks a dialog by its state at that moment.
 */
#include "progression/trophies/BigfootOffer.h"

#include <string>

#include "economy/CoreDataShop.h"
#include "progression/trophies/TrophyData.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"
#include "ui/text/TextPresets.h"

namespace DH {

// ---- bigfoot offer ------------------------------------------------------------------------------
void BigfootOffer::OnEnable() {
  BaseWindow::OnEnable();
  HookButton(btn_open, "Open", [this] { open(); });
  SetMeshText(headerTextMesh, TextPresets::Get("Get_it_by_competing_game_tasks"));
  // Both counts stay 0 when the trophy is not loaded, which gives 0/0; two finished tasks out of
  // five give 2/5.
  int done = 0, all = 0;
  auto& trophies = CoreDataShop::AllTrophies();
  if (auto it = trophies.find(BIGFOOT_TROPHY_ID); it != trophies.end() && it->second) {
    done = it->second->GetCountCompletedTask();
    all = static_cast<int>(it->second->TaskList.size());
  }
  if (ShadowTextMesh* t = progressTextMesh.get())
    t->setText(TextPresets::Get("Progress") + ": " + std::to_string(done) + "/" + std::to_string(all));
}

void BigfootOffer::open() {
  CloseSplash();
  if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->TrophyMenu.get());
  auto& trophies = CoreDataShop::AllTrophies();
  auto it = trophies.find(BIGFOOT_TROPHY_ID);
  SplashController* registry = SplashController::Instance();
  // The page move has already been requested, so a missing trophy or registry costs just the
  // dialog. A COMPLETE trophy opens none either: its card on the page carries the claim button.
  if (it == trophies.end() || !it->second || !registry) return;
  using State = TrophyData::TrophyState;
  if (it->second->State() == State::EMPTY) {
    if (SplashTrophiesComplete* d = registry->splashTrophiesComplete.get()) {
      d->SetContent(BIGFOOT_TROPHY_ID);
      d->OpenSplash();
    }
  } else if (it->second->State() == State::NOT_COMPLETE) {
    if (SplashTrophies* d = registry->splashTrophies.get()) {
      d->SetContent(BIGFOOT_TROPHY_ID);
      d->OpenSplash();
    }
  }
}

}  // namespace DH
