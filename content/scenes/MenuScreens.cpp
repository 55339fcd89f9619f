#include "content/scenes/ChallengeScreens.h"
#include "content/scenes/MenuScreens.h"
#include "content/dialogs/DevMenuDialog.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "core/state/Level.h"
#include "core/state/LevelParam.h"
#include "menu/MainMenuCarousel.h"
#include "menu/PlanetsPage.h"
#include "menu/SettingsPage.h"
#include "ui/widgets/TextField.h"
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
#include "gameplay/ui/TutorialMenuSplash.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/CameraAnchor.h"

namespace DH::Content {

using namespace Engine;

namespace {

SpriteRenderer* MenuSpriteNamed(const std::string& name, Transform* parent, const std::string& sprite, Vector3 pos,
                                Color color = {}) {
  auto sprites = MenuSprites();
  return MakeSheetSprite(name, parent, sprites, SheetSpriteId(*sprites, sprite, "Content.MenuSpriteNamed"), pos, color);
}

// A text with its shadow copy; `styled` lets it carry inline colour codes.
::ShadowTextMesh* ShadowText(const std::string& name, Transform* parent, Vector3 pos, float scale, float wrap = 0) {
  TextMesh* t = MakeText(name, parent, "", pos, scale, wrap);
  t->SetInlineStyling(true);
  return AddShadow(t);
}

UI::SimpleBtn* KeyButton(const std::string& name, Transform* parent, const char* sprite, Vector3 pos,
                         const std::string& key, float scale) {
  UI::SimpleBtn* b = MakeKeyButton<UI::SimpleBtn>(name, parent, sprite, pos, key);
  b->transform().SetLocalScale({scale, scale, 1});
  return b;
}

// A button's badge, named after the button ("ChallengesBtnBadge") so a script can wait for it.
SpriteRenderer* Badge(Transform* button) {
  SpriteRenderer* s = MenuSpriteNamed(button->gameObject().name() + "Badge", button, "badge", {2.0f, 0.65f, -0.2f});
  s->gameObject().SetActive(false);
  return s;
}

// The lock: a light steel body with a keyhole, its shackle arching above it (the shackle's lower
// half stands behind the body).
SpriteRenderer* LockIcon(Transform* parent, Vector3 pos) {
  SpriteRenderer* body = MenuSpriteNamed("LockIcon", parent, "lock_icon", pos);
  MenuSpriteNamed("Shackle", &body->transform(), "lock_shackle", {0, 0.5f, 0.05f});
  MenuSpriteNamed("Keyhole", &body->transform(), "lock_keyhole", {0, 0.02f, -0.02f});
  return body;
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
  // The planet's name heads the card, its picture (with the lock while locked) under it, the
  // progress or the unlock level at the foot.
  card->titleText = Ref(ShadowText("Title", f, {0, 2.12f, -0.1f}, 0.62f, 380));
  card->iconSprite = Ref(MenuSpriteNamed("Icon", f, "planet_1", {0, 0.5f, -0.05f}));
  card->lockedIconSprite = Ref(LockIcon(f, {0, 0.45f, -0.1f}));
  card->infoText = Ref(ShadowText("Info", f, {0, -1.55f, -0.1f}, 0.42f, 420));
  card->unlockedOnText = Ref(ShadowText("UnlockedOn", f, {0, -1.55f, -0.1f}, 0.42f, 420));
  card->unlockedLevelText = Ref(ShadowText("UnlockedLevel", f, {0, -2.1f, -0.1f}, 0.6f));
  // The planet's leaderboard, under the progress of an unlocked planet.
  card->buttonLeaderboard = Ref(KeyButton("LeaderboardBtn", f, "btn_yellow", {0, -2.2f, -0.3f}, "LEADERBOARD", 0.5f));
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
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/false);
  UICollider* back = frame.back;
  GameObject* card = BuildMenuPlanetCard(frame.content);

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

