#include "content/scenes/MenuScreens.h"

#include <algorithm>

#include "content/dialogs/Dialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "gameplay/camera/CameraConfig.h"
#include "gameplay/car/CarBlackBox.h"
#include "gameplay/car/CarController.h"
#include "gameplay/level/Level.h"
#include "gameplay/level/LevelParam.h"
#include "menu/MainMenuCarousel.h"
#include "menu/PlanetsPage.h"
#include "menu/SettingsPage.h"
#include "menu/SystemOverlays.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/time.h"
#include "ui/anim/DOEAnimation.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/TutorialMenuSplash.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

SpriteRenderer* MenuSpriteNamed(const std::string& name, Transform* parent, const std::string& sprite, Vector3 pos,
                                Color color = {}) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* s = go->AddComponent<SpriteRenderer>();
  auto sprites = MenuSprites();
  const int id = sprites->GetSpriteIdByName(sprite);
  if (id < 0) Log::Warning("Content.MenuSpriteNamed : no sprite named " + sprite);
  s->SetSprite(sprites, id);
  s->SetColor(color);
  return s;
}

// A text with its shadow copy; `styled` lets it carry inline colour codes.
::ShadowTextMesh* ShadowText(const std::string& name, Transform* parent, Vector3 pos, float scale, float wrap = 0) {
  TextMesh* t = MakeText(name, parent, "", pos, scale, wrap);
  t->SetInlineStyling(true);
  auto* s = t->gameObject().AddComponent<::ShadowTextMesh>();
  s->mainMesh = Ref(t);
  s->needToTranslate = false;
  return s;
}

UI::SimpleBtn* KeyButton(const std::string& name, Transform* parent, const char* sprite, Vector3 pos,
                         const std::string& key, float scale) {
  UI::SimpleBtn* b = MakeKeyButton<UI::SimpleBtn>(name, parent, sprite, pos, key);
  b->transform().SetLocalScale({scale, scale, 1});
  return b;
}

SpriteRenderer* Badge(Transform* button) {
  SpriteRenderer* s = MenuSpriteNamed("Badge", button, "badge", {2.0f, 0.65f, -0.2f});
  s->gameObject().SetActive(false);
  return s;
}

// The lock: a body with its shackle above it.
SpriteRenderer* LockIcon(Transform* parent, Vector3 pos) {
  return MenuSpriteNamed("LockIcon", parent, "lock_icon", pos);
}

// ---- the carousel card --------------------------------------------------------------------------
constexpr float kPlanetSize = 4.2f, kPlanetBorder = 1.2f;

GameObject* BuildMenuPlanetCard(Transform* parent) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("PlanetCard", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kPlanetSize, kPlanetSize, 0.1f});
  auto* card = root->AddComponent<DH2::NewMainMenuPlane>();
  card->border = kPlanetBorder;
  card->minScale = 0.45f;
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  SpriteRenderer* planet = MenuSpriteNamed("Planet", f, "planet_1_new", {0, 0, 0});
  card->backgroundSprite = Ref(planet);
  card->pulseTarget = Ref(f);
  card->lockedIconSprite = Ref(LockIcon(f, {0, 0.3f, -0.1f}));
  TextMesh* percent = MakeText("Percent", f, "", {0, -0.75f, -0.2f}, 0.75f);
  percent->SetInlineStyling(true);
  card->PlanetPercentTextMesh = Ref(percent);
  TextMesh* info = MakeText("Info", f, "", {0, -1.35f, -0.2f}, 0.45f, 190);
  card->PlanetInfoTextMesh = Ref(info);
  card->openCloseAnimation = Ref(CardFaceAnimation(face));
  Runtime::Get().EndBuild();
  return root;
}

// ---- the planets-page card ----------------------------------------------------------------------
constexpr float kPlanetsCardWidth = 4.0f, kPlanetsCardHeight = 5.4f, kPlanetsCardBorder = 0.5f;

