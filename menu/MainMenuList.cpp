/*
 * Keeps a row of menu cards in step with a list of records and plays the cards in and out with
 * coroutines. Records are compared by pointer, so adding, finding and removing a card needs the
 * same shared record object. Before generation the list is settled, sorted by Position and
 * counted; a record that arrives while the list is in view goes on stackToOpen, which SlideIn
 * empties. The page's callbacks lead to ComeIn and CloseStep. Two records and the scroll position
 * sit in state shared through S(), and Update steps the event countdown while updateTimer is set.
 */
#include "menu/MainMenuList.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "core/state/Level.h"
#include "core/state/LevelInfo.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "economy/events/SpecialEventItem.h"
#include "economy/offers/OfferWindows.h"
#include "menu/MainMenuController.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

using DH::CoreData;

namespace {

constexpr int kListTournamentPlanet = 8000;

// Moves the menu to a page of the scene's registry; a page the scene lacks is named in the log.
void ListMoveTo(Engine::Ref<Page> Pages::*field) {
  // The registry is looked up at the click, so a record made once for the process still finds the
  // pages of the scene loaded then.
  Pages* pages = Pages::Instance();
  PageController::MoveToPageFunc(pages ? (pages->*field).get() : nullptr);
}

std::shared_ptr<InfoOfPlane> ListRecord(std::string name, std::string sprite, int outline, int gradient, int position,
                                    std::string titleKey, std::function<void()> click) {
  auto r = std::make_shared<InfoOfPlane>();
  r->NameOfGame = std::move(name);
  r->SpriteName = std::move(sprite);
  r->TextСontourColor = outline;
  r->TextGradientColor = gradient;
  r->Position = position;
  r->TitleKey = std::move(titleKey);
  r->OnClick = std::move(click);
  return r;
}

// The records the class shares: made once for the process, like a class initialiser's.
MainMenuPlaneGenerator::Live MakeListLive() {
  MainMenuPlaneGenerator::Live l;
  l.tournamentPlane = ListRecord("Tournaments", "background_tournaments", 0x002B8C, 0xC4E6FA, 3, "Page_TournamentsType",
                             [] { ListMoveTo(&Pages::TournamentsType); });
  // Position -1 sorts ahead of Planets (0). The click asks again whether the event runs, because
  // XmasCheck also lists the card before the start.
  l.specialEventInfoOfButton = ListRecord("Christmas\nevent", "background_xmas", 0x002B8C, 0xC4E6FA, -1, "Page_XmasEvent", [] {
    if (CoreData::EventActive("Xmas2016")) ListMoveTo(&Pages::XmasEvent);
  });
  return l;
}

struct MainMenuListLive {
  MainMenuPlaneGenerator::Live live = MakeListLive();
};

}  // namespace

MainMenuPlaneGenerator::Live& MainMenuPlaneGenerator::S() { return DH::Ctx<MainMenuListLive>().live; }

// ---- a card -----------------------------------------------------------------------------------------
void MainMenuPlane::SetContent(const InfoOfPlane& info) {
  SetContent(info.NameOfGame, info.SpriteName, info.TextСontourColor, info.TextGradientColor, info.OnClick,
             info.TitleKey);
  SetInfoText(info.Info);
}

// The name becomes the object's name and, when titleKey is empty, the title as well: "Planets"
// with MENU_PLANETS shows the localized text while the object stays "Planets".
void MainMenuPlane::SetContent(const std::string& name, const std::string& sprite, int outline, int gradient,
                               std::function<void()> click, const std::string& titleKey) {
  gameObject().SetName(name);
  const Engine::Color outlineColour = DH::ColorPresets::HexColor(outline);
  const Engine::Color gradientColour = DH::ColorPresets::HexColor(gradient);
  if (::ShadowTextMesh* t = titleText.get()) {
    t->setText(titleKey.empty() ? name : ::TextPresets::Get(titleKey));
    if (Engine::TextMesh* m = t->MainMesh()) m->SetColor(gradientColour);
    if (Engine::TextMesh* m = t->ShadowMesh()) m->SetColor(outlineColour);
  }
  // The second line gets new colours here but keeps its old text, so code that binds a record
  // calls SetInfoText afterwards.
  if (::ShadowTextMesh* t = InfoText.get()) {
    if (Engine::TextMesh* m = t->MainMesh()) m->SetColor(gradientColour);
    if (Engine::TextMesh* m = t->ShadowMesh()) m->SetColor(outlineColour);
  }
  SetBackground(sprite);
  onClick = std::move(click);
}