  // The Christmas logo: while the event runs it leads to the event's page.
  UI::SimpleBtn* xmas = KeyButton("XmasEventBtn", page, "btn_red", {0, 0, -0.3f}, "Page_XmasEvent", 0.62f);
  {
    auto* bind = xmas->gameObject().AddComponent<ClickBinding>();
    bind->button = Ref<UI::BaseButton>(xmas);
    bind->action = [] {
      if (!CoreData::EventActive("Xmas2016")) return;
      if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->XmasEvent.get());
    };
    auto* place = xmas->gameObject().AddComponent<FitToScreen>();
    Ref<UI::SimpleBtn> x(xmas);
    place->fit = [x] {
      const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
      if (UI::SimpleBtn* b = x.get()) b->transform().SetLocalPosition({-W / 2 + 2.4f, H / 2 - 2.1f, -0.3f});
    };
    xmas->gameObject().SetActive(false);
  }
  auto* carousel = root->AddComponent<DH2::NewMainMenuPlaneGenerator>();
  carousel->snapping = true;
  carousel->sensitivity = 0.25f;
  carousel->enterAndExitAnimation = true;
  carousel->enterAndExitLines = 0.5f;
  BindCardScroll(carousel, frame, card->GetComponent<DH2::NewMainMenuPlane>(),
                 Template{"PlanetCard", [] { return BuildMenuPlanetCard(nullptr); }});
  carousel->page = Ref(main);
  carousel->PlayBtn = Ref(play);
  carousel->xmasLogo = Ref(&xmas->gameObject());
  carousel->ScrollLeftBtn = Ref(left);
  carousel->ScrollRightBtn = Ref(right);
  carousel->ChallengesBtn = Ref(byName["ChallengesBtn"]);
  AttachDailyButtonController(byName["ChallengesBtn"]);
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
  // The row's buttons as laid out; a window too narrow for their pitch shows them smaller.
  std::vector<Vector3> rowScales;
  float rowButtonWidth = 0;
  for (const auto& b : row) {
    rowScales.push_back(b ? b->transform().localScale() : Vector3{1, 1, 1});
    if (b)
      if (auto* sprite = b->GetComponent<SpriteRenderer>())
        rowButtonWidth = std::max(rowButtonWidth, sprite->WorldSize().x);
  }
  fit->fit = [backRef, l, r, p, t, tc, ib, it, iu, row, rowScales, rowButtonWidth] {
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
    const float k = rowButtonWidth > 0 ? std::min(1.f, (dx - 0.2f) / rowButtonWidth) : 1.f;
    for (size_t i = 0; i < row.size(); ++i)
      if (UI::SimpleBtn* b = row[i].get()) {
        b->transform().SetLocalPosition(
            {(static_cast<float>(i) - (static_cast<float>(row.size()) - 1) / 2) * dx, bottom + 0.85f, -0.3f});
        const Vector3 s0 = rowScales[i];
        b->transform().SetLocalScale(Vector3{s0.x * k, s0.y * k, s0.z});
      }
  };
  Runtime::Get().EndBuild();
}

