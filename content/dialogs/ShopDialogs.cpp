/*
 * Builds the shop's pages and tiles in code. The category, parts and equipment pages start from
 * one frame, ShopFrame, with backdrop, title, balances and return button; the latter two then get
 * a sideways scrolling row from ShopRow. Pages are not filled with goods here: each receives a
 * tile factory that makes a blank tile on demand, whose parts are reached through the references
 * stored in its component. The coins shop's page is made elsewhere, and FillCoinsShopRow adds a
 * row and a factory to it. BuildShopDialogs creates the three pages and then binds them into the
 * registry.
 */
#include "content/dialogs/ShopDialogs.h"

#include <algorithm>

#include "content/dialogs/Dialogs.h"
#include "content/parts/PartContent.h"
#include "content/parts/PilotContent.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "economy/data/PartData.h"
#include "economy/shop/ShopPages.h"
#include "economy/shop/SplashCoinsShop.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

std::shared_ptr<SpriteCollection> ShopSprites() { return SpriteTable("shop", "Art/shop_sprites", "Content.ShopSprites"); }

SpriteRenderer* ShopSprite(const std::string& name, Transform* parent, const std::string& sprite, Vector3 pos,
                           Vector2 pixels = {0, 0}) {
  // The sheet is fetched once and used for both the id lookup and the renderer, so the id belongs
  // to the collection that draws it.
  auto sheet = ShopSprites();
  return MakeSheetSprite(name, parent, sheet, SheetSpriteId(*sheet, sprite, "Content.ShopDialogs"), pos, Color{}, pixels);
}

// The picture an item puts on the figure's most telling slot.
int EquipmentPicture(int equipmentId) {
  // Returns -1 for an unknown id, an empty entry, or an item with none of the slots below; the
  // tile's showIcon treats that as no picture.
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(equipmentId);
  if (it == all.end() || !it->second) return -1;
  // The order is the priority and the first slot present wins: an item with both a torso and a
  // bottom part is shown by its torso.
  for (EquipmentElementType slot : {EquipmentElementType::hero_head, EquipmentElementType::hero_cockpit,
                                    EquipmentElementType::hero_torso, EquipmentElementType::hero_top,
                                    EquipmentElementType::hero_bottom})
    if (auto found = it->second->Parts.find(slot); found != it->second->Parts.end()) return found->second;
  return -1;
}

// Scales a picture so that its longer side is `size` units.
void FitPicture(SpriteRenderer& icon, float size) {
  // Works in world units: a 220 x 100 picture at 50 pixels per unit is 4.4 long, so a size of 2.2
  // gives a scale of 0.5 on both axes and keeps the proportions. Without a picture the length
  // counts as 1 and the scale is simply `size`; a picture of zero size gets scale 1, which avoids
  // dividing by zero. The fallback of 50 does not affect a result, since without a collection
  // there is no picture either.
  const SpriteDefinition* art = icon.collection() ? icon.collection()->Get(icon.spriteId()) : nullptr;
  const float ppu = icon.collection() ? icon.collection()->pixelsPerUnit() : 50.f;
  const float longest = art ? static_cast<float>(std::max(art->width, art->height)) / ppu : 1.f;
  const float k = longest > 0 ? size / longest : 1.f;
  icon.transform().SetLocalScale({k, k, 1});
}

::ShadowTextMesh* ShadowText(const std::string& name, Transform* parent, Vector3 pos, float scale, float wrap = 0) {
  return AddShadow(MakeText(name, parent, "", pos, scale, wrap));
}