void MainMenuPlane::SetInfoText(const std::string& text) {
  if (::ShadowTextMesh* t = InfoText.get()) t->setText(text);
}

void MainMenuPlane::OnEnable() {
  DH2StandartPlane::OnEnable();
  Engine::UICollider* c = Item();
  if (!c) return;
  click_ = c->onClick.Subscribe([this](const Engine::TouchInfo&) {
    Engine::Ref<MainMenuPlane> self(this);
    // The handler is read when the 0.1 seconds are over, so a card bound to another record
    // meanwhile runs the new one. The card itself may be gone by then, hence the test.
    DH2Utill::WaitAndInvokeAction(this, MainMenuPlaneGenerator::CLICK_DELAY, [self] {
      if (MainMenuPlane* p = self.get(); p && p->onClick) p->onClick();
    });
  });
}

void MainMenuPlane::OnDisable() {
  DH2StandartPlane::OnDisable();
  click_.reset();
}

// ---- the list -------------------------------------------------------------------------------------
MainMenuPlaneGenerator::MainMenuPlaneGenerator() {
  infoOfButtos = {
      ListRecord("Planets", "background_expeditions", 0xA60600, 0xFFDCD4, 0, "MENU_PLANETS",
             [] { ListMoveTo(&Pages::PlayMenu); }),
      ListRecord("Challenges", "background_challenges", 0x991111, 0xFFF9EC, 1, "MENU_CHALLENGES",
             [] { ListMoveTo(&Pages::TiersOfChallengesMenu); }),
      ListRecord("Trophies", "background_trophy", 0x002557, 0xDFFFFF, 4, "MENU_TROPHIES", [] { ListMoveTo(&Pages::TrophyMenu); }),
      ListRecord("Minigames", "background_minigames", 0x2B0358, 0xEDD6FF, 5, "MENU_MINIGAMES",
             [] { ListMoveTo(&Pages::MiniGamesRoulette); }),
  };
}

MainMenuPlaneGenerator* MainMenuPlaneGenerator::Instance() { return DH2Utill::GetInstance(S().instance); }

// Null before generation is complete, without a pool and for an index outside it, so callers test
// the result.
MainMenuPlane* MainMenuPlaneGenerator::Card(int i) const {
  if (!postGenerationComplate()) return nullptr;
  Pool<MainMenuPlane>* pool = planes();
  return pool && i >= 0 && i < pool->Count() ? pool->Item(i) : nullptr;
}

bool MainMenuPlaneGenerator::Lists(const std::shared_ptr<InfoOfPlane>& info) const {
  return std::find(infoOfButtos.begin(), infoOfButtos.end(), info) != infoOfButtos.end();
}

// The offset counts as a margin on both sides: a screen 16 units wide with an offset of -1 leaves
// 16 - 2 * 1 = 14. Without an offset object the full width is used.
void MainMenuPlaneGenerator::Refit() {
  float x = 0;
  if (Engine::Transform* offset = contentOffset.get()) x = offset->localPosition().x;
  setVisibleAreaLength(DH::CameraConfig::ScreenWidthPerUnits() - 2 * std::fabs(x));
}