// ---- the planets page ---------------------------------------------------------------------------
void BuildPlanetsPage(DH2::Page* planets) {
  if (!planets) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("PlanetsList", &planets->transform());
  root->transform().SetLocalPosition({0, -0.3f, -0.2f});
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/true);
  GameObject* card = BuildPlanetsPageCard(frame.content);
  auto* list = root->AddComponent<DH2::PlanetsPlaneGenerator>();
  list->snapping = false;
  list->enterAndExitAnimation = true;
  BindCardScroll(list, frame, card->GetComponent<DH2::PlanetsPlane>(),
                 Template{"PlanetsCard", [] { return BuildPlanetsPageCard(nullptr); }});
  list->page = Ref(planets);
  auto* fit = planets->gameObject().AddComponent<FitToScreen>();
  Ref<ClipMask> m(frame.mask);
  Ref<UICollider> b(frame.back);
  Ref<Transform> o(frame.offset);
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
  // Three columns: the switches with the language, the game's own help and privacy, and the
  // games service with the sync. Each column closes up when one of its items is hidden.
  auto column = [r](const char* name, float x) {
    GameObject* c = CreateGameObject(name, r);
    c->transform().SetLocalPosition({x, 0, 0});
    return &c->transform();
  };
  Transform* switches = column("Switches", -5.8f);
  Transform* support = column("Support", 0);
  Transform* service = column("GameService", 5.8f);
  UI::BtnOnOff* sound = MakeSwitch("SoundEffectBtn", switches, "SOUND");
  UI::BtnOnOff* music = MakeSwitch("SoundMusicBtn", switches, "MUSIC");
  UI::BtnOnOff* record = MakeSwitch("EveryplayRecordBtn", switches, "VIDEO_RECORDING");
  auto button = [](Transform* parent, const char* name, const char* key, const char* sprite) {
    return MakeKeyButton<UI::SimpleBtn>(name, parent, sprite, {0, 0, 0}, key);
  };
  UI::SimpleBtn* language = button(switches, "LanguageBtn", "LANGUAGE", "btn_green");
  UI::SimpleBtn* stats = button(switches, "StatisticsBtn", "TOOLTIP_STATISTICS", "btn_green");
  UI::SimpleBtn* stopAds = button(support, "StopAdsBtn", "STOP_ADS_BUTTON", "btn_red");
  UI::SimpleBtn* help = button(support, "HelpBtn", "HELP_BUTTON", "btn_green");
  UI::SimpleBtn* privacy = button(support, "PrivacyBtn", "CONSENT_BUTTON", "btn_yellow");
  UI::SimpleBtn* discord = button(support, "DiscordBtn", "COMMUNITY_BUTTON", "btn_green");
  UI::SimpleBtn* sync = button(service, "SynchronizeBtn", "SYNCHRONIZE", "btn_yellow");
  UI::SimpleBtn* board = button(service, "GameCenterBtn", "LEADERBOARD", "btn_yellow");
  UI::SimpleBtn* achievements = button(service, "AchievementsBtn", "ACHIEVEMENTS", "btn_yellow");
  // The coupon row under the middle column: the code's field and the button that redeems it.
  GameObject* couponRow = CreateGameObject("CouponRow", support);
  couponRow->transform().SetLocalPosition({0, -8.4f, 0});
  GameObject* fieldObject = CreateGameObject("CouponField", &couponRow->transform());
  fieldObject->transform().SetLocalPosition({-1.7f, 0, 0});
  auto* fieldTouch = fieldObject->AddComponent<UICollider>();
  fieldTouch->SetSize({4.2f, 1.2f, 0.1f});
  auto* field = fieldObject->AddComponent<UI::TextField>();
  field->frame = Ref(MakeSprite("Frame", &fieldObject->transform(), "dialog_header", {0, 0, 0.05f}, Color{}, {210, 60}));
  TextMesh* fieldText = MakeText("Text", &fieldObject->transform(), "", {0, 0, -0.05f}, 0.6f);
  fieldText->SetMaxChars(40);
  field->textMesh = Ref(fieldText);
  field->hintKey = "COUPON_CODE_HINT";
  field->maxLength = 64;  // the server's longest code
  // Codes are letters, digits, '-' and '_'.
  field->accepts = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  UI::SimpleBtn* redeem = MakeKeyButton<UI::SimpleBtn>("CouponRedeemBtn", &couponRow->transform(), "btn_green",
                                                       {2.5f, 0, 0}, "COUPON_REDEEM");
  redeem->transform().SetLocalScale({0.7f, 0.7f, 1});
  auto* page = root->AddComponent<DH2::Settings>();
  page->couponField = Ref(field);
  page->couponButton = Ref(redeem);
  page->page = Ref(settings);
  page->soundEffectButton = Ref(sound);
  page->soundMusicButton = Ref(music);
  page->everyplayRecordButton = Ref(record);
  page->languageButton = Ref(language);
  page->statsButton = Ref(stats);
  page->stopAdsButton = Ref(stopAds);
  page->helpButton = Ref(help);
  page->privacyButton = Ref(privacy);
  page->discordButton = Ref(discord);
  page->synchronizeButton = Ref(sync);
  page->gameCenterButton = Ref(board);
  page->achievementsButton = Ref(achievements);
  auto stack = [](Transform* container, std::vector<Transform*> items) {
    DH2::Positioning p;
    p.containers = Ref(container);
    for (Transform* t : items) p.transforms.push_back(Ref(t));
    p.vectorDisplacement = {0, -2.1f, 0};
    return p;
  };
  page->positionings = {
      stack(switches, {&sound->transform(), &music->transform(), &record->transform(), &language->transform(),
                       &stats->transform()}),
      stack(support, {&stopAds->transform(), &help->transform(), &privacy->transform(), &discord->transform()}),
      stack(service, {&sync->transform(), &board->transform(), &achievements->transform()})};
  Runtime::Get().EndBuild();
}

