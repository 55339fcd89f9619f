#include "ui/pages/PageController.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "ui/util/CameraConfig.h"
#include "platform/log.h"
#include "platform/render.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

namespace {

struct PagesLive {
  Engine::Ref<Pages> instance;
};

// A grid position as the log lines write it: "(1.0, 0.0)".
std::string GridText(Engine::Vector2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buf;
}

// One log line from its pieces, appended into one string (a chain of `+` on temporaries also
// works, but this reads as what it is and builds the text once).
std::string LogLine(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string line;
  line.reserve(size);
  for (std::string_view p : pieces) line.append(p);
  return line;
}

std::string IdText(Pages::Id id) {
  const char* n = Pages::NameOf(id);
  return n[0] ? n : std::to_string(static_cast<int>(id));
}

// Where a grid position is in the world: one screen per cell.
Engine::Vector2 CellPosition(Engine::Vector2 grid) {
  return {DH::CameraConfig::ScreenWidthPerUnits() * grid.x, DH::CameraConfig::ScreenHeightPerUnits() * grid.y};
}

// The page in view by its object's name (a page without an id has one too), else its id.
std::string CurrentName() {
  if (Page* p = PageController::CurrentPageObject()) return p->gameObject().name();
  return IdText(PageController::CurrentPage());
}

}  // namespace

// ---- the registry -------------------------------------------------------------------------------
const char* Pages::NameOf(Id id) {
  switch (id) {
    case Id::None: return "None";
    case Id::MainMenu: return "MainMenu";
    case Id::TiersOfChallengesMenu: return "TiersOfChallengesMenu";
    case Id::TournamentsType: return "TournamentsType";
    case Id::TournamentsLauncher: return "TournamentsLauncher";
    case Id::TrophyMenu: return "TrophyMenu";
    case Id::Settings: return "Settings";
    case Id::MiniGamesRoulette: return "MiniGamesRoulette";
    case Id::XmasEvent: return "XmasEvent";
    case Id::XmasCollection: return "XmasCollection";
    case Id::MiniGamesLottery: return "MiniGamesLottery";
    case Id::MiniGamesLotteryCollection: return "MiniGamesLotteryCollection";
    case Id::PlanetLeaderboard: return "PlanetLeaderboard";
  }
  return "";
}

Pages* Pages::Instance() { return DH2Utill::GetInstance(DH::Ctx<PagesLive>().instance); }

Page* Pages::Get(Id id) {
  Pages* p = Instance();
  if (!p) return nullptr;
  auto it = p->idToPage.find(id);
  return it == p->idToPage.end() ? nullptr : it->second.get();
}

Page* Pages::Get(const std::string& name) {
  Pages* p = Instance();
  if (!p) return nullptr;
  auto it = p->nameToPage.find(name);
  return it == p->nameToPage.end() ? nullptr : it->second.get();
}

Page* Pages::NearestTo(Engine::Vector3 world) {
  // Only a page in view is meant: pages that have been left are switched off.
  Page* best = nullptr;
  float bestDistance = 0;
  for (Page* page : Engine::FindObjectsOfType<Page>()) {
    if (!page || !page->gameObject().activeInHierarchy()) continue;
    const Engine::Vector3 at = page->transform().position();
    const float d = (at.x - world.x) * (at.x - world.x) + (at.y - world.y) * (at.y - world.y);
    if (!best || d < bestDistance) {
      best = page;
      bestDistance = d;
    }
  }
  return best;
}

void Pages::Register(Id id, const Engine::Ref<Page>& page) {
  Page* p = page.get();
  if (!p) return;
  idToPage[id] = page;
  nameToPage[NameOf(id)] = page;
  p->PageId = id;
}

void Pages::OnEnable() {
  // A second enable registers nothing anew; the first one's entries stay.
  if (registered_) return;
  registered_ = true;
  Register(Id::MainMenu, MainMenu);
  Register(Id::TiersOfChallengesMenu, TiersOfChallengesMenu);
  Register(Id::TournamentsType, TournamentsType);
  Register(Id::TournamentsLauncher, TournamentsLauncher);
  Register(Id::TrophyMenu, TrophyMenu);
  Register(Id::Settings, Settings);
  Register(Id::MiniGamesRoulette, MiniGamesRoulette);
  Register(Id::XmasEvent, XmasEvent);
  Register(Id::XmasCollection, XmasCollection);
  Register(Id::MiniGamesLottery, Lottery);
  Register(Id::MiniGamesLotteryCollection, LotteryCollection);
  Register(Id::PlanetLeaderboard, PlanetLeaderboard);
}

