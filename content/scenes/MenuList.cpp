/*
 * Builds the main menu as a scrolling list of cards and the page for the kinds of challenge, and
 * reads from the configuration which form of main page is wanted. Each page makes its first card
 * in place and hands its generator a function that makes further ones without a parent. The list's
 * challenges card opens the type page, and the type page opens the list again through its
 * instance. Handlers that outlive the building hold Refs and look the objects up when they run.
 */
#include "content/scenes/MenuList.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/dialogs/Dialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "core/state/Level.h"
#include "menu/MainMenuList.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "progression/modes/ChallengeTypePage.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CameraConfig.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

// The border is given to each card and also enters the scroll pitch in BuildMainMenuList. The
// pitch takes its width from DH2::MainMenuPlane::WIDTH, not from kListCardWidth, so a change of
// card size has to consider both.
constexpr float kListCardWidth = 4.8f, kListCardHeight = 6.4f, kListCardBorder = 0.3f;
constexpr float kTypeCardWidth = 8.4f, kTypeCardHeight = 6.0f;

std::shared_ptr<SpriteCollection> ListSprites() {
  return SpriteTable("menu_list", "Art/menu_list_sprites", "Content.ListSprites");
}

SpriteRenderer* ListSprite(const std::string& name, Transform* parent, const std::string& sprite, Vector3 pos) {
  auto sheet = ListSprites();
  return MakeSheetSprite(name, parent, sheet, SheetSpriteId(*sheet, sprite, "Content.ListSprite"), pos);
}

::ShadowTextMesh* ListShadowText(const std::string& name, Transform* parent, Vector3 pos, float scale, float wrap = 0) {
  // The text starts empty, and callers get the shadow component rather than the TextMesh, which is
  // what the cards' text fields take.
  TextMesh* t = MakeText(name, parent, "", pos, scale, wrap);
  return AddShadow(t);
}

// ---- the feature card -------------------------------------------------------------------------------
GameObject* BuildFeatureCard(Transform* parent) {
  // For the first card this pair runs inside the one of BuildMainMenuList; for a card made by the
  // template's function it may be the outermost, so it can't be left to the caller.
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("MainMenuPlane", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kListCardWidth, kListCardHeight, 0.1f});
  auto* card = root->AddComponent<DH2::MainMenuPlane>();
  card->border = kListCardBorder;
  // The collider and the card component sit on the root, the pictures and texts under Face. Only
  // Face is handed to the opening and closing animation.
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  // Smaller z is nearer the viewer: background at 0, picture and band at -0.05, texts at -0.1.
  card->backgroundSprite = Ref(ListSprite("Background", f, "background_expeditions", {0, 0, 0}));
  ListSprite("Picture", f, "card_picture", {0, 0.6f, -0.05f});
  ListSprite("Band", f, "card_band", {0, -1.9f, -0.05f});
  // The title across the band, the second line (the Christmas countdown) under it.
  card->titleText = Ref(ListShadowText("Title", f, {0, -1.9f, -0.1f}, 0.62f, 400));
  card->InfoText = Ref(ListShadowText("Info", f, {0, -2.7f, -0.1f}, 0.42f, 420));
  card->openCloseAnimation = Ref(CardFaceAnimation(face));
  Runtime::Get().EndBuild();
  return root;
}

