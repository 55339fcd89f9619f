/*
 * Builds the build screen and the garage dialog as trees of objects in code, and stores references
 * to the pieces in the components that run them. Grid cells and strip buttons are given to the
 * view as templates, so they are made later, one fresh object per call, while everything else is
 * made at once. Layers are set last, over a finished tree, because the helpers that make sprites
 * and texts here set none themselves. The miniatures are the exception: their drawings sit on a
 * layer of their own, which has to be put back after the dialog's tree has been given the
 * interface layer.
 */
#include "content/scenes/BuildScreen.h"

#include "content/dialogs/Dialogs.h"
#include "content/parts/PilotContent.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/Scenes.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/pilot/Hero.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"
#include "vehicle/builder/RoverBuilder.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/GarageController.h"
#include "gameplay/garage/UpgradeMenuSplash.h"
#include "gameplay/garage/ViewOfRover.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH::Content {

using namespace Engine;

std::shared_ptr<SpriteCollection> GarageSprites() { return SpriteTable("garage", "Art/garage_sprites", "Content.GarageSprites"); }

namespace {

// Overwrites the layer of the object and of its descendants, whatever they had before. A tree that
// mixes layers therefore needs this call first and its exceptions set afterwards. A null object is
// ignored.
void LayerDeep(GameObject* go, int layer) {
  if (!go) return;
  go->SetLayer(layer);
  for (Transform* c : go->transform().children()) LayerDeep(&c->gameObject(), layer);
}

SpriteRenderer* GSprite(const std::string& name, Transform* parent, const char* spriteName, Vector3 pos,
                        Color color = Color{}) {
  // The table is dereferenced without a test, so it has to be available before any widget of this
  // screen is built.
  auto sprites = GarageSprites();
  return MakeSheetSprite(name, parent, sprites, SheetSpriteId(*sprites, spriteName, "Content.GSprite"), pos, color);
}

// A part picture (the part table's sprites), hidden until a kind is set.
SpriteRenderer* PartPicture(const std::string& name, Transform* parent, Vector3 pos) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* s = go->AddComponent<SpriteRenderer>();
  s->SetCollection(SpriteCollection::Find("parts"));
  // The object itself is switched off, not just its renderer, so children hung under the picture
  // are hidden with it.
  go->SetActive(false);
  return s;
}

TextMesh* Label(const std::string& name, Transform* parent, const std::string& text, Vector3 pos, float scale,
                Anchor anchor = Anchor::MiddleCenter, Color color = Color{}) {
  TextMesh* t = MakeText(name, parent, text, pos, scale);
  t->SetAnchor(anchor);
  t->SetColor(color);
  // Commit comes after the anchor and the colour so that it covers both changes; a caller that
  // alters them later commits again, as the centre-of-mass caption does.
  t->Commit();
  return t;
}

// ---- templates ------------------------------------------------------------------------------------
// One grid cell: its touch box, its background and the part picture.
GameObject* MakeCellButton() {
  GameObject* go = CreateGameObject("BtnPartSlot");
  auto* box = go->AddComponent<UICollider>();
  // The grid's pitch is 1.27, so a box of 1.2 leaves a gap of 0.07 between neighbours and one
  // touch point cannot lie in two cells.
  box->SetSize({1.2f, 1.2f, 0.1f});
  auto* slot = go->AddComponent<BtnPartSlot>();
  slot->uiItemSlot = Ref(box);
  // Smaller z is nearer the viewer throughout this screen: the background at 0.02 lies behind the
  // picture at 0, and the turn mark at -0.01 lies before both.
  slot->bgIcon = Ref(GSprite("Bg", &go->transform(), "cell_bg", {0, 0, 0.02f}));
  slot->icon = Ref(PartPicture("Icon", &go->transform(), {0, 0, 0}));
  // On the picture's top edge (in the picture's own units, a cell being 2.56 of them).
  SpriteRenderer* mark = GSprite("TurnMark", &slot->icon->transform(), "turn_mark", {0, 1.0f, -0.01f});
  // As a child of the icon the mark scales, moves and hides with the part picture. Half a cell is
  // 1.28 of the picture's units, so a centre at 1.0 keeps it just inside the edge.
  slot->turnMark = Ref(&mark->gameObject());
  LayerDeep(go, kUiLayer);
  return go;
}