GameObject* BuildPlanetsPageCard(Transform* parent) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("PlanetsCard", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kPlanetsCardWidth, kPlanetsCardHeight, 0.1f});
  auto* card = root->AddComponent<DH2::PlanetsPlane>();
  card->border = kPlanetsCardBorder;
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  SpriteRenderer* back = MenuSpriteNamed("Background", f, "background_1", {0, 0, 0});
  card->backgroundSprite = Ref(back);
  card->iconSprite = Ref(MenuSpriteNamed("Icon", f, "planet_1", {0, 0.9f, -0.05f}));
  card->lockedIconSprite = Ref(LockIcon(f, {0, 0.9f, -0.1f}));
  card->infoText = Ref(ShadowText("Info", f, {0, -1.5f, -0.1f}, 0.42f, 420));
  card->unlockedOnText = Ref(ShadowText("UnlockedOn", f, {0, -1.5f, -0.1f}, 0.42f, 420));
  card->unlockedLevelText = Ref(ShadowText("UnlockedLevel", f, {0, -2.0f, -0.1f}, 0.6f));
  card->openCloseAnimation = Ref(CardFaceAnimation(face));
  Runtime::Get().EndBuild();
  return root;
}

}  // namespace

// ---- the main page ------------------------------------------------------------------------------
void BuildMainMenuCarousel(DH2::Page* main) {
  if (!main) return;
  Runtime::Get().BeginBuild();
  // Everything of the main page's screen under one object.
  GameObject* screen = CreateGameObject("MainMenuScreen", &main->transform());
  Transform* page = &screen->transform();
  GameObject* root = CreateGameObject("PlanetCarousel", page);
  root->transform().SetLocalPosition({0, 0.9f, -0.2f});
  auto* area = root->AddComponent<ScrollableArea>();
  area->scrollAxes = ScrollAxes::XAxis;
  auto* back = root->AddComponent<UICollider>();
  back->SetCenter({0, 0, 0.5f});
  back->registerPressFromChildren = true;
  GameObject* offset = CreateGameObject("Offset", &root->transform());
  GameObject* content = CreateGameObject("Content", &offset->transform());
  area->contentContainer = Ref(&content->transform());
  area->backgroundUIItem = Ref(back);
  GameObject* card = BuildMenuPlanetCard(&content->transform());

  // The texts and buttons of the page around the carousel.
  TextMesh* contour = MakeText("PlanetTitleContour", page, "", {0.06f, 4.44f, -0.1f}, 1.5f);
  TextMesh* title = MakeText("PlanetTitle", page, "", {0, 4.5f, -0.2f}, 1.5f);
  SpriteRenderer* infoBack = MenuSpriteNamed("InfoBack", page, "info_back", {0, -2.55f, 0.1f});
  ::ShadowTextMesh* info = ShadowText("PlanetInfo", page, {0, -2.35f, -0.1f}, 0.6f, 900);
  ::ShadowTextMesh* unlockedOn = ShadowText("PlanetUnlockedOn", page, {0, -2.95f, -0.1f}, 0.5f, 900);
  UI::SimpleBtn* play = KeyButton("PlayBtn", page, "btn_green", {0, -4.35f, -0.3f}, "BTN_PLAY", 0.85f);
  UI::SimpleBtn* left = MakeButton<UI::SimpleBtn>("ScrollLeftBtn", page, "btn_round_off", {-9, 0.9f, -0.3f}, "<");
  UI::SimpleBtn* right = MakeButton<UI::SimpleBtn>("ScrollRightBtn", page, "btn_round_off", {9, 0.9f, -0.3f}, ">");

  struct Feature {
    const char* name;
    const char* key;
    const char* sprite;
  };
  const Feature features[] = {{"ChallengesBtn", "MENU_DAILY", "btn_red"},
                              {"DailyChallengesBtn", "MENU_CHALLENGES", "btn_red"},
                              {"TrophiesBtn", "MENU_TROPHIES", "btn_yellow"},
                              {"PlanetsBtn", "MENU_PLANETS", "btn_green"},
                              {"MinigamesBtn", "MENU_MINIGAMES", "btn_yellow"},
                              {"SettingsBtn", "MENU_SETTINGS", "btn_yellow"},
                              {"PrivacyBtn", "MENU_PRIVACY", "btn_red"}};
  std::vector<Ref<UI::SimpleBtn>> row;
  std::map<std::string, UI::SimpleBtn*> byName;
  for (const Feature& f : features) {
    UI::SimpleBtn* b = KeyButton(f.name, page, f.sprite, {0, -6.3f, -0.3f}, f.key, 0.62f);
    if (TextMesh* label = b->btnTextMeshInspector.get()) label->SetScale({0.75f, 0.75f, 1});
    row.emplace_back(b);
    byName[f.name] = b;
  }
  // The planets page has no button of the carousel's own; the list leads there.
  if (UI::SimpleBtn* planets = byName["PlanetsBtn"]) {
    auto* bind = planets->gameObject().AddComponent<ClickBinding>();
    bind->button = Ref<UI::BaseButton>(planets);
    // The planets page is held by the registry, not registered under an id or a name.
    bind->action = [] {
      if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->PlayMenu.get());
    };
  }

  auto* carousel = root->AddComponent<DH2::NewMainMenuPlaneGenerator>();
  carousel->snapping = true;
  carousel->sensitivity = 0.25f;
  carousel->enterAndExitAnimation = true;
  carousel->enterAndExitLines = 0.5f;
  carousel->container = Ref(&content->transform());
  carousel->scroll = Ref(area);
  carousel->uiItemOfScroll = Ref(back);
  carousel->planePref = Ref(card->GetComponent<DH2::NewMainMenuPlane>());
  carousel->planeTemplate = Template{"PlanetCard", [] { return BuildMenuPlanetCard(nullptr); }};
  carousel->contentOffset = Ref(&offset->transform());
  carousel->page = Ref(main);
  carousel->PlayBtn = Ref(play);
  carousel->ScrollLeftBtn = Ref(left);
  carousel->ScrollRightBtn = Ref(right);
  carousel->ChallengesBtn = Ref(byName["ChallengesBtn"]);
  carousel->DailyChallengesBtn = Ref(byName["DailyChallengesBtn"]);
  carousel->TrophiesBtn = Ref(byName["TrophiesBtn"]);
  carousel->MinigamesBtn = Ref(byName["MinigamesBtn"]);
  carousel->SettingsBtn = Ref(byName["SettingsBtn"]);
  carousel->PrivacyBtn = Ref(byName["PrivacyBtn"]);
  carousel->ChallengesNotification = Ref(Badge(&byName["ChallengesBtn"]->transform()));
  carousel->DailyChallengesNotification = Ref(Badge(&byName["DailyChallengesBtn"]->transform()));
  carousel->TrophiesNotification = Ref(Badge(&byName["TrophiesBtn"]->transform()));
  carousel->MinigamesNotification = Ref(Badge(&byName["MinigamesBtn"]->transform()));
  carousel->planetTitleText = Ref(title);
  carousel->planetTitleContourText = Ref(contour);
  carousel->planetInfoText = Ref(info);
  carousel->planetUnlockedOnText = Ref(unlockedOn);
  // The carousel comes with its page (the page's come-in step opens it).
  std::function<void()> before = main->OnComeInStart;
  Ref<DH2::NewMainMenuPlaneGenerator> ref(carousel);
  main->OnComeInStart = [before, ref] {
    if (before) before();
    if (DH2::NewMainMenuPlaneGenerator* c = ref.get()) c->gameObject().SetActive(true);
  };

  auto* fit = main->gameObject().AddComponent<FitToScreen>();
  Ref<UICollider> backRef(back);
  Ref<UI::SimpleBtn> l(left), r(right), p(play);
  Ref<TextMesh> t(title), tc(contour);
  Ref<SpriteRenderer> ib(infoBack);
  Ref<::ShadowTextMesh> it(info), iu(unlockedOn);
  fit->fit = [backRef, l, r, p, t, tc, ib, it, iu, row] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    const float bottom = -H / 2;
    auto place = [](Transform* tr, float x, float y) {
      if (tr) tr->SetLocalPosition({x, y, tr->localPosition().z});
    };
    if (TextMesh* m = t.get()) place(&m->transform(), 0, H / 2 - 2.1f);
    if (TextMesh* m = tc.get()) place(&m->transform(), 0.06f, H / 2 - 2.16f);
    if (SpriteRenderer* m = ib.get()) place(&m->transform(), 0, bottom + 4.65f);
    if (::ShadowTextMesh* m = it.get()) place(&m->transform(), 0, bottom + 4.85f);
    if (::ShadowTextMesh* m = iu.get()) place(&m->transform(), 0, bottom + 4.25f);
    if (UI::SimpleBtn* m = p.get()) place(&m->transform(), 0, bottom + 2.75f);
    if (UICollider* b = backRef.get()) b->SetSize({W, kPlanetSize + 1.2f, 0.1f});
    if (UI::SimpleBtn* b = l.get()) b->transform().SetLocalPosition({-std::min(W / 2 - 1.2f, 10.0f), 0.9f, -0.3f});
    if (UI::SimpleBtn* b = r.get()) b->transform().SetLocalPosition({std::min(W / 2 - 1.2f, 10.0f), 0.9f, -0.3f});
    const float dx = std::min(3.55f, (W - 0.6f) / static_cast<float>(row.size()));
    for (size_t i = 0; i < row.size(); ++i)
      if (UI::SimpleBtn* b = row[i].get())
        b->transform().SetLocalPosition(
            {(static_cast<float>(i) - (static_cast<float>(row.size()) - 1) / 2) * dx, bottom + 0.85f, -0.3f});
  };
  Runtime::Get().EndBuild();
}