// ---- overlays -----------------------------------------------------------------------------------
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
  BuildMenuDialogs(registry, menuCamera);
  BuildLockScreen(registry, menuCamera);
  BuildDevMenu(registry, menuCamera);
  // The unavailable panel, moved into the network pages when they need it.
  {
    GameObject* go = CreateGameObject("UnavailableScreen");
    go->transform().SetLocalPosition({0, 0, -0.5f});
    MenuSpriteNamed("Back", &go->transform(), "info_back", {0, 0, 0.1f});
    auto* panel = go->AddComponent<UnavailableScreen>();
    // Each message on one line across the panel, so a long one does not run into the other.
    panel->unavailableNetwork = Ref(MakeText("Network", &go->transform(), "", {0, 0.35f, 0}, 0.55f, 960));
    panel->unavailableGameService = Ref(MakeText("GameService", &go->transform(), "", {0, -0.45f, 0}, 0.45f, 1140));
  }
}

// ---- the tutorial ---------------------------------------------------------------------------------
namespace {

// One hint of the tutorial race: shown once the rover has come `at` metres, taken away by a tap,
// after `showSeconds` of driving on (0: it stays) or, for the driving hint, when the player drives.
// The first two are stored as done when they show ("splashTutorial_1", "splashTutorial_2"); the
// others belong to the first tutorial race, the one that showed the driving hint.
struct TutorialStep {
  const char* dialog;
  SplashController::SplashNames id;
  const char* textKey;
  const char* storedKey;  // nullptr: shown in the first tutorial race only
  float at;
  float showSeconds;
  bool goesWhenDriving;
};
// The places follow the tutorial level (content/levels/Lvl_19.level): its first checkpoint at
// 100 m, the battery at 150 m, the jump at 260 m and the finish at 300 m.
constexpr TutorialStep kTutorialSteps[] = {
    {"SplashTutorial_1", SplashController::SplashNames::SplashTutorial_1, "TUTORIAL_DRIVE", PrefsPresets::SplashTutorial1,
     0, 0, true},
    {"SplashTutorial_2", SplashController::SplashNames::SplashTutorial_2, "TUTORIAL_CHECKPOINT",
     PrefsPresets::SplashTutorial2, 100, 4, false},
    {"SplashTutorial_3", SplashController::SplashNames::SplashTutorial_3, "TUTORIAL_ENERGY", nullptr, 135, 4, false},
    {"SplashTutorial_4", SplashController::SplashNames::SplashTutorial_4, "TUTORIAL_JUMP", nullptr, 240, 2.5f, false},
    {"SplashTutorial_5", SplashController::SplashNames::SplashTutorial_5, "TUTORIAL_FINISH", nullptr, 268, 3, false},
};
constexpr size_t kTutorialStepCount = std::size(kTutorialSteps);
// The driving hint has done its work once the rover has come this far.
constexpr float kDrivenAwayMetres = 10;

// What the tutorial remembers for the rest of the run: whether this is the first tutorial race,
// and which of its hints have shown.
struct TutorialRunLive {
  bool firstRace = false;
  std::array<bool, kTutorialStepCount> shown{};
};

// The tutorial level's content: it opens the hints of the tutorial race one at a time.
class TutorialDirector : public Component {
 public:
  std::array<Ref<TutorialMenuSplash>, kTutorialStepCount> dialogs;

 protected:
  void OnEnable() override {
    sub_ = CarController::ClickBtnForwardEvent().Subscribe([this](bool down) {
      if (down) CloseWhenDriving();
    });
  }
  void OnDisable() override { sub_.reset(); }
  void Update() override {
    if (CoreData::CurrentLevelIsNull() ||
        CoreData::CurrentLevel().levelID() != static_cast<int>(Level::LevelName::Tutorial))
      return;
    // A press on a driving control, a held arrow key, or the rover already under way (a control
    // held down before the hint came).
    if (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::Up) ||
        CoreData::CurrentLevel().mileage() >= kDrivenAwayMetres)
      CloseWhenDriving();
    if (open_ >= 0) {
      TutorialMenuSplash* d = dialogs[static_cast<size_t>(open_)].get();
      // A hint belongs to the running race: its end (the finish, a breakdown) takes it away.
      if (CoreData::gameState() != CoreData::GameState::gameRuning) Close(d);
      const float seconds = kTutorialSteps[open_].showSeconds;
      if (d && d->gameObject().activeSelf() && seconds > 0 && Time::unscaledTime() - shownAt_ >= seconds) Close(d);
      if (!d || !d->gameObject().activeSelf()) open_ = -1;
    }
    if (open_ >= 0 || CoreData::gameState() != CoreData::GameState::gameRuning) return;
    const float mileage = CoreData::CurrentLevel().mileage();
    TutorialRunLive& run = Ctx<TutorialRunLive>();
    for (size_t i = 0; i < kTutorialStepCount; ++i) {
      const TutorialStep& step = kTutorialSteps[i];
      const bool due = step.storedKey ? !Prefs::HasKey(step.storedKey) : run.firstRace && !run.shown[i];
      if (!due || mileage < step.at) continue;
      // The driving hint opens the first tutorial race.
      if (i == 0) run.firstRace = true;
      run.shown[i] = true;
      if (step.storedKey) Prefs::SetInt(step.storedKey, 1);
      TutorialMenuSplash* d = dialogs[i].get();
      if (SplashController* r = SplashController::Instance(); r && d) r->RegisterOpenedSplash(d);
      open_ = static_cast<int>(i);
      shownAt_ = Time::unscaledTime();
      return;
    }
  }

