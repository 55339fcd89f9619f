#include "content/scenes/MenuPages.h"
#include "content/scenes/XmasEventPage.h"

#include <map>
#include <vector>

#include "content/dialogs/Dialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/MenuBackground.h"
#include "content/scenes/MenuList.h"
#include "content/scenes/MenuScreens.h"
#include "content/scenes/MiniGamesScreens.h"
#include "content/scenes/Scenes.h"
#include "economy/bars/KTplayButtonController.h"
#include "economy/bars/MoneyBar.h"
#include "ui/util/CameraConfig.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/text/CounterText.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"

namespace DH::Content {

using namespace Engine;
using DH2::Page;
using DH2::Pages;

// ---- glue -----------------------------------------------------------------------------------------
void FitToScreen::Start() {
  subscriptions_ += Screen::resized().Subscribe([this] {
    if (fit) fit();
  });
  subscriptions_ += CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] {
    if (fit) fit();
  });
  if (fit) fit();
}

void FitToScreen::OnDestroy() { subscriptions_.clear(); }

void ClickBinding::OnEnable() {
  UI::BaseButton* b = button.get();
  if (!b) b = GetComponent<UI::BaseButton>();
  if (!b) return;
  click_ = b->OnButtonClick.Subscribe([this](Object*) {
    if (action) action();
  });
}

// ---- pages ----------------------------------------------------------------------------------------
Color PageColour(const std::string& name) {
  static const std::map<std::string, uint32_t> colours = {
      {"MainMenu", 0x1E2A55FF},        {"PlayMenu", 0x183F4AFF},       {"TiersOfChallengesMenu", 0x3B2452FF},
      {"TournamentsType", 0x4A2B1EFF}, {"TournamentsLauncher", 0x4A3A1EFF}, {"TrophyMenu", 0x4A421EFF},
      {"Settings", 0x23303AFF},        {"MiniGamesRoulette", 0x1E4A2CFF}, {"XmasEvent", 0x1E3F4AFF},
      {"XmasCollection", 0x2A1E4AFF},  {"MiniGamesLottery", 0x4A1E3AFF}, {"MiniGamesLotteryCollection", 0x3A1E4AFF},
      {"PlanetLeaderboard", 0x1E4A44FF},
      {"ChallengesTypeMenu", 0x3B2452FF},
  };
  auto it = colours.find(name);
  return Color::FromRGBA(it == colours.end() ? 0x202020FF : it->second);
}

namespace {

// A page: its backdrop fills the screen, its header sits at the top, and all but the main menu
// have a back button in the upper left corner.
Page* MakePage(Transform* parent, const std::string& name, Vector2 grid, bool withBack) {
  // Pages start active, each on its own screen of the grid (out of view), so what they hold
  // sets itself up with the menu; a page that has been left is switched off.
  GameObject* go = CreateGameObject(name, parent);
  auto* page = go->AddComponent<Page>();
  page->pagePosition = grid;
  Transform* t = &go->transform();
  SpriteRenderer* backdrop = MenuSprite("Backdrop", t, 100, {0, 0, 8}, PageColour(name));
  SpriteRenderer* header = MenuSprite("HeaderBack", t, 109, {0, 0, 1});
  TextMesh* title = MakeKeyText("Header", &header->transform(), "Page_" + name, {0, 0, -0.1f}, 1.0f);
  (void)title;
  UI::SimpleBtn* back = nullptr;
  if (withBack) {
    back = MakeButton<UI::SimpleBtn>("BtnBack_" + name, t, "btn_round_off", {0, 0, 0.5f}, "<");
    auto* bind = back->gameObject().AddComponent<ClickBinding>();
    bind->button = Ref<UI::BaseButton>(back);
    bind->action = [] { DH2::PageController::GoBackFunc(); };
  }
  auto* fit = go->AddComponent<FitToScreen>();
  Ref<SpriteRenderer> b(backdrop), h(header);
  Ref<UI::SimpleBtn> bb(back);
  fit->fit = [b, h, bb] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    const float ppu = CameraConfig::PixelsPerMeter();
    if (SpriteRenderer* s = b.get()) s->SetDimensions({W * ppu, H * ppu});
    // The header keeps to the left, after the back button, clear of the currency bar.
    if (SpriteRenderer* s = h.get()) {
      const float width = std::clamp(W / 2 - 4.0f, 3.0f, 8.0f);
      s->SetDimensions({width * ppu, 64});
      s->transform().SetLocalPosition({-W / 2 + 2.2f + width / 2, H / 2 - 0.9f, 1});
    }
    if (UI::SimpleBtn* s = bb.get()) s->transform().SetLocalPosition({-W / 2 + 1.0f, H / 2 - 0.9f, 0.5f});
  };
  return page;
}