// ---- the planets page ---------------------------------------------------------------------------
void BuildPlanetsPage(DH2::Page* planets) {
  if (!planets) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("PlanetsList", &planets->transform());
  root->transform().SetLocalPosition({0, -0.3f, -0.2f});
  auto* area = root->AddComponent<ScrollableArea>();
  area->scrollAxes = ScrollAxes::XAxis;
  auto* mask = root->AddComponent<ClipMask>();
  auto* back = root->AddComponent<UICollider>();
  back->SetCenter({0, 0, 0.5f});
  back->registerPressFromChildren = true;
  GameObject* offset = CreateGameObject("Offset", &root->transform());
  GameObject* content = CreateGameObject("Content", &offset->transform());
  area->contentContainer = Ref(&content->transform());
  area->backgroundUIItem = Ref(back);
  GameObject* card = BuildPlanetsPageCard(&content->transform());
  auto* list = root->AddComponent<DH2::PlanetsPlaneGenerator>();
  list->snapping = false;
  list->enterAndExitAnimation = true;
  list->container = Ref(&content->transform());
  list->scroll = Ref(area);
  list->uiItemOfScroll = Ref(back);
  list->planePref = Ref(card->GetComponent<DH2::PlanetsPlane>());
  list->planeTemplate = Template{"PlanetsCard", [] { return BuildPlanetsPageCard(nullptr); }};
  list->contentOffset = Ref(&offset->transform());
  list->page = Ref(planets);
  auto* fit = planets->gameObject().AddComponent<FitToScreen>();
  Ref<ClipMask> m(mask);
  Ref<UICollider> b(back);
  Ref<Transform> o(&offset->transform());
  Ref<DH2::PlanetsPlaneGenerator> l(list);
  fit->fit = [m, b, o, l] {
    const float W = CameraConfig::ScreenWidthPerUnits();
    const float pitch = kPlanetsCardWidth + kPlanetsCardBorder;
    if (ClipMask* c = m.get()) c->SetSize({W, kPlanetsCardHeight + 1.0f});
    if (UICollider* c = b.get()) c->SetSize({W, kPlanetsCardHeight + 1.0f, 0.1f});
    if (Transform* t = o.get()) t->SetLocalPosition({-W / 2 + pitch / 2 + 0.3f, 0, 0});
    if (DH2::PlanetsPlaneGenerator* g = l.get()) g->Refit();
  };
  Runtime::Get().EndBuild();
}

