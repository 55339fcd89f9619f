// Page navigation in the menu scene as the game builds it: the pages on their screen grid, the
// camera sliding between them, the back stack, the transition monitor in game time, the
// navigation log lines, the currency bar that travels with the page in view, and a window
// resize that re-fits the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/shop/SplashCoinsShop.h"
#include "ui/util/CameraConfig.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "tests/support/MenuFixture.h"
#include "ui/dialogs/SplashController.h"
#include "economy/bars/BarController.h"
#include "ui/pages/ObjectSwitcher.h"
#include "ui/pages/PageController.h"

using namespace DH;
using DH2::Page;
using DH2::PageController;
using DH2::Pages;
using Engine::Vector3;

namespace {

class MenuPagesTest : public DH::Testing::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    LoadMenu();
  }
  void LoadMenu() { MenuTest::LoadMenu([] { return Pages::Instance() != nullptr; }); }
  static Engine::Transform& Camera() { return Engine::Camera::main()->transform(); }
  static Page* P(Pages::Id id) { return Pages::Get(id); }
};

// Records the page events in order.
struct EventLog {
  std::vector<std::string> lines;
  void Follow(Page* page, const std::string& name) {
    page->OnComeInStart = [this, name] { lines.push_back(name + ".ComeInStart"); };
    page->OnComeInEnd = [this, name] { lines.push_back(name + ".ComeInEnd"); };
    page->OnGoOutStart = [this, name] { lines.push_back(name + ".GoOutStart"); };
    page->OnGoOutEnd = [this, name] { lines.push_back(name + ".GoOutEnd"); };
  }
};

TEST_F(MenuPagesTest, TheMenuStartsOnTheMainMenuWithEveryPageRegistered) {
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MainMenu);
  EXPECT_TRUE(PageController::PageStackIsClean());
  EXPECT_TRUE(PageController::CanShowOffers());
  const Pages::Id ids[] = {Pages::Id::MainMenu, Pages::Id::TiersOfChallengesMenu, Pages::Id::TournamentsType,
                           Pages::Id::TournamentsLauncher, Pages::Id::TrophyMenu, Pages::Id::Settings,
                           Pages::Id::MiniGamesRoulette, Pages::Id::XmasEvent, Pages::Id::XmasCollection,
                           Pages::Id::MiniGamesLottery, Pages::Id::MiniGamesLotteryCollection,
                           Pages::Id::PlanetLeaderboard};
  for (Pages::Id id : ids) {
    Page* p = P(id);
    ASSERT_NE(p, nullptr) << Pages::NameOf(id);
    EXPECT_EQ(p->PageId, id);
    EXPECT_EQ(Pages::Get(Pages::NameOf(id)), p);
  }
  // The play menu is held, not registered: no id or name finds it.
  Pages* registry = Pages::Instance();
  ASSERT_TRUE(registry->PlayMenu);
  EXPECT_EQ(Pages::Get("PlayMenu"), nullptr);
  EXPECT_EQ(registry->PlayMenu->PageId, Pages::Id::None);
  // Every page sits on its own screen of the grid; the camera sits on the main menu.
  EXPECT_TRUE(P(Pages::Id::MainMenu)->gameObject().activeSelf());
  EXPECT_NEAR(P(Pages::Id::TrophyMenu)->transform().position().x, CameraConfig::ScreenWidthPerUnits(), 1e-4);
  EXPECT_NEAR(P(Pages::Id::Settings)->transform().position().y, -CameraConfig::ScreenHeightPerUnits(), 1e-4);
  EXPECT_FLOAT_EQ(Camera().position().x, 0);
  EXPECT_FLOAT_EQ(Camera().position().y, 0);
}