// The full-screen frame of a shop page: the dimming backdrop that closes it on a tap, the title
// band and the return button at the top left.
template <class T>
T* ShopFrame(const std::string& name, SplashNames id, const std::string& titleKey, GameObject*& root) {
  // root is an output: the caller needs it to hang the page's own contents beside the frame. T has
  // to offer the page fields assigned below, from splashName to btnReturn.
  root = MakeDialogRoot(name, true);
  auto* page = root->AddComponent<T>();
  page->splashName = id;
  page->positionOnScene = {0, 0, kDialogZ};
  // Called after positionOnScene is set; keep that order, so that the move does not run with an
  // unset position.
  page->moveSplashToDefPosition();
  SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  // The same collider serves as menuCollider and menuUIItem, and it lies at depth 0.9, behind the
  // page's contents.
  page->fadeSlicedSprite = Ref(fade);
  page->menuCollider = Ref(collider);
  page->menuUIItem = Ref(collider);
  MakeSprite("HeaderBack", &root->transform(), "dialog_header", {-2.6f, 5.6f, 0.4f}, Color{}, {420, 64});
  AddShadow(MakeKeyText("Title", &root->transform(), titleKey, {-2.6f, 5.6f, 0.2f}, 0.9f));
  // The balances stay in view over the page's backdrop, where the build screen shows them.
  BuildMoneyBar(&root->transform(), "ShopCoinBar", CurrencyType::COINS, false)->transform().SetLocalPosition({4.3f, 5.75f, 0.3f});
  BuildMoneyBar(&root->transform(), "ShopCrystalBar", CurrencyType::CRYSTALS, false)->transform().SetLocalPosition({9.0f, 5.75f, 0.3f});
  // The inner Ref is made from the concrete button and the outer one converts it to the base type
  // that the field holds. The button is then scaled through the field, so the assignment has to
  // come first.
  page->btnReturn = Ref<UI::BaseButton>(Ref(
      MakeKeyButton<UI::SimpleBtn>("BtnReturn", &root->transform(), "btn_yellow", {-9.9f, 5.6f, 0.1f}, "BTN_BACK")));
  page->btnReturn->transform().SetLocalScale(0.7f);
  return page;
}

// ---- the category page -------------------------------------------------------------------------
GameObject* MakeCategoryTile(Transform* parent) {
  // parent may be null: the page's first tile is built under its grid, while those from the
  // factory start without a parent and have to be attached by whoever asks for them.
  GameObject* go = CreateGameObject("PlaneShopCategory", parent);
  Transform* t = &go->transform();
  auto* tile = go->AddComponent<PlaneShopCategory>();
  tile->backgroundSprite = Ref(ShopSprite("Background", t, "shop_category_tile", {0, 0, 0.3f}));
  // The wheels are just a starting picture; the tile keeps the renderer, so the picture can be
  // replaced for each category.
  SpriteRenderer* icon = ShopSprite("Icon", t, "shop_wheels", {0, 0.2f, 0.2f});
  tile->icon = Ref(icon);
  tile->newItemSprite = Ref(ShopSprite("NewItem", t, "shop_new", {-2.1f, 1.4f, 0.1f}));
  // The caption is a child of the badge sprite, so it moves and disappears with the badge's
  // object. The sale badge is built the same way.
  MakeKeyText("NewText", &tile->newItemSprite->transform(), "SHOP_NEW", {0, 0, -0.05f}, 0.3f);
  tile->saleSprite = Ref(ShopSprite("Sale", t, "shop_sale", {-2.0f, -1.3f, 0.1f}));
  MakeKeyText("SaleText", &tile->saleSprite->transform(), "SHOP_SALE", {0, 0, -0.05f}, 0.3f);
  SpriteRenderer* badge = ShopSprite("CountBadge", t, "shop_badge", {2.1f, 1.4f, 0.1f});
  // The tile keeps the count's text but not the badge around it; the badge can be reached only as
  // the text's parent.
  tile->availableCountTextMesh = Ref(ShadowText("Count", &badge->transform(), {0, 0, -0.05f}, 0.5f));
  tile->caption = Ref(MakeText("Caption", t, "", {0, -1.35f, 0.1f}, 0.55f));
  auto* button = go->AddComponent<UI::SimpleBtn>();
  auto* collider = go->AddComponent<UICollider>();
  collider->SetSize({5.2f, 3.8f, 0.1f});
  button->btnUIItemInspector = Ref(collider);
  // The button borrows the tile's background as its first sprite, so both fields refer to one
  // renderer, and a change made through either shows on the card.
  button->btnFirstSpriteInspector = tile->backgroundSprite;  // the collider takes the card's size
  tile->button = Ref<UI::BaseButton>(Ref(button));
  return go;
}

