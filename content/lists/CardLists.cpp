/*
 * Assembles cards and the horizontal list that shows them, then keeps the list fitted to the
 * screen. The builders create the objects and link them by references; the generator base class
 * later calls back into the list to set the card count, fill each card and finish the window.
 * Refit derives the layout from the screen's width and runs on enabling, before generation and at
 * each resize. SyncWindow then brings the cards' active state in line with the visible range held
 * by the scroll manager. The card's width and border are shared by the builder and Refit, so both
 * must use the same constants.
 */
#include "content/lists/CardLists.h"

#include <array>

#include "content/dialogs/Dialogs.h"
#include "content/scenes/Scenes.h"
#include "ui/util/CameraConfig.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/tween_animation.h"
#include "ui/anim/DOEAnimation.h"
#include "ui/anim/DOEOpeningClosing.h"

namespace DH::Content {

using namespace Engine;

std::shared_ptr<SpriteCollection> MenuSprites() { return SpriteTable("menu", "Art/menu_sprites", "Content.MenuSprites"); }

SpriteRenderer* MenuSprite(const std::string& name, Transform* parent, int id, Vector3 pos, Color color) {
  return MakeSheetSprite(name, parent, MenuSprites(), id, pos, color);
}

namespace {

// In world units. Neighbouring card centres lie one width plus one border apart: 3.6 + 0.4 = 4.0.
constexpr float kCardWidth = 3.6f, kCardHeight = 4.8f, kCardBorder = 0.4f;

// Card colours, one after the other.
constexpr std::array<uint32_t, 8> kPanelColours = {0x3A6FD8FF, 0x2FA37AFF, 0xD8703AFF, 0x8E4FD0FF,
                                                   0xC9A227FF, 0x2E8FB8FF, 0xC2456BFF, 0x5E7A2EFF};

}  // namespace

// Puts two scale tweens on the face and has the opening and closing component restart them.
// Opening runs from 0.4 up to the face's own scale in 0.3 seconds, closing runs down to 0 in 0.2.
DOE::DOEOpeningClosing* CardFaceAnimation(GameObject* face) {
  auto make = [face](const char* id, bool from) {
    auto* a = face->AddComponent<DOE::DOEAnimation>();
    a->id = id;
    a->animationType = AnimationType::Scale;
    a->optionalBool0 = true;  // uniform
    a->endValueFloat = from ? 0.4f : 0.0f;
    a->isFrom = from;
    a->duration = from ? 0.3f : 0.2f;
    a->easeType = from ? Ease::OutBack : Ease::InQuad;
    // Both tweens are restarted each time the card opens or closes, so they must survive their own
    // end, and neither may start by itself.
    a->autoKill = false;
    a->autoPlay = false;
    a->isValid = true;
    a->ActionAfterCreation = DOE::DOEAnimation::TypesOfActions::Rewind;
    return a;
  };
  DOE::DOEAnimation* open = make("open", true);
  DOE::DOEAnimation* close = make("close", false);
  auto* oc = face->AddComponent<DOE::DOEOpeningClosing>();
  oc->HasOnOpen = true;
  oc->HasOnClose = true;
  oc->OnOpen.Add(open, "DOERestart", &DOE::DOEAnimation::DOERestart);
  oc->OnClose.Add(close, "DOERestart", &DOE::DOEAnimation::DOERestart);
  return oc;
}

CardScroll MakeCardScroll(GameObject* root, bool clipped, GameObject* backOwner) {
  CardScroll s;
  s.area = root->AddComponent<ScrollableArea>();
  s.area->scrollAxes = ScrollAxes::XAxis;
  if (clipped) s.mask = root->AddComponent<ClipMask>();
  s.back = (backOwner ? backOwner : root)->AddComponent<UICollider>();
  // On the root the touch area shares the cards' depth, so its centre is moved 0.5 behind them.
  // With a separate owner, that object's own position sets the depth.
  if (!backOwner) s.back->SetCenter({0, 0, 0.5f});
  s.back->registerPressFromChildren = true;
  // Two nested objects keep two movements apart: the outer one holds the fixed shift to the left
  // edge that Refit sets, the inner one is what the scroll area moves. With a single object each
  // would overwrite the other.
  GameObject* offset = CreateGameObject("Offset", &root->transform());
  GameObject* content = CreateGameObject("Content", &offset->transform());
  s.offset = &offset->transform();
  s.content = &content->transform();
  s.area->contentContainer = Ref(s.content);
  s.area->backgroundUIItem = Ref(s.back);
  return s;
}

GameObject* BuildStandardCard(Transform* parent) {
  // Build sections nest: BuildCardList opens its own before calling this one. Every path out of
  // the function has to reach the matching EndBuild.
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("Card", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kCardWidth, kCardHeight, 0.1f});
  auto* card = root->AddComponent<DH2::DH2StandartPlane>();
  card->border = kCardBorder;
  auto* parts = root->AddComponent<StandardCardParts>();
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  SpriteRenderer* panel = MenuSprite("Panel", f, 101, {0, 0, 0});
  SpriteRenderer* icon = MenuSprite("Icon", f, 102, {0, 0.7f, -0.05f}, Color{1, 1, 1, 0.85f});
  MenuSprite("Band", f, 103, {0, -1.45f, -0.05f});
  TextMesh* title = MakeText("Title", f, "", {0, -1.45f, -0.1f}, 0.55f);
  card->backgroundSprite = Ref(panel);
  parts->panel = Ref(panel);
  parts->icon = Ref(icon);
  parts->title = Ref(title);
  // The face pops in as the card comes into view and shrinks away as it leaves; at rest it is
  // open.
  card->openCloseAnimation = Ref(CardFaceAnimation(face));
  Runtime::Get().EndBuild();
  return root;
}