// ---- a page -------------------------------------------------------------------------------------
void Page::GoBack() { PageController::GoBackFunc(); }
void Page::MoveToPageByName(const std::string& name) {
  if (Page* page = Pages::Get(name)) {
    PageController::MoveToPageFunc(page);
    return;
  }
  if (!PageController::S().runner) return;
  Engine::Log::Error(LogLine({"Page.MoveToPageByName : the scene has no page named \"", name, "\"; stays on ",
                              CurrentName()}));
}

void Page::SetPagePosition() {
  const Engine::Vector2 at = CellPosition(pagePosition);
  const float z = transform().localPosition().z;
  transform().SetLocalPosition({at.x, at.y, z});
  Engine::Log::Info(LogLine({"Page.SetPagePosition ", PAGE_LOG_CODE, "-982f09) : anchor.name : ", gameObject().name(),
                             ", page : ", GridText(pagePosition)}));
}

void Page::OnEnable() {
  placing_ = PageController::UpdatePosition().Subscribe([this] { SetPagePosition(); });
  SetPagePosition();
}

void Page::OnDisable() { placing_.reset(); }

// ---- navigation ---------------------------------------------------------------------------------
void PageController::Awake() {
  Live& s = S();
  s.camera = mainMenuCameraTransform;
  s.duration = duration;
  s.ease = easeType;
  s.curve = easeCurve;
  s.openAnimation = openAnimation;
  s.runner = Engine::Ref(this);
}

void PageController::OnEnable() {
  S().runner = Engine::Ref(this);
  // A new zoom or a resized window gives the screens a new size: every page moves to its new
  // cell, and the camera stays on its page.
  subscriptions_ += DH::CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { Refit(); });
  subscriptions_ += Engine::Screen::resized().Subscribe([this] { Refit(); });
  UpdatePosition().Raise();
}

void PageController::OnDisable() {
  Live& s = S();
  s.IsComplate = true;
  // A monitor still waiting is dropped: its end events are not raised.
  if (s.monitor && s.runner.get() == this) StopCoroutine(s.monitor);
  s.monitor = {};
  subscriptions_.clear();
}

void PageController::Refit() {
  Live& s = S();
  Engine::Transform* cam = s.camera.get();
  // The page in view: the current one, or, for a page without an id of its own (the planets
  // list), the one the camera stands on before the pages move.
  Page* current = Pages::Get(s.CurrentPage);
  if (!current && cam) current = Pages::NearestTo(cam->position());
  Engine::Ref<Page> shown(current);
  UpdatePosition().Raise();
  current = shown.get();
  if (!cam || !current) return;
  // The camera goes straight to where its page now is (a slide in progress ends there).
  if (s.cameraTween) s.cameraTween->Kill();
  s.cameraTween.reset();
  const Engine::Vector3 p = current->transform().position();
  cam->SetPosition({p.x, p.y, cam->position().z});
}

void PageController::OpenPage(Page* page) {
  // Off and on again: the page's components run their enable steps and rebuild its content.
  Engine::Ref<Page> ref(page);
  page->gameObject().SetActive(false);
  if (Page* p = ref.get()) p->gameObject().SetActive(true);
  if (Page* p = ref.get()) Page::Raise(p->OnComeInStart);
}

Engine::Routine PageController::Monitor(Engine::Ref<Page> previous, Engine::Ref<Page> next, float wait) {
  co_await Engine::WaitForSeconds{wait};
  Live& s = S();
  s.IsComplate = true;
  s.monitor = {};
  if (Page* p = previous.get(); p && p != next.get()) {
    p->gameObject().SetActive(false);
    Page::Raise(p->OnGoOutEnd);
  }
  if (Page* n = next.get()) Page::Raise(n->OnComeInEnd);
}

Page* PageController::CurrentPageObject() {
  Live& s = S();
  if (Page* p = Pages::Get(s.CurrentPage)) return p;
  return s.CurrentPage == Pages::Id::None ? s.currentPage.get() : nullptr;
}

void PageController::goToPage(Page* newPage) {
  Live& s = S();
  Engine::Ref<Page> previous(CurrentPageObject());
  Engine::Ref<Page> next(newPage);
  s.CurrentPage = newPage->PageId;
  s.currentPage = Engine::Ref<Page>(newPage);
  s.CanShowOffers = newPage->CanShowOffers;
  OpenPage(newPage);
  // Going to the page that is already current opens it again; it does not leave itself.
  if (Page* p = previous.get(); p && p != next.get()) Page::Raise(p->OnGoOutStart);
  if (PageController* runner = s.runner.get()) {
    if (s.monitor) runner->StopCoroutine(s.monitor);
    s.IsComplate = false;
    s.monitor = runner->StartCoroutine(Monitor(previous, next, s.duration - 0.01f));
  }
  Engine::Transform* cam = s.camera.get();
  Page* target = next.get();
  if (!cam || !target) return;
  if (s.cameraTween) s.cameraTween->Kill();
  const Engine::Vector3 to = target->transform().position();
  auto tween = Engine::DOMove(*cam, {to.x, to.y, cam->localPosition().z}, s.duration);
  if (s.ease == Engine::Ease::INTERNAL_Custom) tween->SetEase(s.curve);
  else tween->SetEase(s.ease);
  s.cameraTween = tween;
}