// One strip button: background, part picture, level bar, count, upgrade hint and the locked veil.
GameObject* MakePartButton() {
  GameObject* go = CreateGameObject("BtnPart");
  auto* box = go->AddComponent<UICollider>();
  box->SetSize({1.8f, 1.8f, 0.1f});
  auto* btn = go->AddComponent<BtnPart>();
  Transform* t = &go->transform();
  btn->uiItemPart = Ref(box);
  btn->background = Ref(GSprite("Background", t, "part_btn_bg", {0, 0, 0.05f}));
  btn->icon = Ref(PartPicture("Icon", t, {0.08f, 0.05f, 0}));
  // PartPicture returns its object switched off. A strip button has its icon on from the start,
  // unlike a grid cell, whose icon stays off.
  btn->icon->gameObject().SetActive(true);
  GSprite("LevelBarBack", t, "level_bar_back", {-0.68f, 0, 0.03f});
  SpriteRenderer* bar = GSprite("LevelBar", t, "level_bar_can_upgrade", {-0.68f, -0.72f, 0.02f});
  // Anchored at its lower end, the bar keeps its foot at -0.72 and grows upwards as more of it is
  // uncovered.
  bar->SetAnchor(Anchor::LowerCenter);
  // Full width but no height, so the bar starts empty. A height of 0.5 would show its lower half.
  bar->SetClipRect({0, 0, 1, 0});
  btn->lvlProgressBar = Ref(bar);
  btn->countMeth = Ref(Label("Count", t, "0", {0.72f, -0.62f, -0.02f}, 0.55f, Anchor::MiddleRight));
  SpriteRenderer* hint = GSprite("UpgradeHint", t, "hint_upgrade", {0.6f, 0.6f, -0.02f});
  hint->gameObject().SetActive(false);
  btn->iconPartState = Ref(hint);
  // At -0.03 the veil lies before the icon, the bar, the count and the hint, so it covers them
  // all. Its X is a child, so one switch on the veil shows or hides both.
  SpriteRenderer* locked = GSprite("Locked", t, "part_btn_locked", {0, 0, -0.03f});
  Label("LockedText", &locked->transform(), "X", {0, 0, -0.01f}, 0.9f, Anchor::MiddleCenter,
        Color{0.95f, 0.3f, 0.25f, 1});
  locked->gameObject().SetActive(false);
  btn->lockedView = Ref(&locked->gameObject());
  LayerDeep(go, kUiLayer);
  return go;
}

PartDnd* MakeDragImage(const std::string& name, Transform* parent) {
  GameObject* go = CreateGameObject(name, parent);
  auto* image = go->AddComponent<PartDnd>();
  // The icon starts switched off as well as the image around it, so the dragged picture appears
  // only once both have been switched on.
  image->icon = Ref(PartPicture("Icon", &go->transform(), {0, 0, 0}));
  go->SetActive(false);
  return image;
}

// The two rotations add up. The lower axis has -90 + 90 = 0, so its arrow stands as drawn while
// the axis's own y direction runs along the row; the left one has 0 - 90 = -90, so the arrow is
// turned a quarter and the axis's y still runs up the column.
CenterOfMassAxis* MakeAxis(const std::string& name, Transform* grid, Vector3 pos, float axisRotation,
                           float arrowRotation) {
  GameObject* go = CreateGameObject(name, grid);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalRotation(axisRotation);
  auto* axis = go->AddComponent<CenterOfMassAxis>();
  SpriteRenderer* arrow = GSprite("Arrow", &go->transform(), "com_arrow", {0, 0, -0.05f});
  arrow->transform().SetLocalRotation(arrowRotation);
  axis->arrow = Ref(&arrow->transform());
  return axis;
}