// ---- the settings page --------------------------------------------------------------------------
namespace {

// A switch: green when on, dark red when off, with its label on both.
UI::BtnOnOff* MakeSwitch(const std::string& name, Transform* parent, const std::string& key) {
  GameObject* go = CreateGameObject(name, parent);
  auto* collider = go->AddComponent<UICollider>();
  collider->SetSize({5.2f, 1.68f, 0.1f});
  go->AddComponent<UI::PressScaleItem>();
  auto* btn = go->AddComponent<UI::BtnOnOff>();
  btn->btnFirstSpriteInspector = Ref(MenuSpriteNamed("On", &go->transform(), "switch_on", {0, 0, 0}));
  btn->btnSecondSpriteInspector = Ref(MenuSpriteNamed("Off", &go->transform(), "switch_off", {0, 0, 0}));
  btn->btnUIItemInspector = Ref(collider);
  btn->btnTextMeshInspector = Ref(MakeKeyText("Label", &go->transform(), key, {0, 0, -0.1f}, 0.8f));
  return btn;
}

}  // namespace

void BuildSettingsPage(DH2::Page* settings) {
  if (!settings) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("SettingsControls", &settings->transform());
  root->transform().SetLocalPosition({0, 3.0f, -0.2f});
  Transform* r = &root->transform();
  GameObject* leftColumn = CreateGameObject("Switches", r);
  leftColumn->transform().SetLocalPosition({-3.2f, 0, 0});
  GameObject* rightColumn = CreateGameObject("Buttons", r);
  rightColumn->transform().SetLocalPosition({3.2f, 0, 0});
  UI::BtnOnOff* sound = MakeSwitch("SoundEffectBtn", &leftColumn->transform(), "SOUND");
  UI::BtnOnOff* music = MakeSwitch("SoundMusicBtn", &leftColumn->transform(), "MUSIC");
  UI::BtnOnOff* record = MakeSwitch("EveryplayRecordBtn", &leftColumn->transform(), "VIDEO_RECORDING");
  auto button = [&](const char* name, const char* key, const char* sprite) {
    UI::SimpleBtn* b = MakeKeyButton<UI::SimpleBtn>(name, &rightColumn->transform(), sprite, {0, 0, 0}, key);
    return b;
  };
  UI::SimpleBtn* language = button("LanguageBtn", "LANGUAGE", "btn_green");
  UI::SimpleBtn* stats = button("StatisticsBtn", "TOOLTIP_STATISTICS", "btn_green");
  UI::SimpleBtn* sync = button("SynchronizeBtn", "SYNCHRONIZE", "btn_yellow");
  UI::SimpleBtn* board = button("GameCenterBtn", "LEADERBOARD", "btn_yellow");
  UI::SimpleBtn* achievements = button("AchievementsBtn", "ACHIEVEMENTS", "btn_yellow");
  auto* page = root->AddComponent<DH2::Settings>();
  page->page = Ref(settings);
  page->soundEffectButton = Ref(sound);
  page->soundMusicButton = Ref(music);
  page->everyplayRecordButton = Ref(record);
  page->languageButton = Ref(language);
  page->statsButton = Ref(stats);
  page->synchronizeButton = Ref(sync);
  page->gameCenterButton = Ref(board);
  page->achievementsButton = Ref(achievements);
  DH2::Positioning left;
  left.containers = Ref(&leftColumn->transform());
  left.transforms = {Ref(&sound->transform()), Ref(&music->transform()), Ref(&record->transform())};
  left.vectorDisplacement = {0, -2.1f, 0};
  DH2::Positioning right;
  right.containers = Ref(&rightColumn->transform());
  right.transforms = {Ref(&language->transform()), Ref(&stats->transform()), Ref(&sync->transform()),
                      Ref(&board->transform()), Ref(&achievements->transform())};
  right.vectorDisplacement = {0, -2.1f, 0};
  page->positionings = {left, right};
  Runtime::Get().EndBuild();
}