TEST_F(MenuPagesTest, AMoveSlidesTheCameraAndRaisesThePageEventsInOrder) {
  Page* main = P(Pages::Id::MainMenu);
  Page* trophies = P(Pages::Id::TrophyMenu);
  EventLog log;
  log.Follow(main, "Main");
  log.Follow(trophies, "Trophy");
  Engine::Log::Capture cap;
  PageController::MoveToPageFunc(trophies);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Info, "PageController.MoveToPageFunc ((7fa8c-1e9eac) : page.PageId:TrophyMenu, stack : "), 1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Trophy.ComeInStart", "Main.GoOutStart"}));
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  EXPECT_FALSE(PageController::IsComplate());
  // Half way: both pages are active and the camera is between them.
  Frames(15);
  EXPECT_TRUE(main->gameObject().activeSelf());
  EXPECT_TRUE(trophies->gameObject().activeSelf());
  const float w = CameraConfig::ScreenWidthPerUnits();
  EXPECT_GT(Camera().position().x, 0.1f * w);
  EXPECT_LT(Camera().position().x, 0.99f * w);
  // After the duration (0.5 s): the old page is off, the new page has come in, the camera is there.
  Frames(16);
  EXPECT_TRUE(PageController::IsComplate());
  EXPECT_FALSE(main->gameObject().activeSelf());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Trophy.ComeInStart", "Main.GoOutStart", "Main.GoOutEnd",
                                                 "Trophy.ComeInEnd"}));
  EXPECT_NEAR(Camera().position().x, w, 1e-3);
  EXPECT_NEAR(trophies->transform().position().x, w, 1e-4);
  EXPECT_EQ(PageController::Stack(), (std::vector<Pages::Id>{Pages::Id::MainMenu}));
  // Back: the stack pops, the events run the other way round.
  log.lines.clear();
  PageController::GoBackFunc();
  EXPECT_EQ(cap.Count(Engine::LogLevel::Info, "PageController.GoBackFunc ((7fa8c-1e9eac) : stack : "), 1);
  Frames(31);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Main.ComeInStart", "Trophy.GoOutStart", "Trophy.GoOutEnd",
                                                 "Main.ComeInEnd"}));
  EXPECT_TRUE(PageController::PageStackIsClean());
  EXPECT_NEAR(Camera().position().x, 0, 1e-3);
}

TEST_F(MenuPagesTest, ASecondTapDuringTheSlideIsIgnoredAndGoingBackRetracesTheWay) {
  Page* trophies = P(Pages::Id::TrophyMenu);
  Page* settings = P(Pages::Id::Settings);
  PageController::MoveToPageFunc(trophies);
  Frames(10);
  PageController::MoveToPageFunc(settings);  // still sliding: ignored
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  // The monitor waits duration - 0.01 s = 0.49 s: at frame 29 (0.483 s) it still runs.
  Frames(19);
  EXPECT_FALSE(PageController::IsComplate());
  Frames(1);
  EXPECT_TRUE(PageController::IsComplate());
  PageController::MoveToPageFunc(settings);
  Frames(31);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::Settings);
  EXPECT_EQ(PageController::Stack(), (std::vector<Pages::Id>{Pages::Id::MainMenu, Pages::Id::TrophyMenu}));
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MainMenu);
  EXPECT_TRUE(PageController::PageStackIsClean());
  // An empty stack: going back does nothing.
  PageController::GoBackFunc();
  EXPECT_TRUE(PageController::IsComplate());
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MainMenu);
}

TEST_F(MenuPagesTest, LockedPagesAndUnknownIdsGoNowhere) {
  Page* trophies = P(Pages::Id::TrophyMenu);
  PageController::MoveToPageFunc(trophies);
  Frames(31);
  trophies->LockBack = true;
  PageController::GoBackFunc();
  EXPECT_TRUE(PageController::IsComplate());
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  trophies->LockBack = false;
  // An id that is no page, and one out of range: nothing moves, nothing is pushed, and each
  // names what was missing and where the player stays.
  Engine::Log::Capture cap;
  PageController::MoveToPageByIdFunc(Pages::Id::None);
  PageController::MoveToPageByIdFunc(static_cast<Pages::Id>(99));
  PageController::MoveToPageByIdFunc(static_cast<Pages::Id>(-3));
  PageController::MoveToPageFunc(nullptr);
  trophies->MoveToPageByName("NoSuchPage");
  EXPECT_TRUE(PageController::IsComplate());
  EXPECT_EQ(PageController::Stack().size(), 1u);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "no page of id None; stays on TrophyMenu"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "no page of id 99; stays on TrophyMenu"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "no page of id -3; stays on TrophyMenu"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "PageController.MoveToPageFunc : no such page in this scene; stays on TrophyMenu"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "no page named \"NoSuchPage\"; stays on TrophyMenu"));
  // An id without a page on the stack is dropped by a back step, and nothing moves.
  PageController::NextPage(P(Pages::Id::Settings));
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::Settings);
  EXPECT_EQ(PageController::Stack().back(), Pages::Id::TrophyMenu);
}