UpgradeMenuSplash* MakeUpgradePopUp(Transform* parent) {
  GameObject* go = CreateGameObject("UpgradeMenuSplash", parent);
  // At -2 the window lies before the grid, the strip at -0.5 and the side buttons at -1, but
  // behind the red hint arrow at -3.
  go->transform().SetLocalPosition({0, 0, -2});
  Transform* t = &go->transform();
  auto* popup = go->AddComponent<UpgradeMenuSplash>();
  popup->background = Ref(GSprite("Background", t, "popup_bg", {0, 0, 0.1f}));
  auto* box = go->AddComponent<UICollider>();
  // This box spans the whole window, 3 units up and down from its centre. The upgrade button's own
  // box, from -2.95 to -1.55, lies within it and slightly nearer the viewer.
  box->SetSize({9.2f, 6.0f, 0.1f});
  popup->uiItem = Ref(box);
  TextMesh* name = Label("PartName", t, "", {0, 2.35f, -0.05f}, 0.9f);
  popup->partName = Ref(name);
  popup->partNameTransform = Ref(&name->transform());
  popup->upgradeRange = Ref(Label("UpgradeRange", t, "", {0, 1.62f, -0.05f}, 0.6f, Anchor::MiddleCenter,
                                  Color{0.8f, 0.88f, 1, 1}));
  for (int k = 0; k < 4; ++k) {
    // The four rows stand at 0.8, 0.05, -0.7 and -1.45. The upgrade button's box begins at -1.55,
    // so a fifth row at this spacing would run into it.
    const float y = 0.8f - 0.75f * static_cast<float>(k);
    GameObject* row = CreateGameObject("PropertyRow" + std::to_string(k), t);
    row->transform().SetLocalPosition({0, y, -0.05f});
    Transform* rt = &row->transform();
    UpgradeMenuSplash::PropertyRow r;
    r.propertyRowRoot = Ref(row);
    r.nameMesh = Ref(Label("Name", rt, "", {-4.2f, 0, 0}, 0.5f, Anchor::MiddleLeft));
    // The value ends at -0.55 and the upgrade text starts at -0.35, aligned towards each other, so
    // the gap between them stays 0.2 however many digits either has.
    r.valueMesh = Ref(Label("Value", rt, "", {-0.55f, 0, 0}, 0.5f, Anchor::MiddleRight));
    r.upgradeMesh = Ref(Label("Upgrade", rt, "", {-0.35f, 0, 0}, 0.5f, Anchor::MiddleLeft, Color{0.36f, 0.88f, 0.42f, 1}));
    GameObject* barGo = CreateGameObject("Bar", rt);
    barGo->transform().SetLocalPosition({2.35f, 0, 0});
    auto* bar = barGo->AddComponent<PartUpgradeBar>();
    GSprite("Back", &barGo->transform(), "prop_bar_back", {0, 0, 0.03f});
    // The three fills lie over one another, the value in front, then the bonus, then the limit.
    // With the value clipped at 0.4 and the bonus at 0.6, the bonus shows only between the two.
    SpriteRenderer* limit = GSprite("Limit", &barGo->transform(), "prop_bar_limit", {0, 0, 0.02f});
    SpriteRenderer* bonus = GSprite("Bonus", &barGo->transform(), "prop_bar_bonus", {0, 0, 0.01f});
    SpriteRenderer* value = GSprite("Value", &barGo->transform(), "prop_bar_value", {0, 0, 0});
    // Full height but no width: these bars start empty and fill sideways, unlike the level bar of
    // a strip button, which fills upwards.
    for (SpriteRenderer* s : {limit, bonus, value}) s->SetClipRect({0, 0, 0, 1});
    bar->limit = Ref(limit);
    bar->differenceAfterUpgrade = Ref(bonus);
    bar->currentValue = Ref(value);
    r.upgradeBar = Ref(bar);
    // The list takes a copy of the row, so all its references must be set before this point; later
    // changes to r would not reach the window.
    popup->propertyRows.push_back(r);
  }
  SpriteRenderer* button = GSprite("BtnUpgrade", t, "btn_upgrade", {0, -2.25f, -0.05f});
  auto* buttonBox = button->gameObject().AddComponent<UICollider>();
  buttonBox->SetSize({4.8f, 1.4f, 0.1f});
  auto* press = button->gameObject().AddComponent<UI::PressScaleItem>();
  (void)press;
  MakeKeyText("Label", &button->transform(), TextPresets::UPGRADE, {-0.95f, 0, -0.02f}, 0.55f);
  popup->costMesh = Ref(Label("Cost", &button->transform(), "", {1.15f, 0, -0.02f}, 0.6f));
  popup->btnUpgrade = Ref(buttonBox);
  popup->btnUpgradeGo = Ref(&button->gameObject());
  // This text shares its place with the upgrade button. It starts empty, so nothing is drawn over
  // the button until it is given words, and by then the button should be hidden.
  popup->textMesh = Ref(Label("MaxLevel", t, "", {0, -2.25f, -0.05f}, 0.7f, Anchor::MiddleCenter,
                              Color{0.95f, 0.76f, 0.23f, 1}));
  SpriteRenderer* sale = GSprite("Sale", t, "sale_badge", {3.4f, -2.25f, -0.1f});
  Label("Text", &sale->transform(), "-25%", {0, 0, -0.01f}, 0.45f);
  sale->gameObject().SetActive(false);
  popup->saleSprite = Ref(sale);
  return popup;
}

}  // namespace