// One bar of the currency bar: back, icon, animated number, optional plus icon, touch area.
MoneyBar* MakeMoneyBar(Transform* parent, const std::string& name, CurrencyType type, int iconId, Color iconColour,
                       bool plus) {
  GameObject* go = CreateGameObject(name, parent);
  Transform* t = &go->transform();
  SpriteRenderer* back = MenuSprite("Back", t, 104, {0, 0, 0.2f});
  back->SetDimensions({220, 56});
  MenuSprite("Icon", t, iconId, {-1.6f, 0, 0.1f}, iconColour);
  TextMesh* number = MakeText("Count", t, "0", {0.1f, 0, 0}, 0.6f);
  ShadowTextMesh* shadow = AddShadow(number);
  auto* counter = go->AddComponent<CounterText>();
  counter->textMesh = Engine::Ref(shadow);
  // The delta flies off the number as it counts.
  counter->flightText = Template{"Flight", [] {
                                   TextMesh* t = MakeText("Flight", nullptr, "", {0, 0, -0.2f}, 0.5f);
                                   t->SetColor(Color::FromRGBA(0x8CF28CFF));
                                   AddShadow(t);
                                   return &t->gameObject();
                                 }};
  SpriteRenderer* plusIcon = nullptr;
  if (plus) {
    plusIcon = MenuSprite("Plus", t, 105, {1.75f, 0, 0.1f});
    MakeText("PlusText", &plusIcon->transform(), "+", {0, 0.02f, -0.05f}, 0.7f);
  }
  auto* item = go->AddComponent<UICollider>();
  item->SetSize({4.4f, 1.12f, 0.1f});
  auto* bar = go->AddComponent<MoneyBar>();
  bar->CurrencyType = type;
  bar->barUIItem = Ref(item);
  bar->pluseIconSprite = Ref(plusIcon);
  bar->currencyCounterText = Ref(counter);
  bar->textMesh = Ref(shadow);
  return bar;
}

DH2::BarController* MakeCurrencyBar(Transform* parent) {
  GameObject* go = CreateGameObject("CurrencyBar", parent);
  Transform* t = &go->transform();
  MoneyBar* coins = MakeMoneyBar(t, "CoinBar", CurrencyType::COINS, 106, {1, 1, 1, 1}, false);
  MoneyBar* crystals = MakeMoneyBar(t, "CrystalBar", CurrencyType::CRYSTALS, 107, {1, 1, 1, 1}, true);
  MoneyBar* special = MakeMoneyBar(t, "SpecialBar", CurrencyType::TOKENS, 106, Color::FromRGBA(0xE86A3AFF), true);
  auto* bar = go->AddComponent<DH2::BarController>();
  bar->crystalBar = Ref(crystals);
  bar->specialBar = Ref(special);
  // Pinned to the upper right corner of the page it is shown on.
  auto* fit = go->AddComponent<FitToScreen>();
  Ref<MoneyBar> c(coins), k(crystals), s(special);
  fit->fit = [c, k, s] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    const float y = H / 2 - 0.8f;
    if (MoneyBar* b = k.get()) b->transform().SetLocalPosition({W / 2 - 2.6f, y, -0.5f});
    if (MoneyBar* b = c.get()) b->transform().SetLocalPosition({W / 2 - 7.4f, y, -0.5f});
    if (MoneyBar* b = s.get()) b->transform().SetLocalPosition({W / 2 - 12.2f, y, -0.5f});
  };
  return bar;
}

// The floating community button, pinned to the right edge of the page it is shown on, and
// its ghost, which stays behind for a moment when it moves to the next page.
void MakeCommunityButton(Transform* parent) {
  GameObject* go = CreateGameObject("KTplayButton", parent);
  go->transform().SetLocalPosition({0, 0, -2.5f});
  UI::SimpleBtn* btn = MakeKeyButton<UI::SimpleBtn>("KTplayBtn", &go->transform(), "btn_green", {0, 0, 0}, "COMMUNITY_BUTTON");
  btn->transform().SetLocalScale({0.7f, 0.7f, 1});
  SpriteRenderer* ghost = MakeSprite("KTplayGhost", parent, "btn_green", {0, 0, -0.6f}, Color{1, 1, 1, 0.5f});
  ghost->transform().SetLocalScale({0.7f, 0.7f, 1});
  SpriteRenderer* news = MakeSprite("ActivityFlag", &btn->transform(), "level_badge", {1.1f, 0.35f, -0.05f}, Color{}, {30, 30});
  auto* controller = go->AddComponent<DH2::KTplayButtonController>();
  controller->ktButton = Ref(btn);
  controller->doubler = Ref(&ghost->transform());
  controller->activityAvailableFlag = Ref(&news->transform());
  auto* fit = go->AddComponent<FitToScreen>();
  Ref<UI::SimpleBtn> b(btn);
  fit->fit = [b] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    // At the right edge above the feature row: clear of the back button, the cards, the carousel's
    // arrows and the settings' columns.
    if (UI::SimpleBtn* x = b.get()) x->transform().SetLocalPosition({W / 2 - 1.85f, -H / 2 + 2.2f, 0});
  };
}