SplashCategoryShop* BuildCategoryShop() {
  GameObject* root = nullptr;
  auto* page = ShopFrame<SplashCategoryShop>("SplashCategoryShop", SplashNames::SplashCategoryShop, "SHOP_TITLE", root);
  MakeSprite("Panel", &root->transform(), "dialog_panel", {0, -0.8f, 0.5f}, Color{}, {920, 520});
  GameObject* grid = CreateGameObject("Tiles", &root->transform());
  // The grid has the panel's centre as its origin, so tile positions are measured from the middle
  // of the panel; moving the panel means moving the grid too.
  grid->transform().SetLocalPosition({0, -0.8f, 0});
  GameObject* first = MakeCategoryTile(&grid->transform());
  // The first tile is a real object under the grid as well as the template, so it is on the page
  // before the factory is used.
  page->tileTemplate = Ref(first->GetComponent<PlaneShopCategory>());
  // The lambda captures nothing, so it can run long after this function has returned.
  page->tileFactory = Template{"PlaneShopCategory", [] { return MakeCategoryTile(nullptr); }};
  return page;
}

// ---- the two-sided tile ------------------------------------------------------------------------
constexpr int kPropertyRows = 4;

// One tile carries two sides as sibling groups under a shared background, with only the front
// active at first. The same tile serves parts and equipment; the difference comes in through
// showIcon. It is created without a parent, and its texts are blank apart from the fixed captions.
GameObject* MakeEquipmentTile() {
  GameObject* go = CreateGameObject("PlaneGetEquipment");
  Transform* t = &go->transform();
  auto* tile = go->AddComponent<PlaneGetEquipment>();
  tile->backgroundSprite = Ref(ShopSprite("Background", t, "shop_tile", {0, 0, 0.3f}));
  tile->positionIconForEquip = {0, 0.75f, 0.2f};
  tile->positionIconForCockpitEquip = {0, 0.75f, 0.2f};
  auto& f = tile->frontSide;
  GameObject* front = CreateGameObject("Front", t);
  Transform* ft = &front->transform();
  f.frontSideRoot = Ref(ft);
  GameObject* label = CreateGameObject("Label", ft);
  label->transform().SetLocalPosition({0, 2.45f, 0.1f});
  f.labelTransform = Ref(&label->transform());
  f.labelMesh = Ref(ShadowText("Name", &label->transform(), {0, 0, 0}, 0.5f));
  // Sprite id -1 leaves the icon without a picture until showIcon gives it one.
  f.iconSprite = Ref(MakeSheetSprite("Icon", ft, PartContent::Sprites(), -1, {0, 0.7f, 0.2f}));
  f.newItemSprite = Ref(ShopSprite("NewItem", ft, "shop_new", {-1.75f, 2.6f, 0.05f}));
  MakeKeyText("NewText", &f.newItemSprite->transform(), "SHOP_NEW", {0, 0, -0.05f}, 0.3f);
  f.useLabelSprite = Ref(ShopSprite("Worn", ft, "shop_worn", {0, -0.75f, 0.05f}));
  MakeKeyText("WornText", &f.useLabelSprite->transform(), "SHOP_WORN", {0, 0, -0.05f}, 0.35f);
  f.annotationMesh = Ref(MakeText("Annotation", ft, "", {0, -1.05f, 0.1f}, 0.32f, 380));
  f.countPartMesh = Ref(ShadowText("Count", ft, {1.55f, 1.85f, 0.1f}, 0.42f));
  // Anchored at its right end, the count grows to the left, so a longer number does not run over
  // the card's right edge.
  f.countPartMesh->mainMesh->SetAnchor(Anchor::MiddleRight);
  auto* buy = MakeButton<BtnBuy>("BtnBuy", ft, "btn_green", {0, -2.3f, 0.1f}, "");
  buy->transform().SetLocalScale(0.62f);
  f.button = Ref<UI::BaseButton>(Ref(buy));
  f.gameCoinsMesh = Ref(AddShadow(buy->btnTextMesh()));
  // The tile and the buy button share one price label, the button's own caption with a shadow, so
  // text set through either field shows in the same place.
  buy->costTextMesh = f.gameCoinsMesh;
  // This text has the buy button's position, for the case where a line stands in for the button;
  // showing both would draw one over the other.
  f.underbuttonText = Ref(MakeText("UnderButton", ft, "", {0, -2.3f, 0.1f}, 0.5f));
  f.avalibleText = Ref(MakeText("Available", ft, "", {0, -1.6f, 0.1f}, 0.4f));
  auto* info = MakeButton<UI::SimpleBtn>("BtnInfo", ft, "btn_round_off", {1.75f, 2.6f, 0.05f}, "i");
  info->transform().SetLocalScale(0.45f);
  f.btnViewInfo = Ref<UI::BaseButton>(Ref(info));

  auto& b = tile->backSide;
  GameObject* back = CreateGameObject("Back", t);
  Transform* bt = &back->transform();
  b.backSideRoot = Ref(bt);
  // The shared background at 0.3 stays visible when the tile is turned, so the back needs its own
  // card at 0.25 to cover it.
  ShopSprite("BackBackground", bt, "shop_tile_back", {0, 0, 0.25f});
  GameObject* backLabel = CreateGameObject("Label", bt);
  backLabel->transform().SetLocalPosition({0, 2.45f, 0.1f});
  b.labelTransform = Ref(&backLabel->transform());
  b.labelMesh = Ref(ShadowText("Name", &backLabel->transform(), {0, 0, 0}, 0.5f));
  b.annotationMesh = Ref(MakeText("Annotation", bt, "", {0, 1.4f, 0.1f}, 0.3f, 390));
  GameObject* props = CreateGameObject("Properties", bt);
  b.propertiesRoot = Ref(&props->transform());
  for (int i = 0; i < kPropertyRows; ++i) {
    // The rows step down by 0.8: 0.3, -0.5, -1.3 and -2.1. A fifth would land at -2.9, below the
    // close button at -2.5. The offset is given to the row's children while the row object stays
    // at the origin, so code that moves a row adds to this offset.
    const float y = 0.3f - 0.8f * static_cast<float>(i);
    GameObject* row = CreateGameObject("Property" + std::to_string(i), &props->transform());
    PlaneGetEquipment::PropertyRow r;
    r.propertyRowRoot = Ref(&row->transform());
    r.nameMesh = Ref(MakeText("Name", &row->transform(), "", {-1.8f, y, 0.1f}, 0.32f));
    r.nameMesh->SetAnchor(Anchor::MiddleLeft);
    r.valueMesh = Ref(MakeText("Value", &row->transform(), "", {1.8f, y, 0.1f}, 0.32f));
    r.valueMesh->SetAnchor(Anchor::MiddleRight);
    ShopSprite("BarBack", &row->transform(), "shop_bar_back", {0, y - 0.32f, 0.15f});
    SpriteRenderer* bar = ShopSprite("Bar", &row->transform(), "shop_bar_value", {-1.6f, y - 0.32f, 0.1f});
    // With its left end fixed at -1.6, the bar keeps its start and extends to the right when its
    // width changes.
    bar->SetAnchor(Anchor::MiddleLeft);
    r.upgradeBar = Ref(bar);
    b.propertyRows.push_back(r);
  }
  // The perk has a root of its own beside Properties. Its text at y 0.2 lies over the first
  // property row, so the two groups compete for the same space.
  GameObject* perk = CreateGameObject("Perk", bt);
  b.perkTransform = Ref(&perk->transform());
  b.perkAnnotationMesh = Ref(ShadowText("PerkText", &perk->transform(), {0, 0.2f, 0.1f}, 0.34f, 380));
  auto* close = MakeButton<UI::SimpleBtn>("BtnCloseInfo", bt, "btn_round_off", {1.75f, -2.5f, 0.05f}, "X");
  close->transform().SetLocalScale(0.45f);
  b.btnCloseInfo = Ref<UI::BaseButton>(Ref(close));
  back->SetActive(false);

  // id has two meanings: a part type when isPart is true, otherwise an equipment id. The two kinds
  // also draw from different collections. The result tells the caller whether a picture was found.
  tile->showIcon = [](SpriteRenderer& icon, bool isPart, int id) {
    if (isPart) {
      const PartKindData* kind = PartContent::Find(static_cast<CoreDataShop::PartType>(id));
      icon.SetSprite(PartContent::Sprites(), kind ? kind->spriteId : -1);
    } else {
      icon.SetSprite(HeroSprites(), EquipmentPicture(id));
    }
    // Checked against the collection itself, so an id that the sheet does not contain counts as
    // missing too, and the icon is cleared instead of keeping a bad id.
    const bool found = icon.collection() && icon.collection()->Get(icon.spriteId()) != nullptr;
    if (!found) icon.SetSpriteId(-1);
    // Has to follow the sprite change, because the scale is worked out from the picture now set.
    // Tiles can be refilled, and a scale left from the previous picture would be wrong.
    FitPicture(icon, isPart ? 2.2f : 2.0f);
    return found;
  };
  return go;
}