Hero* MakePilotFigure(Transform* parent, int layer) {
  // The race pilot at the grid's size: a race cabin of 2 x 2.45 units stands here on 2 x 1.27, and
  // he sits where he sits in the race, a little left of and below the cabin's middle.
  constexpr float kScale = 1.27f / 2.45f;
  // The seat offset is given in the race's units and must shrink with the figure. The scale is
  // about 0.518, so -0.49 and -0.45 become about -0.25 and -0.23.
  Hero* hero = MakeFigure(parent, "Hero", {-0.49f * kScale, -0.45f * kScale, 0}, kScale);
  LayerDeep(&hero->gameObject(), layer);
  return hero;
}

// A camera draws the rover into a texture of `pixels`, and a quad of `worldSize` shows that
// texture. The two sizes need the same proportions or the picture is stretched. No layer is set on
// the quad here, so the caller must put it on the layer its own screen is drawn on.
ViewOfRover* MakeMiniature(Transform* parent, Vector3 pos, Vector2 worldSize, Vector2 pixels) {
  GameObject* go = CreateGameObject("Miniature", parent);
  go->transform().SetLocalPosition(pos);
  auto* view = go->AddComponent<ViewOfRover>();
  view->textureWidth = static_cast<int>(pixels.x);
  view->textureHeight = static_cast<int>(pixels.y);
  // The picture on the interface, the drawing behind it on the miniatures' own layer.
  GameObject* picture = CreateGameObject("Picture", &go->transform());
  picture->transform().SetLocalPosition({0, 0, 0});
  auto* quad = picture->AddComponent<TextureRenderer>();
  quad->SetSize(worldSize);
  view->picture = Ref(quad);
  GameObject* cell = CreateGameObject("CellSprite", &go->transform());
  auto* sprite = cell->AddComponent<SpriteRenderer>();
  sprite->SetCollection(SpriteCollection::Find("parts"));
  cell->SetLayer(ViewOfRover::MiniatureLayer);
  cell->SetActive(false);
  view->pref = Ref(sprite);
  // The template makes its own sprite instead of copying the one above, so its objects come out
  // switched on and without a parent. It captures nothing and stays valid after this function
  // returns.
  view->prefTemplate = Template{"CellSprite", [] {
                                  GameObject* c = CreateGameObject("CellSprite");
                                  c->AddComponent<SpriteRenderer>()->SetCollection(SpriteCollection::Find("parts"));
                                  c->SetLayer(ViewOfRover::MiniatureLayer);
                                  return c;
                                }};
  Hero* hero = MakePilotFigure(&go->transform(), ViewOfRover::MiniatureLayer);
  // The figure is made for the grid's 1.27 cell, so it is scaled by the ratio of the view's offset
  // to that: 1.27 would keep its size and 0.635 would halve it. The offset is read once, here;
  // changing it later does not resize the pilot.
  const float s = view->offset.x / 1.27f;
  hero->transform().SetLocalScale(Vector3{s, s, 1});
  hero->gameObject().SetActive(false);
  view->hero = Ref(hero);
  GameObject* camGo = CreateGameObject("MiniatureCamera", &go->transform());
  auto* cam = camGo->AddComponent<Camera>();
  cam->SetEnabled(false);  // drawn on demand, never as a screen camera
  view->miniatureCamera = Ref(cam);
  return view;
}