struct PagePlace {
  const char* name;
  Vector2 grid;
  Ref<Page> Pages::*field;
};

}  // namespace

MoneyBar* BuildMoneyBar(Transform* parent, const std::string& name, CurrencyType type, bool plus) {
  return MakeMoneyBar(parent, name, type, type == CurrencyType::CRYSTALS ? 107 : 106, {1, 1, 1, 1}, plus);
}

MenuPagesBuilt BuildMenuPages(Transform* menuCamera) {
  MenuPagesBuilt built;
  GameObject* root = CreateGameObject("Pages");
  auto* pages = root->AddComponent<Pages>();
  const PagePlace places[] = {
      {"MainMenu", {0, 0}, &Pages::MainMenu},
      {"PlayMenu", {0, 1}, &Pages::PlayMenu},
      {"TiersOfChallengesMenu", {1, 1}, &Pages::TiersOfChallengesMenu},
      {"TournamentsType", {-1, 0}, &Pages::TournamentsType},
      {"TournamentsLauncher", {-2, 0}, &Pages::TournamentsLauncher},
      {"TrophyMenu", {1, 0}, &Pages::TrophyMenu},
      {"Settings", {0, -1}, &Pages::Settings},
      {"MiniGamesRoulette", {2, 0}, &Pages::MiniGamesRoulette},
      {"XmasEvent", {-1, 1}, &Pages::XmasEvent},
      {"XmasCollection", {-1, 2}, &Pages::XmasCollection},
      // The lottery lies below the roulette: the swipe up from the roulette slides it in.
      {"MiniGamesLottery", {2, -1}, &Pages::Lottery},
      {"MiniGamesLotteryCollection", {2, -2}, &Pages::LotteryCollection},
      {"PlanetLeaderboard", {1, -1}, &Pages::PlanetLeaderboard},
  };
  for (const PagePlace& p : places) pages->*(p.field) = Ref(MakePage(&root->transform(), p.name, p.grid, std::string(p.name) != "MainMenu"));

  built.bar = Engine::Ref(MakeCurrencyBar(&root->transform()));
  MakeCommunityButton(&root->transform());
  // The main menu shows the balances; the settings and tournament pages put the bar away.
  Ref<DH2::BarController> bar(built.bar);
  if (Page* main = pages->MainMenu.get()) {
    Ref<Page> self(main);
    main->OnComeInStart = [self] { DH2::BarController::Show(self.get()); };
  }
  auto hideBar = [bar](Page* p) {
    if (!p) return;
    p->OnComeInStart = [bar] {
      if (DH2::BarController* b = bar.get()) b->gameObject().SetActive(false);
    };
  };
  hideBar(pages->Settings.get());
  hideBar(pages->TournamentsType.get());
  hideBar(pages->TournamentsLauncher.get());
  // The screens on the pages: the planet carousel on the main menu, the planets list, the settings.
  // The main page the content chose: the planet carousel, or the older list of feature cards
  // with the overview of the kinds of challenge its challenges card leads to.
  if (ChosenMainPage() == MainPageKind::List) {
    Page* types = MakePage(&root->transform(), "ChallengesTypeMenu", {3, 1}, true);
    BuildChallengeTypePage(types);
    BuildMainMenuList(pages->MainMenu.get(), types);
  } else {
    BuildMainMenuCarousel(pages->MainMenu.get());
  }
  BuildMenuParallax(pages->MainMenu.get());
  BuildMenuTicker(pages->MainMenu.get());
  BuildPlanetLeaderboardPage(pages->PlanetLeaderboard.get());
  BuildTournamentPages(pages->TournamentsType.get(), pages->TournamentsLauncher.get());
  BuildPlanetsPage(pages->PlayMenu.get());
  BuildSettingsPage(pages->Settings.get());
  BuildXmasEventPage(pages->XmasEvent.get());
  BuildMiniGamesPages(pages);

  GameObject* nav = CreateGameObject("PageController");
  built.controller = Engine::Ref(nav->AddComponent<DH2::PageController>());
  built.controller->mainMenuCameraTransform = Ref(menuCamera);
  built.controller->easeType = Ease::OutCubic;
  built.pages = Engine::Ref(pages);
  return built;
}

}  // namespace DH::Content