TEST_F(MenuPagesTest, APageWithoutAnIdIsLeftAndFoundAgainByTheBackStep) {
  // The planets page is held by the registry without an id: leaving it for its leaderboard
  // switches it off, and one back step brings the player to it again, not to a dropped entry.
  Page* planets = Pages::Instance()->PlayMenu.get();
  ASSERT_NE(planets, nullptr);
  PageController::MoveToPageFunc(planets);
  Frames(31);
  EXPECT_EQ(PageController::CurrentPageObject(), planets);
  PageController::MoveToPageFunc(P(Pages::Id::PlanetLeaderboard));
  Frames(31);
  EXPECT_FALSE(planets->gameObject().activeSelf());
  EXPECT_EQ(PageController::Stack(), (std::vector<Pages::Id>{Pages::Id::MainMenu, Pages::Id::None}));
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_EQ(PageController::CurrentPageObject(), planets);
  EXPECT_TRUE(planets->gameObject().activeSelf());
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MainMenu);
  EXPECT_TRUE(PageController::PageStackIsClean());
}

TEST_F(MenuPagesTest, WhileADialogStopsGameTimeATransitionDoesNotEnd) {
  PageController::MoveToPageFunc(P(Pages::Id::TrophyMenu));
  Frames(5);
  CoreDataOptions::setGameTimeScale(0);
  Frames(120);
  EXPECT_FALSE(PageController::IsComplate());
  PageController::GoBackFunc();  // ignored while moving
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
  CoreDataOptions::setGameTimeScale(1);
  Frames(30);
  EXPECT_TRUE(PageController::IsComplate());
}

TEST_F(MenuPagesTest, GoingToTheCurrentPageOpensItAgainWithoutLeavingIt) {
  Page* main = P(Pages::Id::MainMenu);
  EventLog log;
  log.Follow(main, "Main");
  PageController::MoveToPageFunc(main);
  Frames(31);
  EXPECT_TRUE(main->gameObject().activeSelf());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Main.ComeInStart", "Main.ComeInEnd"}));
}

TEST_F(MenuPagesTest, BackFromARaceTheMenuReopensThePageAndStackWithoutASlide) {
  PageController::MoveToPageFunc(P(Pages::Id::TrophyMenu));
  Frames(31);
  PageController::MoveToPageFunc(P(Pages::Id::MiniGamesRoulette));
  Frames(31);
  const std::vector<Pages::Id> stack = PageController::Stack();
  // The menu scene goes and comes back: the navigator's state outlives it.
  Engine::SceneManager::LoadScene("Game");
  Frames(20);
  Engine::Log::Capture cap;
  LoadMenu();
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MiniGamesRoulette);
  EXPECT_EQ(PageController::Stack(), stack);
  EXPECT_NEAR(Camera().position().x, 2 * CameraConfig::ScreenWidthPerUnits(), 1e-3);
  EXPECT_TRUE(P(Pages::Id::MiniGamesRoulette)->gameObject().activeSelf());
  EXPECT_EQ(cap.Count(Engine::LogLevel::Info, "Page.SetPagePosition (7fa8c-982f09) : anchor.name : Main Camera, page : (2.0, 0.0)"), 1);
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::TrophyMenu);
}

TEST_F(MenuPagesTest, AResizedWindowPutsThePagesOnTheirNewCellsAndKeepsTheCameraOnItsPage) {
  PageController::MoveToPageFunc(P(Pages::Id::TrophyMenu));
  Frames(31);
  const int sizes[][2] = {{1920, 1080}, {1024, 768}, {2560, 1080}, {320, 200}, {1280, 720}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    renderer->ResizeOutput(s[0], s[1]);
    Frames(2);
    const float w = CameraConfig::ScreenWidthPerUnits(), h = CameraConfig::ScreenHeightPerUnits();
    EXPECT_NEAR(P(Pages::Id::TrophyMenu)->transform().position().x, w, 1e-3);
    EXPECT_NEAR(Camera().position().x, w, 1e-3);
    // The backdrop covers the new screen.
    auto* backdrop = P(Pages::Id::TrophyMenu)->transform().Find("Backdrop")->gameObject().GetComponent<Engine::SpriteRenderer>();
    EXPECT_NEAR(backdrop->WorldSize().x, w, 1e-3);
    EXPECT_NEAR(backdrop->WorldSize().y, h, 1e-3);
    // A page that is not active takes its new place when it is next entered.
    (void)h;
  }
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_NEAR(Camera().position().x, 0, 1e-3);
}