// Without a screen root the area becomes a top-level object. Without a controller the side buttons
// are not made at all, and the modes and the builder are simply not told of the view when they are
// null.
BuildAreaUIView* BuildBuildScreen(GameObject* screenRoot, GameController* controller, GameModeManager* modes,
                                  RoverDataModel* model, CarElement::RoverBuilder* builder) {
  GameObject* root = CreateGameObject("BuildArea", screenRoot ? &screenRoot->transform() : nullptr);
  Transform* rt = &root->transform();
  auto* view = root->AddComponent<BuildAreaUIView>();
  view->SetPriority(-10);  // hears a new touch before the strip buttons clear their clicks
  view->roverDataModel = Ref(model);
  view->btnPartSlotPref = Template{"BtnPartSlot", [] { return MakeCellButton(); }};
  view->btnPartPref = Template{"BtnPart", [] { return MakePartButton(); }};

  // The grid, with its centre-of-mass arrows under the bottom row and left of the first column.
  GameObject* grid = CreateGameObject("ConstructionZone", rt);
  grid->transform().SetLocalPosition({0, -1.2f, 0});
  view->constructionZoneTr = Ref(&grid->transform());
  // firstX is -5 * 1.27 + 0.5 = -5.85, the x of the first column. The board's centre, 4.5 pitches
  // right and 2 up from there, is the middle of ten columns and five rows.
  const float pitch = 1.27f, firstX = -5 * pitch + 0.5f;
  // An opaque board behind the cells: the sky's decoration (the sun, an airship) passes behind
  // the grid, never through its see-through cells.
  GSprite("GridBack", &grid->transform(), "grid_back", {firstX + 4.5f * pitch, 2 * pitch, 0.3f});
  view->centerOfMassX = Ref(MakeAxis("CenterOfMassX", &grid->transform(), {firstX, -1.0f, -0.1f}, -90, 90));
  // What the two red arrows are, said beside the lower one (it moves along with it).
  if (Transform* arrow = view->centerOfMassX->arrow.get()) {
    TextMesh* caption = MakeKeyText("CenterOfMassText", arrow, "BUILD_CENTER_OF_MASS", {0.45f, -0.05f, -0.01f}, 0.42f);
    caption->SetAnchor(Anchor::MiddleLeft);
    caption->SetColor(Color{1, 0.42f, 0.3f, 1});
    caption->Commit();
  }
  view->centerOfMassY = Ref(MakeAxis("CenterOfMassY", &grid->transform(), {firstX - 1.0f, 0, -0.1f}, 0, -90));
  // The drag images and the pilot hang under the grid, so their local positions are in the grid's
  // own coordinates, the same ones the arrows and the board use.
  view->dndObject = Ref(MakeDragImage("DndObject", &grid->transform()));
  view->dndFlightObject = Ref(MakeDragImage("DndFlightObject", &grid->transform()));
  Hero* hero = MakePilotFigure(&grid->transform(), kUiLayer);
  hero->gameObject().SetActive(false);
  view->heroIcon = Ref(hero);

  // The strip: a scroll area at the bottom of the screen, its content, the content offset and
  // the strip of buttons itself.
  GameObject* scrollGo = CreateGameObject("PartsZoneScroll", rt);
  scrollGo->transform().SetLocalPosition({0, -5.3f, -0.5f});
  auto* scroll = scrollGo->AddComponent<ScrollableArea>();
  GameObject* scrollBox = CreateGameObject("ScrollAreaCollider", &scrollGo->transform());
  // Set 0.2 behind the strip, so the strip's buttons lie before this box and it is left with the
  // touches between and beside them.
  scrollBox->transform().SetLocalPosition({0, 0, 0.2f});
  auto* box = scrollBox->AddComponent<UICollider>();
  box->SetSize({56, 1.8f, 0.05f});
  scroll->backgroundUIItem = Ref(box);
  GameObject* content = CreateGameObject("Content", &scrollGo->transform());
  scroll->contentContainer = Ref(&content->transform());
  // The scroll area is given Content to move. This level below it carries a shift of its own, so
  // the view can offset the buttons without disturbing the scroll position.
  GameObject* offset = CreateGameObject("ScrollingContentOffset", &content->transform());
  GameObject* strip = CreateGameObject("PartsZone", &offset->transform());
  view->scrollablePartZoneController = Ref(scroll);
  view->partZoneControllerAnchor = Ref(&scrollGo->transform());
  view->trScrollingContentOffset = Ref(&offset->transform());
  view->scrollAreaCollider = Ref(box);
  view->partsZoneTr = Ref(&strip->transform());
  // Both tutorial marks hang under the scroll object and not under Content, so they stay in place
  // while the strip is scrolled.
  view->tutorialSpriteUpdPosition = Ref(&CreateGameObject("TutorialUpdPosition", &scrollGo->transform())->transform());
  view->tutorialSpriteDnDPosition = Ref(&CreateGameObject("TutorialDnDPosition", &scrollGo->transform())->transform());

  SpriteRenderer* hint = GSprite("ArrowRed", rt, "hint_arrow", {0, 0, -3});
  hint->transform().SetLocalRotation(180);
  view->arrowRed = Ref(hint);
  view->upgradeMenuSplash = Ref(MakeUpgradePopUp(rt));

  // The buttons beside the grid: the garage and clearing the grid on the left, the race on the
  // right, clear of the strip.
  if (controller) {
    auto* garage = MakeKeyButton<UI::SimpleBtn>("BtnGarage", rt, "btn_yellow", {-9.7f, 1.4f, -1}, "BTN_GARAGE");
    garage->transform().SetLocalScale(0.72f);
    auto* clear = MakeKeyButton<UI::SimpleBtn>("BtnClear", rt, "btn_red", {-9.7f, -0.6f, -1}, "BTN_CLEAR");
    clear->transform().SetLocalScale(0.72f);
    auto* shop = MakeKeyButton<UI::SimpleBtn>("BtnShop", rt, "btn_green", {-9.7f, 3.4f, -1}, "BTN_SHOP");
    shop->transform().SetLocalScale(0.72f);
    // As a child of the shop button the mark takes the button's 0.72 scale, and its position is in
    // the button's own units.
    TextMesh* mark = MakeText("ShopAvalibleFlag", &shop->transform(), "!", {1.9f, 0.6f, -0.1f}, 1.1f);
    mark->SetColor(Color{1, 0.85f, 0.2f, 1});
    mark->gameObject().SetActive(false);
    controller->btnShop = Ref<UI::BaseButton>(Ref(shop));
    controller->ShopAvalibleFlag = Ref(mark);
    controller->BtnGarage = Ref<UI::BaseButton>(Ref(garage));
    controller->BtnClear = Ref<UI::BaseButton>(Ref(clear));
    // The race button is not made here. If the controller has one already, it is only moved and
    // scaled; it must therefore be set before this function runs to get its place beside the grid.
    if (UI::BaseButton* play = controller->BtnPlay.get()) {
      play->transform().SetLocalPosition({9.6f, -1.6f, -1});
      play->transform().SetLocalScale(0.8f);
    }
    controller->buildAreaUIView = Ref(view);
  }
  if (modes) modes->BuildAreaUIView = Ref(view);
  if (builder) builder->buildAreaUIView = Ref(view);
  // Runs after the last child is made, since anything added later would miss the interface layer.
  // Cells and strip buttons come later from their templates, which is why those set the layer
  // themselves.
  LayerDeep(root, kUiLayer);
  return view;
}