 private:
  static void Close(TutorialMenuSplash* d) {
    if (!d) return;
    if (d->gameObject().activeSelf()) {
      d->CloseTutorial();
    } else if (SplashController* r = SplashController::Instance()) {
      // Hidden under another dialog: off the stack too, so that it does not come back over the
      // race when that dialog closes.
      r->CloseSplash(d->splashName);
    }
  }
  void CloseWhenDriving() {
    if (open_ >= 0 && kTutorialSteps[open_].goesWhenDriving) Close(dialogs[static_cast<size_t>(open_)].get());
  }
  Subscription sub_;
  int open_ = -1;
  double shownAt_ = 0;
};

// The hint's panel in interface units, from the lower centre of the screen: the gap between the
// back pad (3.7 from the left edge) and the jet button (5.8 from the right edge) is 9.1 wide on
// a 4:3 screen, the narrowest the game lays out.
constexpr float kHintWidth = 8.8f, kHintHeight = 2.5f;
constexpr float kHintX = -1.05f, kHintY = 0.25f + kHintHeight / 2;

TutorialMenuSplash* BuildTutorialDialog(const TutorialStep& step) {
  GameObject* root = MakeDialogRoot(step.dialog, false);
  auto* dialog = root->AddComponent<TutorialMenuSplash>();
  dialog->splashName = step.id;
  dialog->positionOnScene = {0, 0, kDialogZ};
  dialog->hidePrevious = false;
  dialog->canBeClosedByBackButton = false;
  // The race goes on under a hint: the player reads it while driving.
  dialog->paused = false;
  // The hint stands at the bottom of the screen, between the driving pads and under the rover,
  // where it covers neither the dials nor the pop-ups under them, at any window size.
  GameObject* place = CreateGameObject("HintPlace", &root->transform());
  auto* pin = place->AddComponent<DHCameraAnchor>();
  pin->anchor = DHCameraAnchor::Anchor::LowerCenter;
  Transform* at = &place->transform();
  // The hint's own panel is the background fade: a tap released on it takes the hint away.
  const std::string name = step.dialog;
  SpriteRenderer* fade = MenuSpriteNamed(name + "Fade", at, "tutorial_fade", {kHintX, kHintY, 0.5f});
  fade->SetDimensions({kHintWidth * 50, kHintHeight * 50});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  collider->SetSize({kHintWidth, kHintHeight, 0.1f});
  // Only the hint's own panel hears taps (a full-screen catcher would swallow the driving
  // controls while the hint is up).
  dialog->menuUIItem = Ref(collider);
  TextMesh* text = MakeKeyText("Text", at, step.textKey, {kHintX, kHintY, 0.2f}, 0.55f, kHintWidth * 50 / 0.55f * 0.9f);
  dialog->tutorialObject = {Ref(&text->gameObject())};
  return dialog;
}

}  // namespace

void BuildTutorialOverlays(SplashController* registry) {
  auto* director = CreateGameObject("TutorialDirector")->AddComponent<TutorialDirector>();
  for (size_t i = 0; i < kTutorialStepCount; ++i) {
    TutorialMenuSplash* dialog = BuildTutorialDialog(kTutorialSteps[i]);
    director->dialogs[i] = Ref(dialog);
  }
  if (registry) {
    registry->splashTutorial_1 = Ref<SplashBase>(director->dialogs[0].get());
    registry->splashTutorial_2 = Ref<SplashBase>(director->dialogs[1].get());
    registry->splashTutorial_3 = Ref<SplashBase>(director->dialogs[2].get());
    registry->splashTutorial_4 = Ref<SplashBase>(director->dialogs[3].get());
    registry->splashTutorial_5 = Ref<SplashBase>(director->dialogs[4].get());
  }
}

}  // namespace DH::Content