void MainMenuPlaneGenerator::preGenerationInitialize() {
  // The tournaments card, once the tournament planet is open to the player.
  auto& levels = DH::CoreDataShop::AllLevelsInfo();
  auto tournament = levels.find(static_cast<DH::Level::LevelName>(kListTournamentPlanet));
  if (DH::GameModeTournament::IsEnable() && tournament != levels.end() && tournament->second &&
      DH::ExperienceManager::Level() >= tournament->second->UserLevelUnlocked)
    addInfoOfPlane(S().tournamentPlane);
  // The Christmas card at generation follows whether the season runs.
  const std::shared_ptr<InfoOfPlane>& xmas = S().specialEventInfoOfButton;
  if (CoreData::EventActive("Xmas2016")) {
    if (!Lists(xmas)) infoOfButtos.push_back(xmas);
  } else {
    std::erase(infoOfButtos, xmas);
  }
  S().instance = Engine::Ref<MainMenuPlaneGenerator>(this);
  if (Page* p = page.get()) {
    Engine::Ref<MainMenuPlaneGenerator> self(this);
    // The page's earlier start handler is kept and runs first, while the other two callbacks are
    // replaced. The reference is tested because the page may outlive the list.
    std::function<void()> before = p->OnComeInStart;
    p->OnComeInStart = [before, self] {
      if (before) before();
      if (MainMenuPlaneGenerator* g = self.get()) g->ComeIn();
    };
    p->OnComeInEnd = [] {};
    p->OnGoOutStart = [self] {
      if (MainMenuPlaneGenerator* g = self.get()) g->CloseStep();
    };
  }
  const int cards = static_cast<int>(infoOfButtos.size());
  // Page dots appear from four cards on: 3 cards give 0 dots, 4 give 4.
  setNumberOfDotPage(cards >= 4 ? cards : 0);
  Refit();
  // The starting value comes from the shared state and the setter writes back to it, so the
  // position outlasts this list object.
  saveScrollPosition(S().oldScollPosition, [](float v) { S().oldScollPosition = v; });
  updateInfoOfButtos();
}

void MainMenuPlaneGenerator::updateInfoOfButtos() {
  // A new order can put the event on another card, so the old reference is dropped;
  // setContentOfPlane takes it again when it binds the event record.
  specialEventPlane = {};
  // Records with equal positions keep the order they were added in. With both shared cards listed
  // the order is -1, 0, 1, 3, 4, 5.
  std::stable_sort(infoOfButtos.begin(), infoOfButtos.end(),
                   [](const std::shared_ptr<InfoOfPlane>& a, const std::shared_ptr<InfoOfPlane>& b) {
                     return a->Position < b->Position;
                   });
  setNumberOfPlanes(static_cast<int>(infoOfButtos.size()));
  setNumberOfDotPage(static_cast<int>(infoOfButtos.size()) >= 4 ? static_cast<int>(infoOfButtos.size()) : 0);
}

void MainMenuPlaneGenerator::setContentOfPlane(MainMenuPlane* plane, int index) {
  if (!plane || index < 0 || index >= static_cast<int>(infoOfButtos.size())) return;
  const std::shared_ptr<InfoOfPlane>& info = infoOfButtos[index];
  plane->SetContent(info->NameOfGame, info->SpriteName, info->TextСontourColor, info->TextGradientColor, info->OnClick,
                    info->TitleKey);
  plane->SetInfoText(info->Info);
  if (info == S().specialEventInfoOfButton) {
    specialEventPlane = Engine::Ref<MainMenuPlane>(plane);
    if (updateTimer) CountdownStep();
    else plane->SetInfoText("");
  }
}

void MainMenuPlaneGenerator::postGenerationInitialize() {
  // Cards start hidden; OpenRoutine switches them on one after another.
  if (Pool<MainMenuPlane>* pool = planes()) pool->ForEach([](MainMenuPlane* c, int) { c->gameObject().SetActive(false); });
}

// A record joins the list directly while the list is hidden or not yet generated; in view it is
// queued so that its card can slide in.
void MainMenuPlaneGenerator::addInfoOfPlane(const std::shared_ptr<InfoOfPlane>& info) {
  if (!info || Lists(info)) return;
  if (gameObject().activeInHierarchy() && postGenerationComplate()) {
    stackToOpen.push_back(info);
    // A running SlideIn, or an OpenRoutine that ends in one, takes the queued record itself; a
    // second routine would move the same cards at the same time.
    if (!isOpening && !isNewPlaneOpening) StartCoroutine(SlideIn(SLIDE_IN));
    return;
  }
  infoOfButtos.push_back(info);
  updateInfoOfButtos();
}