// A row of tiles that scrolls sideways across the screen, from its left edge.
template <class T>
void ShopRow(T* page, Transform* root, float y, float tileHeight) {
  // The scroll area starts at the screen's left edge and its contents extend to the right. The
  // width is read when the row is built, so a later change of screen width does not reach it.
  const float left = -CameraConfig::ScreenWidthPerUnits() / 2.f;
  GameObject* scrollGo = CreateGameObject("ShopScroll", root);
  scrollGo->transform().SetLocalPosition({left, y, 0});
  auto* scroll = scrollGo->AddComponent<ScrollableArea>();
  GameObject* box = CreateGameObject("ScrollAreaCollider", &scrollGo->transform());
  // Shifting by -left cancels the parent's offset: for a width of 22.8 the parent is at -11.4 and
  // the box at +11.4, so the collider is centred on the screen. Depth 0.35 puts it behind the
  // tiles' background at 0.3.
  box->transform().SetLocalPosition({-left, 0, 0.35f});
  auto* collider = box->AddComponent<UICollider>();
  collider->SetSize({CameraConfig::ScreenWidthPerUnits(), tileHeight, 0.05f});
  scroll->backgroundUIItem = Ref(collider);
  GameObject* content = CreateGameObject("Content", &scrollGo->transform());
  scroll->contentContainer = Ref(&content->transform());
  // Content, offset and tiles are nested so that each can move on its own: the scroll area holds
  // the outer one, while the page holds the two inner ones and can shift its tiles without
  // touching the scroll position.
  GameObject* offset = CreateGameObject("ScrollingContentOffset", &content->transform());
  GameObject* tiles = CreateGameObject("Tiles", &offset->transform());
  page->scrollableAreaController = Ref(scroll);
  page->trScrollingContentOffset = Ref(&offset->transform());
  page->trScrollingContent = Ref(&tiles->transform());
  // The field is set only for page types that have it; others still compile, without the collider
  // reference.
  if constexpr (requires { page->scrollAreaCollider; }) page->scrollAreaCollider = Ref(collider);
}

