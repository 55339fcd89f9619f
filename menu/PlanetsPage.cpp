/*
 * Builds the row of planet cards and plays its opening. preGenerationInitialize gathers copies of
 * the level records and hands their number, the visible length and the stored scroll position to
 * the base generator; setContentOfPlane fills a card from the record at its index.
 * postGenerationInitialize ties the generator to its page, whose coming in starts OpenRoutine and
 * whose going out closes the visible cards.
 */
#include "menu/PlanetsPage.h"

#include <algorithm>

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/modes/GameMode.h"
#include "platform/render.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

namespace {
void SortByMenu(std::vector<DH::LevelInfo>& list) {
  std::stable_sort(list.begin(), list.end(), [](const DH::LevelInfo& a, const DH::LevelInfo& b) {
    return a.LevelPositionInMenu < b.LevelPositionInMenu;
  });
}
}  // namespace

PlanetsPlaneGenerator* PlanetsPlaneGenerator::Instance() { return DH2Utill::GetInstance(S().instance); }

// Gives null until generation is complete and for an index outside the pool, so a caller may walk
// past either end if it tests each result.
PlanetsPlane* PlanetsPlaneGenerator::Card(int i) const {
  if (!postGenerationComplate()) return nullptr;
  Pool<PlanetsPlane>* pool = planes();
  return pool && i >= 0 && i < pool->Count() ? pool->Item(i) : nullptr;
}

bool PlanetsPlaneGenerator::HoldsEvent() const {
  if (!specialEventLevelInfo) return false;
  return std::any_of(levelsInfo.begin(), levelsInfo.end(),
                     [this](const DH::LevelInfo& l) { return l.LevelName == specialEventLevelInfo->LevelName; });
}

// The offset counts on both sides of the screen whatever its sign: a width of 20 units and an
// offset of -3 leave 20 - 2 * 3 = 14.
void PlanetsPlaneGenerator::Refit() {
  float x = 0;
  if (Engine::Transform* offset = contentOffset.get()) x = offset->localPosition().x;
  setVisibleAreaLength(DH::CameraConfig::ScreenWidthPerUnits() - 2 * std::fabs(x));
}

void PlanetsPlaneGenerator::preGenerationInitialize() {
  S().instance = Engine::Ref<PlanetsPlaneGenerator>(this);
  levelsInfo.clear();
  for (const auto& [id, info] : DH::CoreDataShop::AllLevelsInfo())
    if (info && info->LevelType == DH::Level::LevelType::Simple) levelsInfo.push_back(*info);
  SortByMenu(levelsInfo);
  // The event's level may already be in the list as a simple level, so HoldsEvent is asked first
  // to keep it from getting two cards.
  if (specialEventLevelInfo) {
    const bool active = DH::CoreData::EventActive("Halloween2016");
    if (active && !HoldsEvent())
      levelsInfo.push_back(*specialEventLevelInfo);
    else if (!active && HoldsEvent())
      std::erase_if(levelsInfo, [this](const DH::LevelInfo& l) { return l.LevelName == specialEventLevelInfo->LevelName; });
  }
  auto& table = DH::CoreDataShop::AllLevelsInfo();
  // The event's record is a separate copy, so its menu position and unlock state are taken from
  // the shared table; an entry the table lacks keeps its own values.
  for (DH::LevelInfo& l : levelsInfo) {
    auto it = table.find(l.LevelName);
    if (it == table.end() || !it->second) continue;
    l.LevelPositionInMenu = it->second->LevelPositionInMenu;
    l.UserLevelUnlocked = it->second->UserLevelUnlocked;
  }
  setNumberOfPlanes(static_cast<int>(levelsInfo.size()));
  setNumberOfDotPage(static_cast<int>(levelsInfo.size()));
  Refit();
  saveScrollPosition(S().oldScollPosition, [](float v) { S().oldScollPosition = v; });
}