void MainMenuPlaneGenerator::removInfoOfPlane(const std::shared_ptr<InfoOfPlane>& info) {
  std::erase(infoOfButtos, info);
  updateInfoOfButtos();
}

Engine::Routine MainMenuPlaneGenerator::SlideIn(float duration) {
  isNewPlaneOpening = true;
  while (!stackToOpen.empty()) {
    // The newest record opens first. The loop condition is tested again after the wait, so records
    // queued during a slide get their turn too.
    std::shared_ptr<InfoOfPlane> info = stackToOpen.back();
    stackToOpen.pop_back();
    openNewPlane(info, duration);
    co_await Engine::WaitForSeconds{duration};
  }
  isNewPlaneOpening = false;
}

void MainMenuPlaneGenerator::openNewPlane(const std::shared_ptr<InfoOfPlane>& info, float duration) {
  if (!Lists(info)) infoOfButtos.push_back(info);
  updateInfoOfButtos();
  const auto at = std::find(infoOfButtos.begin(), infoOfButtos.end(), info);
  if (at == infoOfButtos.end()) return;
  const int a = static_cast<int>(at - infoOfButtos.begin());
  if (MainMenuPlane* card = Card(a)) {
    card->gameObject().SetActive(false);
    card->OnEnter();
  }
  Pool<MainMenuPlane>* pool = planes();
  if (!pool) return;
  for (int b = a + 1; b < pool->Count(); ++b) {
    MainMenuPlane* card = Card(b);
    if (!card) continue;
    const float width = card->TotalWidth();
    // The cards behind the new one start one slot back and move to their own. With the new card at
    // index 1 and a width of 6, card 2 goes from 6 to 12 and card 3 from 12 to 18.
    card->transform().SetLocalPosition({width * static_cast<float>(b - 1), 0, 0});
    Engine::DOLocalMoveX(card->transform(), width * static_cast<float>(b), duration)->SetLink(card);
  }
}

void MainMenuPlaneGenerator::OnEnable() {
  PlaneGenerator::OnEnable();
  if (DH::MainMenuController::Instance()) DH::MainMenuController::ShowOffers();
  XmasCheck();
  if (Engine::GameObject* logo = xmasLogo.get()) {
    const std::shared_ptr<DH::SpecialEventItem>& item = DH::CoreDataShop::Xmas2016EventItem();
    logo->SetActive(item && item->IsActive());
  }
}

void MainMenuPlaneGenerator::OnDisable() { PlaneGenerator::OnDisable(); }

// Lists the card until the event is among the completed ones, so it also appears ahead of the
// start, with a countdown to it.
void MainMenuPlaneGenerator::XmasCheck() {
  CoreData::FindSpecialEvent();
  const std::shared_ptr<InfoOfPlane>& xmas = S().specialEventInfoOfButton;
  const auto& done = CoreData::CompletedSpecialEvents();
  if (std::find(done.begin(), done.end(), "Xmas2016") != done.end()) {
    updateTimer = false;
    if (Lists(xmas)) removInfoOfPlane(xmas);
  } else {
    // The countdown is worked out from network time, so it runs only when that is available;
    // otherwise the line is left blank.
    updateTimer = DH::NTP::IsOk();
    if (!Lists(xmas)) addInfoOfPlane(xmas);
  }
  if (MainMenuPlane* card = specialEventPlane.get()) {
    if (updateTimer) CountdownStep();
    else card->SetInfoText("");
  }
}

void MainMenuPlaneGenerator::Update() {
  if (!updateTimer) return;
  // Subtracting one second keeps the remainder: 1.02 steps once and carries on from 0.02.
  if (realTime >= 1) {
    CountdownStep();
    realTime -= 1;
  } else {
    realTime += Engine::Time::deltaTime();
  }
}