SplashPartsShop* BuildPartsShop() {
  GameObject* root = nullptr;
  auto* page = ShopFrame<SplashPartsShop>("SplashPartShop", SplashNames::SplashPartShop, "SHOP_PARTS_TITLE", root);
  ShopRow(page, &root->transform(), -0.5f, 6.0f);
  // Tiles come out identical for the parts and equipment pages, so the page has to pass the right
  // isPart value to showIcon.
  page->tileFactory = Template{"PlaneGetEquipment", [] { return MakeEquipmentTile(); }};
  return page;
}

SplashEquipmentShop* BuildEquipmentShop() {
  GameObject* root = nullptr;
  auto* page = ShopFrame<SplashEquipmentShop>("SplashEquipmentShop", SplashNames::SplashEquipmentShop,
                                              "SHOP_EQUIPMENT_TITLE", root);
  ShopRow(page, &root->transform(), -0.5f, 6.0f);
  page->tileFactory = Template{"PlaneGetEquipment", [] { return MakeEquipmentTile(); }};
  return page;
}

}  // namespace

// ---- the coins shop's tile ---------------------------------------------------------------------
GameObject* MakeCoinsTile() {
  // Like the equipment tile, it is created without a parent, and its amounts and prices are blank
  // until the shop fills them in.
  GameObject* go = CreateGameObject("PlaneGetCoins");
  Transform* t = &go->transform();
  auto* tile = go->AddComponent<PlaneGetCoins>();
  tile->backgroundSprite = Ref(ShopSprite("Background", t, "shop_tile", {0, 0, 0.3f}, {180, 260}));
  tile->gameCoinsMesh = Ref(ShadowText("Amount", t, {0, 1.9f, 0.1f}, 0.55f));
  tile->iconSprite = Ref(ShopSprite("Icon", t, "icon_shop_crystals_pack", {0, 0.55f, 0.2f}));
  tile->mostPopularLabelSprite = Ref(ShopSprite("MostPopular", t, "shop_popular", {0, 2.55f, 0.05f}));
  MakeKeyText("MostPopularText", &tile->mostPopularLabelSprite->transform(), "SHOP_MOST_POPULAR", {0, 0, -0.05f}, 0.3f);
  tile->saleMesh = Ref(ShadowText("Bonus", t, {0, -0.45f, 0.1f}, 0.35f));
  // Set on the main text behind the shadow, so the bonus line can carry style codes inside its
  // string.
  tile->saleMesh->mainMesh->SetInlineStyling(true);
  tile->annotationMesh = Ref(MakeText("Annotation", t, "", {0, -1.05f, 0.1f}, 0.28f, 300));
  auto* button = MakeButton<BtnBuy>("BtnTake", t, "btn_green", {0, -1.95f, 0.1f}, "");
  button->transform().SetLocalScale(0.5f);
  tile->button = Ref<UI::BaseButton>(Ref(button));
  // The price is the button's plain caption; no shadow is added here, unlike on the equipment
  // tile.
  tile->realMoneyMesh = Ref(button->btnTextMesh());
  GameObject* video = CreateGameObject("VideoTag", t);
  video->transform().SetLocalPosition({1.35f, -1.95f, 0.05f});
  ShopSprite("VideoMark", &video->transform(), "shop_video", {0, 0, 0});
  // The tag is a separate group that holds just the video mark, so it can be hidden without
  // touching the button beside it.
  tile->videoTag = Ref(&video->transform());
  return go;
}