void PageController::MoveToPageFunc(Page* page) {
  Live& s = S();
  if (!s.IsComplate) return;
  // Nothing moves before the navigator is set up in the scene.
  if (!s.runner) return;
  if (!page) {
    // A button or link that names a page this scene does not hold: the player stays where they
    // are, and whoever reads the log learns which page is missing.
    Engine::Log::Error(LogLine({"PageController.MoveToPageFunc : no such page in this scene; stays on ",
                                CurrentName()}));
    return;
  }
  Engine::Log::Info(LogLine({"PageController.MoveToPageFunc (", Page::PAGE_LOG_CODE, "-1e9eac) : page.PageId:",
                             IdText(page->PageId), ", stack : "}));
  s.stack.push_back(s.CurrentPage);
  s.stackPages.push_back(Engine::Ref<Page>(CurrentPageObject()));
  goToPage(page);
}

void PageController::MoveToPageByIdFunc(Pages::Id id) {
  if (Page* page = Pages::Get(id)) {
    MoveToPageFunc(page);
    return;
  }
  if (!S().runner) return;
  Engine::Log::Error(LogLine({"PageController.MoveToPageByIdFunc : the scene has no page of id ", IdText(id),
                              "; stays on ", CurrentName()}));
}

void PageController::GoBackFunc() {
  Live& s = S();
  if (!s.IsComplate || s.stack.empty() || !s.runner) return;
  // A page that is held but not registered (the planets page) has no id to find it by; it
  // cannot lock going back, and its back button must still lead back.
  Page* current = CurrentPageObject();
  if (current && current->LockBack) return;
  const Pages::Id id = s.stack.back();
  s.stack.pop_back();
  Engine::Ref<Page> held;
  if (s.stackPages.size() > s.stack.size()) {
    held = s.stackPages.back();
    s.stackPages.pop_back();
  }
  Page* page = Pages::Get(id);
  if (!page && id == Pages::Id::None) page = held.get();
  if (!page) return;  // an id without a page is dropped
  Engine::Log::Info(LogLine({"PageController.GoBackFunc (", Page::PAGE_LOG_CODE, "-1e9eac) : stack : "}));
  goToPage(page);
}

void PageController::SetFisrtPage(Page* page) {
  if (!page) return;
  Live& s = S();
  s.CurrentPage = page->PageId;
  s.currentPage = Engine::Ref<Page>(page);
  s.CanShowOffers = page->CanShowOffers;
  Engine::Log::Info(LogLine({"PageController.SetFisrtPage  (", Page::PAGE_LOG_CODE, "-6f2afe) : page.PageId : ",
                             IdText(page->PageId), ", stack : "}));
}

void PageController::NextPage(Page* newCurrentPage) {
  if (!newCurrentPage) return;
  Live& s = S();
  s.stack.push_back(s.CurrentPage);
  s.stackPages.push_back(Engine::Ref<Page>(CurrentPageObject()));
  s.CurrentPage = newCurrentPage->PageId;
  s.currentPage = Engine::Ref<Page>(newCurrentPage);
  s.CanShowOffers = newCurrentPage->CanShowOffers;
  Engine::Log::Info(LogLine({"PageController.NextPage (", Page::PAGE_LOG_CODE, "-80b53) : newCurrentPage.PageId : ",
                             IdText(newCurrentPage->PageId), ", stack : "}));
}

void PageController::ReopenPage() {
  Live& s = S();
  Page* page = Pages::Get(s.CurrentPage);
  if (!page) return;
  if (Engine::Transform* cam = s.camera.get()) {
    if (s.cameraTween) s.cameraTween->Kill();
    s.cameraTween.reset();
    const Engine::Vector2 at = CellPosition(page->pagePosition);
    cam->SetLocalPosition({at.x, at.y, cam->localPosition().z});
    Engine::Log::Info(LogLine({"Page.SetPagePosition ", Page::PAGE_LOG_CODE, "-982f09) : anchor.name : ",
                               cam->gameObject().name(), ", page : ", GridText(page->pagePosition)}));
  }
  OpenPage(page);
}

void PageController::Open() {
  if (DOE::DOEOpeningClosing* a = S().openAnimation.get()) a->Open();
}

void PageController::CompleteOpen() {
  if (DOE::DOEOpeningClosing* a = S().openAnimation.get()) a->CompleteOpen();
}

}  // namespace DH2