void MainMenuPlaneGenerator::CountdownStep() {
  MainMenuPlane* card = specialEventPlane.get();
  const std::shared_ptr<DH::SpecialEventItem>& item = DH::CoreDataShop::Xmas2016EventItem();
  if (!card || !item) return;
  const std::int64_t now = DH::NTP::DateNowTicks();
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  if (item->IsActive()) {
    // Whole seconds, rounded toward zero: 25,000,000 ticks give 2, and anything under one second
    // gives 0 and ends the countdown.
    const std::int64_t s = (item->EndTime - now) / kTicksPerSecond;
    if (s <= 0) {
      card->SetInfoText("");
      CoreData::FindSpecialEvent();
      updateTimer = false;
    } else {
      card->SetInfoText(::TextPresets::Get("EndIn") + ::TextFormatter::FormatTimeHhmmss(static_cast<float>(s)));
    }
    return;
  }
  // Before the start the count runs toward StartTime. Reaching it shows the event offer and stops
  // the timer; the next XmasCheck decides whether it runs again.
  const std::int64_t s = (item->StartTime - now) / kTicksPerSecond;
  if (s <= 0) {
    card->SetInfoText("");
    CoreData::FindSpecialEvent();
    DH::XmasEventOffer::ShowXmasEventOffer();
    updateTimer = false;
  } else {
    card->SetInfoText(::TextPresets::Get("StartIn") + ":" + ::TextFormatter::FormatTimeHhmmss(static_cast<float>(s)));
  }
}

void MainMenuPlaneGenerator::ComeIn() {
  if (Page* p = page.get()) BarController::Show(p);
  if (Page* p = page.get()) KTplayButtonController::Show(p);
  // Open starts its coroutine only on an object active in the hierarchy, so the list is switched
  // on first.
  gameObject().SetActive(true);
  Open();
}

void MainMenuPlaneGenerator::Open() {
  if (gameObject().activeInHierarchy()) StartCoroutine(OpenRoutine());
}

void MainMenuPlaneGenerator::CloseStep() {
  if (gameObject().activeInHierarchy()) StartCoroutine(CloseRoutine());
}

Engine::Routine MainMenuPlaneGenerator::CloseRoutine() {
  Pool<MainMenuPlane>* pool = postGenerationComplate() ? planes() : nullptr;
  if (!pool) co_return;
  isClosing = true;
  for (int i = 0; i < pool->Count() && isClosing; ++i)
    if (MainMenuPlane* c = Card(i)) c->OnExit();
  isClosing = false;
}

Engine::Routine MainMenuPlaneGenerator::OpenRoutine() {
  Pool<MainMenuPlane>* pool = postGenerationComplate() ? planes() : nullptr;
  if (!pool || pool->Count() == 0) co_return;
  isOpening = true;
  if (!isClosing) pool->ForEach([](MainMenuPlane* c, int) { c->gameObject().SetActive(false); });
  // With the default times the first card comes at 0.1 seconds and each further one 0.08 later, so
  // the sixth starts at 0.5.
  co_await Engine::WaitForSeconds{startPauseTime};
  isClosing = false;
  if (!enterAndExitAnimation) {
    for (int i = 0; i < pool->Count(); ++i) {
      MainMenuPlane* c = Card(i);
      if (!c) continue;
      // A card that throws is logged and the rest still open. Letting it escape would leave
      // isOpening set, and addInfoOfPlane would then not start SlideIn.
      try {
        c->gameObject().SetActive(true);
        c->OnEnter();
      } catch (const std::exception& e) {
        Engine::Log::Error("MainMenuPlaneGenerator.open : " + c->gameObject().name() + "\n" + e.what());
      }
      co_await Engine::WaitForSeconds{intervalTime};
    }
  }
  // Records queued while the cards were opening are shown now. isOpening stays set until this is
  // done, which keeps addInfoOfPlane from starting a second SlideIn.
  co_await SlideIn(SLIDE_IN);
  isOpening = false;
}

}  // namespace DH2
