#pragma once
// The main menu is one large plane of screens: each Page sits on a grid whose cell is one screen,
// and one menu camera slides between them. PageController keeps the current page, a back stack
// of page ids and the transition monitor (its state lives for the whole process, so a menu scene
// that is loaded again reopens the page it was left on); Pages is the scene's registry of pages
// by id and by name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routines.h"
#include "platform/tween.h"
#include "ui/anim/DOEOpeningClosing.h"

namespace DH2 {

class Page;

class Pages : public Engine::Component {
 public:
  enum class Id : int {
    None = 0,
    MainMenu = 1,
    TiersOfChallengesMenu = 3,
    TournamentsType = 4,
    TournamentsLauncher = 5,
    TrophyMenu = 6,
    Settings = 7,
    MiniGamesRoulette = 8,
    XmasEvent = 9,
    XmasCollection = 10,
    MiniGamesLottery = 11,
    MiniGamesLotteryCollection = 12,
    PlanetLeaderboard = 13,
  };
  // "MainMenu", "TrophyMenu", ... ("" for a value that is no member).
  static const char* NameOf(Id id);

  // The page fields, set by the scene.
  Engine::Ref<Page> MainMenu, PlayMenu, TiersOfChallengesMenu, TournamentsType, TournamentsLauncher, TrophyMenu,
      Settings, MiniGamesRoulette, XmasEvent, XmasCollection, Lottery, LotteryCollection, PlanetLeaderboard;
  std::map<Id, Engine::Ref<Page>> idToPage;
  std::map<std::string, Engine::Ref<Page>> nameToPage;

  // The first Pages of the loaded scenes, cached.
  static Pages* Instance();
  // The registered page, or none (also without a registry in the scene).
  static Page* Get(Id id);
  static Page* Get(const std::string& name);
  // The active page whose place lies nearest to a world point (the page a camera stands on).
  static Page* NearestTo(Engine::Vector3 world);

 protected:
  void OnEnable() override;

 private:
  void Register(Id id, const Engine::Ref<Page>& page);
  bool registered_ = false;
};

class Page : public Engine::Component {
 public:
  static constexpr const char* PAGE_LOG_CODE = "(7fa8c";

  Engine::Vector2 pagePosition;  // in screens
  bool LockBack = false;
  bool CanShowOffers = true;
  // Single action slots for the page's owner (empty handlers at start).
  std::function<void()> OnComeInStart = [] {};
  std::function<void()> OnComeInEnd = [] {};
  std::function<void()> OnGoOutStart = [] {};
  std::function<void()> OnGoOutEnd = [] {};
  Pages::Id PageId = Pages::Id::None;  // written by the registry

  Engine::Vector2 PagePosition() const { return pagePosition; }
  // Bound to buttons.
  void GoBack();
  void MoveToPageByName(const std::string& name);
  // Places the page on its grid cell for the present screen size.
  void SetPagePosition();

  static void Raise(const std::function<void()>& slot) {
    if (slot) slot();
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription placing_;
};

class PageController : public Engine::Component {
 public:
  // Editor settings, copied into the class-wide state at creation.
  Engine::Ref<Engine::Transform> mainMenuCameraTransform;
  float duration = 0.5f;
  Engine::Ease easeType = Engine::Ease::Unset;
  Engine::AnimationCurve easeCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::Ref<DOE::DOEOpeningClosing> openAnimation;

  // ---- class-wide navigation
  static Pages::Id CurrentPage() { return S().CurrentPage; }
  // The page in view: the registered page of the current id, or the page without an id that the
  // player was last moved to.
  static Page* CurrentPageObject();
  static bool CanShowOffers() { return S().CanShowOffers; }
  static bool IsComplate() { return S().IsComplate; }
  // Raised to place every enabled page again.
  static Engine::Event<>& UpdatePosition() { return S().UpdatePosition; }

  static void MoveToPageFunc(Page* page);
  static void MoveToPageByIdFunc(Pages::Id id);
  static void GoBackFunc();
  static void SetFisrtPage(Page* page);
  static void NextPage(Page* newCurrentPage);
  static void ReopenPage();
  static void ClearStack() {
    S().stack.clear();
    S().stackPages.clear();
  }
  static bool PageStackIsClean() { return S().stack.empty(); }
  static const std::vector<Pages::Id>& Stack() { return S().stack; }
  static void Open();
  static void CompleteOpen();

  // For buttons bound in the scene.
  void GoBackMethod() { GoBackFunc(); }
  void MoveToPageMethod(Page* page) { MoveToPageFunc(page); }
  void MoveToPageById(Pages::Id id) { MoveToPageByIdFunc(id); }

  struct Live {
    Pages::Id CurrentPage = Pages::Id::None;
    bool CanShowOffers = false;
    bool IsComplate = true;
    Engine::Ref<Engine::Transform> camera;
    float duration = 0.5f;
    Engine::Ease ease = Engine::Ease::Unset;
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::Ref<DOE::DOEOpeningClosing> openAnimation;
    std::vector<Pages::Id> stack;  // back() is the top
    // The page objects beside the ids: a page held by the scene without an id of its own (the
    // planets page) is found again through them when the player comes back to it.
    std::vector<Engine::Ref<Page>> stackPages;
    Engine::Ref<Page> currentPage;
    Engine::Ref<PageController> runner;
    Engine::RoutineId monitor;
    Engine::TweenPtr cameraTween;
    Engine::Event<> UpdatePosition;
  };
  static Live& S() { return DH::Ctx<Live>(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static void goToPage(Page* newPage);
  static void OpenPage(Page* page);
  static Engine::Routine Monitor(Engine::Ref<Page> previous, Engine::Ref<Page> next, float wait);
  // A new screen size: the pages take their new places and the camera keeps to its page.
  void Refit();
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH2