// ---- the kind of challenge card ---------------------------------------------------------------------
DH2::ChallengeTypePlane* BuildChallengeTypeCard(Transform* parent) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("ChallengeTypePlane", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kTypeCardWidth, kTypeCardHeight, 0.1f});
  auto* card = root->AddComponent<DH2::ChallengeTypePlane>();
  card->item = Ref(collider);
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  card->backgroundSprite = Ref(ListSprite("Background", f, "background_challenges", {0, 0, 0}));
  card->icon = Ref(ListSprite("Planet", f, "card_picture", {-2.4f, -0.05f, -0.05f}));
  card->title = Ref(ListSprite("Title", f, "card_band", {0, 2.2f, -0.05f}));
  TextMesh* name = MakeKeyText("Name", f, "MENU_CHALLENGES", {0, 2.2f, -0.1f}, 0.7f);
  AddShadow(name);
  card->infoText = Ref(ListShadowText("Info", f, {1.45f, -0.05f, -0.1f}, 0.42f, 520));
  card->progressText = Ref(ListShadowText("Progress", f, {0, -2.2f, -0.1f}, 0.55f, 380));
  // At -0.3 the fade lies in front of the card's pictures and texts, and the lock at -0.35 in
  // front of the fade, over the middle of the planet picture.
  card->fade = Ref(ListSprite("Fade", f, "type_fade", {0, 0, -0.3f}));
  card->lockIcon = Ref(ListSprite("Lock", f, "type_lock", {-2.4f, -0.05f, -0.35f}));
  // This animation goes on the root and so concerns the whole card, unlike the opening and closing
  // one, which is given the face.
  card->planeAnimation = Ref(root->AddComponent<DH2::PlaneAnimation>());
  card->openCloseAnimation = Ref(CardFaceAnimation(face));
  Runtime::Get().EndBuild();
  return card;
}

}  // namespace

// Without a Config/menu text the carousel is chosen silently; a text that can't be parsed or names
// another kind gives the carousel too, but with an error in the log.
MainPageKind ChosenMainPage() {
  std::optional<std::string> text = Resources::LoadText("Config/menu");
  if (!text) return MainPageKind::Carousel;
  // With exceptions switched off, malformed JSON yields a discarded value, which is not an object
  // and so ends up as an empty kind below.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // The order of the tests matters: j is const, and indexing a const object with a missing key is
  // not allowed, so contains must come before j["main_page"].
  const std::string kind = j.is_object() && j.contains("main_page") && j["main_page"].is_string()
                               ? j["main_page"].get<std::string>()
                               : std::string();
  if (kind == "list") return MainPageKind::List;
  if (kind != "carousel")
    Log::Error("Content.ChosenMainPage : Config/menu names no main page (\"carousel\" or \"list\"); the carousel it is");
  return MainPageKind::Carousel;
}