// ---- overlays -----------------------------------------------------------------------------------
namespace {
// A dialog that rides on a camera sits in front of it at the usual dialog depth.
Vector3 DialogPlace(Transform* camera) {
  return camera ? Vector3{0, 0, kDialogZ - camera->position().z} : Vector3{0, 0, kDialogZ};
}
}  // namespace

void BuildLockScreen(SplashController* registry, Transform* parent) {
  GameObject* root = MakeDialogRoot("SplashLockScreen", true);
  if (parent) root->transform().SetParent(parent, false);
  auto* lock = root->AddComponent<UI::SplashLockScreen>();
  lock->splashName = SplashController::SplashNames::SplashLockScreen;
  lock->positionOnScene = DialogPlace(parent);
  lock->moveSplashToDefPosition();
  lock->hidePrevious = false;
  lock->canBeClosedByBackButton = false;
  SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  lock->fadeSlicedSprite = Ref(fade);
  lock->menuCollider = Ref(collider);
  lock->menuUIItem = Ref(collider);
  lock->titleMesh = Ref(ShadowText("Title", &root->transform(), {0, 1.6f, 0.2f}, 1.2f));
  lock->subTitleMesh = Ref(ShadowText("SubTitle", &root->transform(), {0, 0.6f, 0.2f}, 0.8f));
  SpriteRenderer* ring = MenuSpriteNamed("SyncRing", &root->transform(), "ring", {0, -1.6f, 0.2f});
  MenuSpriteNamed("Mark", &ring->transform(), "spark", {0, 1.0f, -0.05f});
  lock->syncRingIcon = Ref(&ring->transform());
  if (registry) registry->splashLockScreen = Ref<SplashBase>(lock);
}