SplashGarage* BuildGarageDialog(SplashController* registry) {
  const Vector2 panel{1120, 560};
  GameObject* root = MakeDialogRoot("SplashGarage", false);
  auto* dialog = root->AddComponent<SplashGarage>();
  dialog->positionOnScene = {0, 0, kDialogZ};
  Transform* rt = &root->transform();
  SpriteRenderer* fade = MakeSprite("Fade", rt, "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* fadeBox = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Ref(fade);
  dialog->menuCollider = Ref(fadeBox);
  GameObject* content = CreateGameObject("Content", rt);
  Transform* ct = &content->transform();
  MakeSprite("Panel", ct, "dialog_panel", {0, 0, 0.5f}, Color{}, panel);
  // Panel sizes are in pixels at 50 to a unit, so dividing by 100 gives half the size in units:
  // 560 becomes 5.6 and the header stands at 4.65. The close button uses the same rule to reach
  // the corner, at 10.7 and 5.1.
  const float top = panel.y / 100.f - 0.95f;
  MakeSprite("HeaderBack", ct, "dialog_header", {0, top, 0.4f}, Color{}, {panel.x - 60, 64});
  MakeKeyText("HeaderText", ct, "GARAGE_TITLE", {0, top, 0.2f}, 1.0f);
  dialog->closeButton = Ref(MakeButton<UI::SimpleBtn>("BtnX", ct, "btn_close",
                                                      {panel.x / 100.f - 0.5f, panel.y / 100.f - 0.5f, 0.1f}, "X"));
  auto* garage = root->AddComponent<GarageController>();
  std::vector<ViewOfRover*> miniatures;
  for (int n = 1; n <= 3; ++n) {
    SpriteRenderer* slotPanel = GSprite("GarageSlot" + std::to_string(n), ct, "slot_panel",
                                        {static_cast<float>(n - 2) * 7.3f, -0.55f, 0.3f});
    Transform* st = &slotPanel->transform();
    auto* slot = slotPanel->gameObject().AddComponent<GarageSlot>();
    slot->SlotNumber = n;
    Label("Title", st, "", {0, 2.75f, -0.05f}, 0.7f)->SetText(TextPresets::Get("GARAGE_SLOT") + " " + std::to_string(n));
    GSprite("Frame", st, "miniature_frame", {0, 0.9f, -0.02f});
    miniatures.push_back(MakeMiniature(st, {0, 0.9f, -0.05f}, {5.6f, 2.8f}));
    slot->view = Ref(miniatures.back());
    // The miniature's own object serves as the anchor too, so moving the miniature moves the
    // slot's build zone anchor with it.
    slot->buildZoneAnchor = Ref(&miniatures.back()->transform());
    slot->slotCostTextmesh = Ref(Label("Price", st, "", {0, -1.15f, -0.05f}, 0.7f, Anchor::MiddleCenter,
                                       Color{1, 0.91f, 0.35f, 1}));
    slot->BuyButton = Ref(MakeKeyButton<UI::SimpleBtn>("BtnBuy", st, "btn_green", {0, -2.45f, -0.05f}, TextPresets::BUY));
    slot->BuyButton->transform().SetLocalScale(0.62f);
    slot->SaveButton = Ref(MakeKeyButton<UI::SimpleBtn>("BtnSave", st, "btn_green", {-1.65f, -2.45f, -0.05f}, "BTN_SAVE"));
    slot->SaveButton->transform().SetLocalScale(0.58f);
    slot->LoadButton = Ref(MakeKeyButton<UI::SimpleBtn>("BtnLoad", st, "btn_yellow", {1.65f, -2.45f, -0.05f}, "BTN_LOAD"));
    slot->LoadButton->transform().SetLocalScale(0.58f);
    if (n == 1) garage->slot1 = Ref(slot);
    else if (n == 2) garage->slot2 = Ref(slot);
    else garage->slot3 = Ref(slot);
  }
  // The animation gets Content apart from the root; the fade hangs directly under the root and so
  // is not part of what Content carries.
  AddOpenCloseAnimation(root, content);
  LayerDeep(root, kUiLayer);
  // The miniatures' drawings stay on their own layer.
  for (ViewOfRover* v : miniatures) {
    // The order matters: the line above the loop has put the whole dialog on the interface layer,
    // this puts each miniature's tree back on its own, and the next line returns only the finished
    // picture to the interface.
    LayerDeep(&v->gameObject(), ViewOfRover::MiniatureLayer);
    if (TextureRenderer* p = v->picture.get()) p->gameObject().SetLayer(kUiLayer);
  }
  // Without a registry the dialog is still built and returned, but it gets no name and has to be
  // reached through the returned pointer.
  if (registry) {
    registry->splashGarage = Ref<SplashBase>(Ref(dialog));
    dialog->splashName = SplashNames::SplashGarage;
  }
  return dialog;
}

}  // namespace DH::Content