void PlanetsPlaneGenerator::postGenerationInitialize() {
  if (Page* p = page.get()) {
    Engine::Ref<PlanetsPlaneGenerator> self(this);
    // The page's earlier come-in handler is kept and runs first, while the go-out handler is
    // replaced. Both stay on the page, so they test their reference to the generator on each call.
    std::function<void()> before = p->OnComeInStart;
    p->OnComeInStart = [before, self] {
      if (before) before();
      if (PlanetsPlaneGenerator* g = self.get()) g->ComeIn();
    };
    p->OnGoOutStart = [self] {
      if (PlanetsPlaneGenerator* g = self.get()) g->CloseCards();
    };
  }
  Pool<PlanetsPlane>* pool = planes();
  ScrollManager<PlanetsPlane>* m = scrollManager();
  if (!pool || !m) return;
  pool->ForEach([](PlanetsPlane* c, int) { c->gameObject().SetActive(false); });
  for (int i = m->LeftVisiblePlane; i <= m->RightVisiblePlane; ++i)
    if (PlanetsPlane* c = Card(i)) c->gameObject().SetActive(true);
}

void PlanetsPlaneGenerator::setContentOfPlane(PlanetsPlane* plane, int index) {
  if (!plane || index < 0 || index >= static_cast<int>(levelsInfo.size())) return;
  plane->gameObject().SetName(DH::LevelNameText(static_cast<int>(levelsInfo[index].LevelName)));
  plane->SetContent(levelsInfo[index]);
}

void PlanetsPlaneGenerator::OnEnable() {
  PlaneGenerator::OnEnable();
  resized_ = Engine::Screen::resized().Subscribe([this] { Refit(); });
  if (!preGenerationComplate() || !specialEventLevelInfo) return;
  const bool active = DH::CoreData::EventActive("Xmas2016");
  if (HoldsEvent() == active) return;
  if (!active) {
    std::erase_if(levelsInfo, [this](const DH::LevelInfo& l) { return l.LevelName == specialEventLevelInfo->LevelName; });
  } else {
    levelsInfo.push_back(*specialEventLevelInfo);
    SortByMenu(levelsInfo);
  }
  setNumberOfPlanes(static_cast<int>(levelsInfo.size()));
}

void PlanetsPlaneGenerator::OnDisable() {
  resized_.reset();
  PlaneGenerator::OnDisable();
}

void PlanetsPlaneGenerator::ComeIn() {
  if (Page* p = page.get()) BarController::Show(p);
  if (Page* p = page.get()) KTplayButtonController::Show(p);
  // Open starts its routine only on an object active in the hierarchy, so activation has to come
  // first.
  gameObject().SetActive(true);
  Open();
}

void PlanetsPlaneGenerator::CloseCards() {
  ScrollManager<PlanetsPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  if (!m) return;
  for (int i = m->LeftVisiblePlane; i <= m->RightVisiblePlane; ++i)
    if (PlanetsPlane* c = Card(i)) c->OnExit();
}

void PlanetsPlaneGenerator::Open() {
  if (gameObject().activeInHierarchy()) StartCoroutine(OpenRoutine());
}

Engine::Routine PlanetsPlaneGenerator::OpenRoutine() {
  Pool<PlanetsPlane>* pool = postGenerationComplate() ? planes() : nullptr;
  ScrollManager<PlanetsPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  if (!pool || !m) co_return;
  pool->ForEach([](PlanetsPlane* c, int) { c->gameObject().SetActive(false); });
  co_await Engine::WaitForSeconds{startPauseTime};
  // The animated part starts one card left of the first visible one. With LeftVisiblePlane 3,
  // begin is 2: cards 0 and 1 appear together through Reset, and the others enter in turn from
  // card 2.
  const int begin = std::max(m->LeftVisiblePlane - 1, 0);
  for (int i = 0; i < begin; ++i) {
    if (PlanetsPlane* c = Card(i)) {
      c->gameObject().SetActive(true);
      c->Reset();
    }
  }
  const int count = pool->Count();
  for (int i = begin; i < count; ++i) {
    if (PlanetsPlane* c = Card(i)) {
      c->gameObject().SetActive(true);
      c->OnEnter();
    }
    // The first three animated cards are followed by the longer pause: with begin 2 and the
    // default times, cards 2 to 4 wait 0.12 s and later ones 0.05 s.
    co_await Engine::WaitForSeconds{i <= begin + 2 ? intervalTime : fastIntervalTime};
  }
}

}  // namespace DH2