void BuildMenuOverlays(SplashController* registry, Transform* menuCamera) {
  // The language picker: one button per language that has a text sheet.
  {
    const Vector2 panel{760, 520};
    GameObject* root = MakeDialogRoot("SplashSwitchLanguage", true);
    if (menuCamera) root->transform().SetParent(menuCamera, false);
    auto* picker = root->AddComponent<UI::SplashSwitchLanguage>();
    picker->splashName = SplashController::SplashNames::SplashSwitchLanguage;
    picker->positionOnScene = DialogPlace(menuCamera);
    picker->moveSplashToDefPosition();
    SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
    auto* collider = fade->gameObject().AddComponent<UICollider>();
    picker->fadeSlicedSprite = Ref(fade);
    picker->menuCollider = Ref(collider);
    picker->menuUIItem = Ref(collider);
    GameObject* content = CreateGameObject("Content", &root->transform());
    Transform* ct = &content->transform();
    MakeSprite("Panel", ct, "dialog_panel", {0, 0, 0.5f}, Color{}, panel);
    picker->titleText = Ref(MakeKeyText("Title", ct, "CHOOSE_LANGUAGE", {0, panel.y / 100.f - 0.9f, 0.2f}, 0.9f));
    picker->btn_x = Ref(MakeButton<UI::SimpleBtn>("BtnX", ct, "btn_close",
                                                  {panel.x / 100.f - 0.5f, panel.y / 100.f - 0.5f, 0.1f}, "X"));
    std::vector<LanguageCode> languages = Localization::AvailableLanguages();
    if (languages.empty()) languages = {LanguageCode::EN};
    float y = 1.0f;
    for (LanguageCode code : languages) {
      const std::string name = ToString(code);
      auto* b = MakeKeyButton<BtnSwitchLang>("BtnLang_" + name, ct, "btn_green", {0, y, 0.1f}, "LANGUAGE_" + name);
      b->langCode = code;
      y -= 1.9f;
    }
    AddOpenCloseAnimation(root, content);
    if (registry) registry->splashSwitchLanguage = Ref<SplashBase>(picker);
  }
  BuildLockScreen(registry, menuCamera);
  // The unavailable panel, moved into the network pages when they need it.
  {
    GameObject* go = CreateGameObject("UnavailableScreen");
    go->transform().SetLocalPosition({0, 0, -0.5f});
    MenuSpriteNamed("Back", &go->transform(), "info_back", {0, 0, 0.1f});
    auto* panel = go->AddComponent<UnavailableScreen>();
    panel->unavailableNetwork = Ref(MakeText("Network", &go->transform(), "", {0, 0.3f, 0}, 0.6f, 480));
    panel->unavailableGameService = Ref(MakeText("GameService", &go->transform(), "", {0, -0.4f, 0}, 0.5f, 480));
  }
}