Template StandardCardTemplate() {
  return Template{"Card", [] { return BuildStandardCard(nullptr); }};
}

// ---- the list screen ------------------------------------------------------------------------------
DH2::DH2StandartPlane* CardList::Card(int i) const {
  // The pool is read only once generation is complete; until then every index gives nullptr, just
  // like one out of range.
  if (!postGenerationComplate()) return nullptr;
  DH2::Pool<DH2::DH2StandartPlane>* pool = planes();
  return pool && i >= 0 && i < pool->Count() ? pool->Item(i) : nullptr;
}

void CardList::Refit() {
  // With a screen 20 units wide and a pitch of 4, the offset is -10 + 2 = -8, so the first card
  // touches the left edge with half a border to spare. The visible length is 16, which spans five
  // centres from -8 to 8. A screen narrower than one pitch gives a length of 0, not a negative
  // one.
  const float w = CameraConfig::ScreenWidthPerUnits();
  const float pitch = kCardWidth + kCardBorder;
  if (ClipMask* m = viewport.get()) m->SetSize({w, height});
  if (UICollider* b = back.get()) b->SetSize({w, height, 0.1f});
  if (Transform* offset = contentOffset.get()) offset->SetLocalPosition({-w / 2 + pitch / 2, 0, 0});
  if (DH::UI::SlicedScrollBar* bar = scrollBar.get()) bar->transform().SetLocalPosition({-w / 2, -height / 2 - 0.25f, -0.2f});
  // The visible length runs from the first to the last card centre that fit.
  setVisibleAreaLength(std::max(0.0f, w - pitch));
  if (postGenerationComplate()) SyncWindow();
}

void CardList::SyncWindow() {
  DH2::Pool<DH2::DH2StandartPlane>* pool = planes();
  auto* manager = scrollManager();
  if (!pool || !manager || !enterAndExitAnimation) return;
  const int left = manager->LeftVisiblePlane, right = manager->RightVisiblePlane;
  for (int i = 0; i < pool->Count(); ++i) {
    DH2::DH2StandartPlane* card = pool->Item(i);
    if (!card) continue;
    const bool inside = i >= left && i <= right;
    // Only cards in the wrong state are touched, so one already showing does not replay its
    // opening. A card outside is switched off directly, without its closing animation. With a
    // visible range of 2 to 6 in a pool of ten, cards 0, 1, 7, 8 and 9 end up off.
    if (inside && !card->gameObject().activeSelf()) card->OnEnter();
    else if (!inside && card->gameObject().activeSelf()) card->gameObject().SetActive(false);
  }
}