// A null typePage is accepted: the challenges card then keeps whatever action it already had.
void BuildMainMenuList(DH2::Page* main, DH2::Page* typePage) {
  if (!main) return;
  Runtime::Get().BeginBuild();
  GameObject* screen = CreateGameObject("MainMenuScreen", &main->transform());
  Transform* page = &screen->transform();
  GameObject* root = CreateGameObject("MainMenuList", page);
  root->transform().SetLocalPosition({0, -0.3f, -0.2f});
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/false);
  GameObject* card = BuildFeatureCard(frame.content);
  auto* list = root->AddComponent<DH2::MainMenuPlaneGenerator>();
  list->snapping = false;
  list->sensitivity = 0.25f;
  list->enterAndExitAnimation = false;
  // The card built above serves as the first one; the template's function builds others with no
  // parent, leaving their placing to its caller.
  BindCardScroll(list, frame, card->GetComponent<DH2::MainMenuPlane>(),
                 Template{"MainMenuPlane", [] { return BuildFeatureCard(nullptr); }});
  list->page = Ref(main);
  // The challenges card leads to the overview of the kinds of challenge, which opens the tiers.
  if (typePage) {
    Ref<DH2::Page> type(typePage);
    // The entry is found by its name, and only among those already in infoOfButtos; if none is
    // called "Challenges", nothing is bound and nothing is logged.
    for (auto& info : list->infoOfButtos)
      if (info->NameOfGame == "Challenges") info->OnClick = [type] { DH2::PageController::MoveToPageFunc(type.get()); };
  }
  // The page dots under the cards.
  GameObject* dots = CreateGameObject("PageDots", &root->transform());
  dots->transform().SetLocalPosition({0, -3.9f, -0.2f});
  // The dot to copy is inactive and stands beside the dots' container, not in it, so it isn't
  // among the container's children.
  SpriteRenderer* dot = MenuSprite("PageDotPref", &root->transform(), DH2::ScrollDots::PAGE_DOT_DISABLE, {0, 0, 0});
  dot->gameObject().SetActive(false);
  list->scrollDots.pageDotPref = Ref(dot);
  list->scrollDots.pageDotsContainer = Ref(&dots->transform());
  list->scrollDots.spaceBetweenDots = 0.6f;
  // The Christmas logo at the top left while the event item is active.
  SpriteRenderer* logo = MenuSprite("XmasLogo", page, 99, {0, 0, -0.3f});
  list->xmasLogo = Ref(&logo->gameObject());
  // The settings are reached from the main page's corner.
  auto* settings = MakeKeyButton<UI::SimpleBtn>("SettingsBtn", page, "btn_yellow", {0, 0, -0.3f}, "MENU_SETTINGS");
  settings->transform().SetLocalScale({0.62f, 0.62f, 1});
  {
    auto* bind = settings->gameObject().AddComponent<ClickBinding>();
    bind->button = Ref<UI::BaseButton>(settings);
    // Pages is looked up at the click, so it need not exist while the menu is being built; without
    // it the click does nothing.
    bind->action = [] {
      if (DH2::Pages* pages = DH2::Pages::Instance()) DH2::PageController::MoveToPageFunc(pages->Settings.get());
    };
  }
  // The list comes with its page (the page's come-in step opens it).
  Ref<DH2::MainMenuPlaneGenerator> ref(list);
  // The page has a single come-in handler, so the earlier one is kept and called first; plain
  // assignment would drop it.
  std::function<void()> before = main->OnComeInStart;
  main->OnComeInStart = [before, ref] {
    if (before) before();
    if (DH2::MainMenuPlaneGenerator* l = ref.get()) l->gameObject().SetActive(true);
  };
  auto* fit = main->gameObject().AddComponent<FitToScreen>();
  Ref<UICollider> back(frame.back);
  Ref<Transform> offset(frame.offset);
  Ref<SpriteRenderer> logoRef(logo);
  Ref<UI::SimpleBtn> settingsRef(settings);
  fit->fit = [back, offset, ref, logoRef, settingsRef] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    const float pitch = DH2::MainMenuPlane::WIDTH + kListCardBorder;
    if (UICollider* b = back.get()) b->SetSize({W, kListCardHeight + 1.0f, 0.1f});
    // On a screen 20 units wide with a pitch of 5, the offset stands at -10 + 2.5 + 0.4 = -7.1,
    // half a pitch and a small margin in from the left edge.
    if (Transform* o = offset.get()) o->SetLocalPosition({-W / 2 + pitch / 2 + 0.4f, 0, 0});
    if (DH2::MainMenuPlaneGenerator* l = ref.get()) l->Refit();
    // Both corner items are measured from the screen's edges: at 20 by 10 units the logo stands at
    // (-8.8, 2.9) and the settings button at (-7.6, -4.1).
    if (SpriteRenderer* s = logoRef.get()) s->transform().SetLocalPosition({-W / 2 + 1.2f, H / 2 - 2.1f, -0.3f});
    if (UI::SimpleBtn* s = settingsRef.get()) s->transform().SetLocalPosition({-W / 2 + 2.4f, -H / 2 + 0.9f, -0.3f});
  };
  Runtime::Get().EndBuild();
}

// The page has one slot and one kind, Moons; a further kind needs an entry in types and a
// container to stand in.
void BuildChallengeTypePage(DH2::Page* page) {
  if (!page) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("ChallengeTypes", &page->transform());
  root->transform().SetLocalPosition({0, -0.4f, -0.2f});
  GameObject* slot = CreateGameObject("Container 0", &root->transform());
  DH2::ChallengeTypePlane* first = BuildChallengeTypeCard(&slot->transform());
  auto* generator = root->AddComponent<DH2::ChallengeTypeGenerator>();
  generator->pref = Ref(first);
  generator->makeCard = [] { return BuildChallengeTypeCard(nullptr); };
  generator->containers = {Ref(&slot->transform())};
  generator->types = {Level::LevelType::Moons};
  generator->pagePositionManager = Ref(page);
  // The list is looked up when the function is called; if there is no instance then, the call does
  // nothing.
  generator->openMainPage = [] {
    if (DH2::MainMenuPlaneGenerator* l = DH2::MainMenuPlaneGenerator::Instance()) l->Open();
  };
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