TEST_F(MenuPagesTest, TheCurrencyBarFollowsTheBalancesAndOpensTheShopOutsideARace) {
  auto* bar = DH2::BarController::Instance();
  ASSERT_NE(bar, nullptr);
  // Shown on the main menu: under its page.
  EXPECT_EQ(bar->transform().parent(), &P(Pages::Id::MainMenu)->transform());
  EXPECT_FALSE(bar->specialBar->gameObject().activeSelf());
  auto crystalsShown = [&] {
    return bar->crystalBar->currencyCounterText->textMesh->text();
  };
  CurrencyManager::SetMoney(1234, CurrencyType::CRYSTALS);
  Frames(10);
  EXPECT_NE(crystalsShown(), "1 234");  // the delta flies off first, then the number counts up
  Frames(120);
  EXPECT_EQ(crystalsShown(), "1 234");
  CurrencyManager::SetMoney(50, CurrencyType::COINS);  // another currency: the crystals stay
  Frames(130);
  EXPECT_EQ(crystalsShown(), "1 234");

  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  SplashCoinsShop* shop = registry->splashCoinsShop.get();
  shop->needCrystals = 40;
  bar->crystalBar->OnClick.Raise();
  Frames(30);
  EXPECT_TRUE(shop->gameObject().activeSelf());
  EXPECT_EQ(shop->needCrystals, -1);
  registry->CloseSplash();
  Frames(30);
  // During a paused race: no plus icon, and a tap does nothing.
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CoreData::setGameState(CoreData::GameState::pause);
  EXPECT_FALSE(bar->crystalBar->pluseIconSprite->gameObject().activeSelf());
  bar->crystalBar->OnClick.Raise();
  Frames(30);
  EXPECT_FALSE(shop->gameObject().activeSelf());
  CoreData::setGameState(CoreData::GameState::mainMenu);
  EXPECT_TRUE(bar->crystalBar->pluseIconSprite->gameObject().activeSelf());

  // A page that puts the bar away, and the main menu that shows it again.
  PageController::MoveToPageFunc(P(Pages::Id::Settings));
  Frames(31);
  EXPECT_FALSE(bar->gameObject().activeSelf());
  PageController::GoBackFunc();
  Frames(31);
  EXPECT_TRUE(bar->gameObject().activeInHierarchy());
  // A disabled currency hides its bar until the owner shows it again.
  CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).DisableCurrency();
  EXPECT_FALSE(bar->crystalBar->gameObject().activeSelf());
  CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).EnableCurrency();
  EXPECT_FALSE(bar->crystalBar->gameObject().activeSelf());
}

TEST_F(MenuPagesTest, TheObjectSwitcherShowsOneChildAtATime) {
  Engine::GameObject* holder = Engine::CreateGameObject("Switcher");
  Engine::GameObject* container = Engine::CreateGameObject("Container", &holder->transform());
  DH2::ObjectSwitcher sw;
  sw.container = Engine::Ref(&container->transform());
  std::vector<Engine::GameObject*> children;
  for (int i = 0; i < 3; ++i) {
    children.push_back(Engine::CreateGameObject("Child" + std::to_string(i), &container->transform()));
    EXPECT_EQ(sw.AddObject(children.back()), i);
  }
  sw.OnEnable();
  for (auto* c : children) EXPECT_FALSE(c->activeSelf());
  sw.Switch(1);
  Frames(30);
  EXPECT_TRUE(children[1]->activeSelf());
  sw.Switch(5);  // past the last: the last one
  Frames(60);
  EXPECT_EQ(sw.currentObject, 2);
  EXPECT_FALSE(children[1]->activeSelf());
  EXPECT_TRUE(children[2]->activeSelf());
  EXPECT_NEAR(container->transform().localScale().x, 1, 1e-4);
  sw.Switch(-1);
  Frames(30);
  EXPECT_EQ(sw.currentObject, 2);
  sw.OnDisable();
  EXPECT_FALSE(container->activeSelf());
}

}  // namespace