void CardList::postGenerationInitialize() { SyncWindow(); }

void CardList::OnEnable() {
  PlaneGenerator::OnEnable();
  // The subscription lasts only while the list is enabled, since its handler captures this. A
  // resize in the disabled time goes unheard, which is why Refit also runs at once.
  resized_ = Screen::resized().Subscribe([this] { Refit(); });
  Refit();
}

void CardList::OnDisable() {
  resized_.reset();
  PlaneGenerator::OnDisable();
}

void CardList::preGenerationInitialize() {
  setNumberOfPlanes(cardCount);
  Refit();
  // The scroll position lives in the list's own field: the present value is passed in, and the
  // callback writes later ones back.
  saveScrollPosition(savedScroll, [this](float v) { savedScroll = v; });
}

void CardList::setContentOfPlane(DH2::DH2StandartPlane* plane, int index) {
  auto* parts = plane ? plane->GetComponent<StandardCardParts>() : nullptr;
  if (!parts) return;
  parts->index = index;
  if (TextMesh* t = parts->title.get()) t->SetText(titleOf ? titleOf(index) : "Card " + std::to_string(index + 1));
  // Colours repeat after eight cards: index 9 takes entry 1, while its default title counts from
  // one and reads "Card 10".
  const uint32_t colour = kPanelColours[static_cast<size_t>(index) % kPanelColours.size()];
  if (SpriteRenderer* p = parts->panel.get()) p->SetColor(Color::FromRGBA(colour));
}

CardList* BuildCardList(Transform* parent, const std::string& name, float y, int count) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject(name, parent);
  root->transform().SetLocalPosition({0, y, 0});
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/true);
  ScrollableArea* area = frame.area;
  UICollider* back = frame.back;
  // The first card is a real object in the content and serves as the generator's sample; further
  // ones come from the template.
  GameObject* card = BuildStandardCard(frame.content);
  GameObject* barGo = CreateGameObject("ScrollBar", &root->transform());
  SpriteRenderer* baloon = MenuSprite("Baloon", &barGo->transform(), 108, {0, 0, 0});
  baloon->SetDimensions({40, 12});
  auto* bar = barGo->AddComponent<DH::UI::SlicedScrollBar>();
  bar->scrollableArea = Ref(area);
  bar->scrollingContentUIItem = Ref(back);
  bar->slicedBaloon = Ref(baloon);
  bar->scrollBoxCollider = Ref(back);
  auto* list = root->AddComponent<CardList>();
  list->snapping = true;
  list->enterAndExitAnimation = true;
  BindCardScroll(list, frame, card->GetComponent<DH2::DH2StandartPlane>(), StandardCardTemplate());
  list->cardCount = count;
  list->viewport = Ref(frame.mask);
  list->back = Ref(back);
  list->scrollBar = Ref(bar);
  Runtime::Get().EndBuild();
  return list;
}

CardList* AddCardListToPage(DH2::Page* page, int count, float y) {
  if (!page) return nullptr;
  CardList* list = BuildCardList(&page->transform(), "CardList", y, count);
  Ref<CardList> ref(list);
  // The page has a single handler for coming in, so the earlier one is kept and called first. The
  // list is held by a Ref and checked on each call, so the handler does nothing for it once it is
  // gone.
  std::function<void()> before = page->OnComeInStart;
  page->OnComeInStart = [before, ref] {
    if (before) before();
    if (CardList* l = ref.get()) l->gameObject().SetActive(true);
  };
  return list;
}

}  // namespace DH::Content