// ---- the tutorial ---------------------------------------------------------------------------------
namespace {

// The tutorial level's content: on a first tutorial race it shows the driving hint when the
// race starts and the checkpoint hint at the first checkpoint. A hint goes when the player taps
// it; the driving hint also goes as soon as the player drives, the checkpoint hint after a few
// seconds of driving on.
class TutorialDirector : public Component {
 public:
  Ref<TutorialMenuSplash> drive, checkpoint;
  float checkpointAt = 100;
  float checkpointShowSeconds = 4;

 protected:
  void OnEnable() override {
    sub_ = CarController::ClickBtnForwardEvent().Subscribe([this](bool down) {
      if (down) Close(drive);
    });
  }
  void OnDisable() override { sub_.reset(); }
  void Update() override {
    if (CoreData::CurrentLevelIsNull() ||
        CoreData::CurrentLevel().levelID() != static_cast<int>(Level::LevelName::Tutorial))
      return;
    if (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::Up)) Close(drive);
    const bool running = CoreData::gameState() == CoreData::GameState::gameRuning;
    if (running && !Prefs::HasKey(PrefsPresets::SplashTutorial1)) Show(drive, PrefsPresets::SplashTutorial1);
    if (running && !Prefs::HasKey(PrefsPresets::SplashTutorial2) &&
        CoreData::CurrentLevel().mileage() >= checkpointAt) {
      Show(checkpoint, PrefsPresets::SplashTutorial2);
      checkpointShownAt_ = Time::unscaledTime();
    }
    if (checkpointShownAt_ >= 0 && Time::unscaledTime() - checkpointShownAt_ >= checkpointShowSeconds) {
      checkpointShownAt_ = -1;
      Close(checkpoint);
    }
  }

 private:
  static void Show(Ref<TutorialMenuSplash>& dialog, const char* key) {
    Prefs::SetInt(key, 1);
    if (SplashController* r = SplashController::Instance(); r && dialog) r->RegisterOpenedSplash(dialog.get());
  }
  static void Close(Ref<TutorialMenuSplash>& dialog) {
    if (TutorialMenuSplash* d = dialog.get(); d && d->gameObject().activeSelf()) d->CloseTutorial();
  }
  Subscription sub_;
  double checkpointShownAt_ = -1;
};

TutorialMenuSplash* BuildTutorialDialog(const std::string& name, SplashController::SplashNames id,
                                        const std::string& key, Vector3 at) {
  GameObject* root = MakeDialogRoot(name, false);
  auto* dialog = root->AddComponent<TutorialMenuSplash>();
  dialog->splashName = id;
  dialog->positionOnScene = {at.x, at.y, kDialogZ};
  dialog->hidePrevious = false;
  dialog->canBeClosedByBackButton = false;
  dialog->paused = false;
  // The hint's own panel is the background fade: a tap released on it takes the hint away.
  SpriteRenderer* fade = MenuSpriteNamed(name + "Fade", &root->transform(), "tutorial_fade", {0, 0, 0.5f});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  collider->SetSize({12.8f, 3.0f, 0.1f});
  // Only the hint's own panel hears taps (a full-screen catcher would swallow the driving
  // controls while the hint is up).
  dialog->menuUIItem = Ref(collider);
  TextMesh* text = MakeKeyText("Text", &root->transform(), key, {0, 0, 0.2f}, 0.6f, 1000);
  dialog->tutorialObject = {Ref(&text->gameObject())};
  return dialog;
}

}  // namespace

void BuildTutorialOverlays(SplashController* registry) {
  TutorialMenuSplash* drive =
      BuildTutorialDialog("SplashTutorial_1", SplashController::SplashNames::SplashTutorial_1, "TUTORIAL_DRIVE", {0, 3.2f, 0});
  TutorialMenuSplash* checkpoint = BuildTutorialDialog("SplashTutorial_2", SplashController::SplashNames::SplashTutorial_2,
                                                       "TUTORIAL_CHECKPOINT", {0, 3.2f, 0});
  auto* director = CreateGameObject("TutorialDirector")->AddComponent<TutorialDirector>();
  director->drive = Ref(drive);
  director->checkpoint = Ref(checkpoint);
  if (registry) {
    registry->splashTutorial_1 = Ref<SplashBase>(drive);
    registry->splashTutorial_2 = Ref<SplashBase>(checkpoint);
  }
}

}  // namespace DH::Content
