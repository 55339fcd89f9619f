/*
 * Builds the trophy cards and the scrolling list that carries them, using the same scroll frame as
 * the other card lists. One card is placed in the frame as the sample and a template makes the
 * rest, with pictures and texts left blank for later filling. The list is given its page by
 * reference but is not parented to it here. A separate fitting component widens the clip box and
 * touch area to the screen, while their height stays fixed.
 */
#include "content/lists/TrophyList.h"

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/ProgressionDialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "ui/util/CameraConfig.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH::Content {

using namespace Engine;

namespace {
constexpr float kTrophyCardWidth = 4.2f, kTrophyCardHeight = 6.0f, kTrophyCardBorder = 0.5f, kTrophyListHeight = 7.0f;
}  // namespace

GameObject* BuildTrophyCard(Transform* parent) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("TrophyPlane", parent);
  auto* collider = root->AddComponent<UICollider>();
  collider->SetSize({kTrophyCardWidth, kTrophyCardHeight, 0.1f});
  auto* card = root->AddComponent<DH2::TrophyPlane>();
  card->border = kTrophyCardBorder;
  card->item = Ref(collider);
  GameObject* face = CreateGameObject("Face", &root->transform());
  Transform* f = &face->transform();
  // Sprites are sized in pixels at 50 to the unit, so the 4.2 by 6.0 card becomes 210 by 300 and
  // covers its collider exactly.
  const Vector2 pixels{kTrophyCardWidth * 50, kTrophyCardHeight * 50};
  SpriteRenderer* inactive = MakeSprite("BgInactive", f, "trophy_card_open", {0, 0, 0.1f}, Color{}, pixels);
  // Both backgrounds have the same size and place; this one lies 0.05 nearer, so it covers the
  // other when both are shown.
  SpriteRenderer* active = MakeSprite("BgActive", f, "trophy_card_done", {0, 0, 0.05f}, Color{}, pixels);
  card->backgroundSprite = Ref(inactive);
  card->bgInactive = Ref(inactive);
  card->bgActive = Ref(active);
  GameObject* iconGo = CreateGameObject("Icon", f);
  iconGo->transform().SetLocalPosition({0, 0.9f, -0.05f});
  auto* icon = iconGo->AddComponent<SpriteRenderer>();
  icon->SetSprite(TrophySprites(), -1);
  card->iconSprite = Ref(icon);
  MakeSheetSprite("Band", f, MenuSprites(), 103, {0, -1.35f, -0.04f}, Color{}, {kTrophyCardWidth * 50 - 20, 48});
  card->titleText = Ref(AddShadow(MakeText("Title", f, "", {0, -1.35f, -0.1f}, 0.6f)));
  card->infoText = Ref(AddShadow(MakeText("Info", f, "", {0, -2.35f, -0.1f}, 0.55f)));
  // The button takes the same spot as the info text, 0.1 nearer. At 170 by 60 pixels it is 3.4
  // units wide and stays within the card.
  card->claimBtn = Ref(MakeButton<UI::SimpleBtn>("ClaimBtn", f, "btn_green", {0, -2.35f, -0.2f}, ""));
  card->claimBtn->btnFirstSpriteInspector->SetDimensions({170, 60});
  AddOpenCloseAnimation(face, face);
  // The component is looked up on the face after the call above has added it; in the other order
  // the reference would be empty.
  card->showAndHideAnimation = Ref(face->GetComponent<DOE::DOEOpeningClosing>());
  Runtime::Get().EndBuild();
  return root;
}

DH2::TrophiesPlaneGenerator* BuildTrophyList(DH2::Page* page) {
  Runtime::Get().BeginBuild();
  // Built outside the page, so it wakes with the scene and joins its page after generation.
  GameObject* root = CreateGameObject("TrophiesList");
  root->transform().SetLocalPosition({0, -0.6f, -0.5f});
  GameObject* backGo = CreateGameObject("Back", &root->transform());
  // MakeCardScroll leaves the depth alone when the touch area has its own object, so the object
  // itself is set behind the cards here.
  backGo->transform().SetLocalPosition({0, 0, 0.5f});
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/true, backGo);
  ClipMask* mask = frame.mask;
  UICollider* back = frame.back;
  GameObject* card = BuildTrophyCard(frame.content);
  auto* list = root->AddComponent<DH2::TrophiesPlaneGenerator>();
  list->page = Ref(page);
  list->snapping = false;
  list->enterAndExitAnimation = true;
  BindCardScroll(list, frame, card->GetComponent<DH2::TrophyPlane>(),
                 Template{"TrophyPlane", [] { return BuildTrophyCard(nullptr); }});
  // The clip box and the touch area span the screen's width.
  auto* fit = root->AddComponent<FitToScreen>();
  Ref<ClipMask> m(mask);
  Ref<UICollider> b(back);
  // The width is read anew at each fit, and the references are checked in case a part has been
  // destroyed. The height of 7.0 leaves 0.5 above and below a 6.0 card.
  fit->fit = [m, b] {
    const float w = CameraConfig::ScreenWidthPerUnits();
    if (ClipMask* c = m.get()) c->SetSize({w, kTrophyListHeight});
    if (UICollider* c = b.get()) c->SetSize({w, kTrophyListHeight, 0.1f});
  };
  Runtime::Get().EndBuild();
  return list;
}

}  // namespace DH::Content
