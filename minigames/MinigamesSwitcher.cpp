#include "minigames/MinigamesSwitcher.h"

#include "core/state/CoreData.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/roulette/MiniGames.h"
#include "ui/util/CameraConfig.h"

using DH::MiniGame::LotteryPoolData;
using DH::MiniGame::MiniGames;

void MinigamesSwitcher::Awake() {
  if (DH::UI::SimpleBtn* b = btn.get())
    b->transform().SetLocalPosition(b->transform().localPosition() - DH::CameraConfig::GetDeviceOffset());
}

void MinigamesSwitcher::OnEnable() {
  if (Engine::ScrollableArea* a = area.get()) a->SetValue(0);
  if (DH::UI::SimpleBtn* b = btn.get()) {
    handlers_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { btnClickAction(); });
    if (!LotteryPoolData::LotteryEnabled()) b->gameObject().SetActive(false);
  }
  if (Engine::ScrollableArea* a = area.get())
    handlers_ += a->OnScroll.Subscribe([this](Engine::ScrollableArea& s) { OnScrollAction(s); });
  handlers_ += DH::CoreData::OnSpinsAvailableChanged().Subscribe([this] { onSpinsAvailableChanged(); });
  // The menu builds its pages active, long before the player comes here: each arrival checks.
  StartCoroutine(CheckRouletteSpins());
}

void MinigamesSwitcher::OnDisable() { handlers_.clear(); }

void MinigamesSwitcher::Start() {}

void MinigamesSwitcher::btnClickAction() {
  if (LotteryPoolData::LotteryEnabled()) DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::MiniGamesLottery));
}

void MinigamesSwitcher::OnScrollAction(Engine::ScrollableArea& a) {
  // The page holds the player while the wheel turns and its prize waits (the back button and the
  // lottery button are away then); a swipe does not slip past that.
  if (DH2::Page* p = roulettePage.get(); p && p->LockBack) return;
  // Only from the roulette in view: a page that slides away does not send the player twice.
  if (DH2::PageController::CurrentPage() != DH2::Pages::Id::MiniGamesRoulette) return;
  if (LotteryPoolData::LotteryEnabled() && a.Value() > 0.5f)
    DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::MiniGamesLottery));
}

void MinigamesSwitcher::Update() { DH::MiniGame::RestSwipeArea(area.get(), 0); }


void MinigamesSwitcher::onSpinsAvailableChanged() {
  if (gameObject().activeInHierarchy()) StartCoroutine(CheckRouletteSpins());
}

Engine::Routine MinigamesSwitcher::CheckRouletteSpins() {
  if (!LotteryPoolData::LotteryEnabled() || DH::CoreData::SpinsAvailable() != 0) co_return;
  co_await Engine::WaitUntil{[] {
    MiniGames* m = MiniGames::instance();
    return !m || m->status() == MiniGames::Statuses::Unavailable;
  }};
  co_await Engine::WaitForSeconds{2.f};
  // Only while the player is still on the roulette page and has no spin.
  if (DH::CoreData::SpinsAvailable() == 0 && DH2::PageController::CurrentPage() == DH2::Pages::Id::MiniGamesRoulette)
    DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::MiniGamesLottery));
}

void MinigamesSwitcher::onComeInStart() {
  DH2::BarController::Show(this);
  DH2::KTplayButtonController::Show(this);
}

void MinigamesSwitcher::DisableLottery() {
  if (DH::UI::SimpleBtn* b = btn.get()) b->gameObject().SetActive(false);
  if (Engine::ScrollableArea* a = area.get()) a->gameObject().SetActive(false);
}