void FillCoinsShopRow(SplashCoinsShop* shop, Transform* content) {
  // With either argument null nothing is created. A second call on the same shop would add another
  // row and point the fields at it, leaving the first in the scene.
  if (!shop || !content) return;
  const float tileHeight = 5.2f;
  GameObject* scrollGo = CreateGameObject("CoinsScroll", content);
  // The same layout as ShopRow but with fixed numbers: -11.4 is half of the width 22.8, and the
  // box's +11.4 brings the collider back to the centre. All three have to change together.
  scrollGo->transform().SetLocalPosition({-11.4f, -0.5f, 0});
  auto* scroll = scrollGo->AddComponent<ScrollableArea>();
  GameObject* box = CreateGameObject("ScrollAreaCollider", &scrollGo->transform());
  box->transform().SetLocalPosition({11.4f, 0, 0.35f});
  auto* collider = box->AddComponent<UICollider>();
  collider->SetSize({22.8f, tileHeight, 0.05f});
  scroll->backgroundUIItem = Ref(collider);
  GameObject* c = CreateGameObject("Content", &scrollGo->transform());
  scroll->contentContainer = Ref(&c->transform());
  GameObject* offset = CreateGameObject("ScrollingContentOffset", &c->transform());
  GameObject* tiles = CreateGameObject("Tiles", &offset->transform());
  shop->scrollableAreaController = Ref(scroll);
  shop->trScrollingContentOffset = Ref(&offset->transform());
  shop->trScrollingContent = Ref(&tiles->transform());
  shop->tileFactory = Template{"PlaneGetCoins", [] { return MakeCoinsTile(); }};
}

void BuildShopDialogs(SplashController* registry) {
  SplashCategoryShop* category = BuildCategoryShop();
  SplashPartsShop* parts = BuildPartsShop();
  SplashEquipmentShop* equipment = BuildEquipmentShop();
  // The check comes after the building, so without a registry the pages still exist in the scene
  // but are bound to nothing.
  if (!registry) return;
  registry->splashCategoryShop = Ref<SplashBase>(category);
  registry->splashPartShop = Ref<SplashBase>(parts);
  registry->splashEquipmentShop = Ref<SplashBase>(equipment);
}

}  // namespace DH::Content
