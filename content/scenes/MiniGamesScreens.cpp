/*
 * Builds the object trees of the roulette page, the lottery page with its collection, and the
 * lottery's prize dialog, then hands the pieces to the components that run them.
 * BuildMiniGamesPages and BuildMiniGamesDialog are the two ways in, and the helpers above them
 * each make one part and return what the caller has to wire up. No game rule is decided here:
 * texts mostly start empty and many objects start hidden, for the components to fill and show.
 * Prize pictures go the other way, through showIcon hooks that call back into this code to pick
 * the sheet, the sprite and the size. Positions are in world units and sprite sizes in pixels, 50
 * to a unit.
 */
#include "content/scenes/MiniGamesScreens.h"

#include <cmath>
#include <string>

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/parts/PartContent.h"
#include "content/parts/PilotContent.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "minigames/MinigamesSwitcher.h"
#include "minigames/lottery/LotteryBox.h"
#include "minigames/lottery/LotteryMenu.h"
#include "minigames/lottery/SplashLotteryPrize.h"
#include "minigames/roulette/MiniGames.h"
#include "minigames/roulette/RouletteResult.h"
#include "minigames/roulette/Sectors.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CameraConfig.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;
using MiniGame::MiniGames;
using MiniGame::RouletteResult;

namespace {

std::shared_ptr<SpriteCollection> MiniGameSprites() {
  return SpriteTable("minigames", "Art/minigame_sprites", "Content.MiniGameSprites");
}

// Declared ahead because the result panel's icon hook uses it before its definition.
void FitIcon(SpriteRenderer& icon, float maxUnits);

// Mind the two scales: `pos` is in world units but `pixels` is in pixels, so a size worked out in
// units is multiplied by 50 first, as the wedges do.
SpriteRenderer* GameSprite(const std::string& name, Transform* parent, int id, Vector3 pos, Vector2 pixels = {0, 0}) {
  return MakeSheetSprite(name, parent, MiniGameSprites(), id, pos, Color{}, pixels);
}

// The wheel's sectors in order from the top, clockwise: the kind of each; its amount is the
// sector table's.
constexpr const char* kSectorKinds[MiniGame::Sectors::NUMBER_OF_SECTORS] = {
    "Jackpot", "Crystal", "Coins", "NewPart", "Coins", "Crystal", "Attempts", "Coins",
    "Coins",   "Crystal", "Clothes", "Crystal", "Coins", "UpgradePart", "Coins", "Coins"};

// Jackpot and the item kinds have a fixed background, and the rest alternate by the parity of the
// index. With the present order no two neighbours look the same: sectors 7 and 8 are both Coins
// but get 132 and 131, and the item kinds at 3, 6, 10 and 13 never touch. Reordering the kinds can
// break this for the item sectors.
int WedgeSprite(const std::string& kind, int index) {
  if (kind == "Jackpot") return 133;
  if (kind == "NewPart" || kind == "UpgradePart" || kind == "Clothes" || kind == "Attempts") return 142;
  return index % 2 == 0 ? 131 : 132;
}

// An item is shown by the picture it puts on the figure's most telling slot.
int EquipmentPicture(int equipmentId) {
  // The order of the slot list decides: an item that fills both the torso and the bottom slot is
  // shown by its torso picture. An unknown id, an empty entry or an item with none of these slots
  // gives -1, which the callers pass on as the sprite id.
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(equipmentId);
  if (it == all.end() || !it->second) return -1;
  const auto& slots = it->second->Parts;
  for (EquipmentElementType slot : {EquipmentElementType::hero_head, EquipmentElementType::hero_cockpit,
                                    EquipmentElementType::hero_torso, EquipmentElementType::hero_top,
                                    EquipmentElementType::hero_bottom})
    if (auto found = slots.find(slot); found != slots.end()) return found->second;
  return -1;
}

// The wheel: 16 wedges about the hub, sector i at i x 22.5 degrees clockwise from the top, so
// turning the wheel to i x 22.5 degrees brings it under the pointer.
Transform* BuildWheel(Transform* parent, Vector3 centre, float radius) {
  GameObject* wheelRoot = CreateGameObject("RouletteWheel", parent);
  wheelRoot->transform().SetLocalPosition(centre);
  SpriteRenderer* rim = GameSprite("Rim", &wheelRoot->transform(), 130, {0, 0, 0.3f});
  // The rim follows the radius with a fixed 24 pixels added to the wheel's diameter: for 4.6
  // units, (460 + 24) / 400 = 1.21.
  rim->transform().SetLocalScale((radius * 2 * 50 + 24) / 400.f);
  GameObject* spinning = CreateGameObject("SpinningPart", &wheelRoot->transform());
  const float wedgeHeight = radius * 0.96f;
  // A sector spans 22.5 degrees, so half of it is pi / 16, and the tangent gives half the width at
  // the outer edge. For a radius of 4.6 the height is 4.416 and the width about 1.79; the 1.02
  // makes neighbours overlap a little instead of just meeting.
  const float wedgeWidth = 2 * wedgeHeight * std::tan(3.14159265f / 16) * 1.02f;
  for (int i = 0; i < MiniGame::Sectors::NUMBER_OF_SECTORS; ++i) {
    const std::string kind = kSectorKinds[i];
    GameObject* sector = CreateGameObject("Sector_" + std::to_string(i + 1) + "_" + kind, &spinning->transform());
    // All children of a sector are laid out along its own +y, as if it stood at the top, and this
    // one rotation carries them into place. Negative angles turn clockwise: sector 4 gets -90
    // degrees and points right.
    sector->transform().SetLocalRotation(-22.5f * i);
    // The amount's text is the sector's first child, read along the radius.
    TextMesh* amount = MakeText("Amount", &sector->transform(), "", {0, radius * 0.62f, -0.05f}, 0.42f);
    amount->transform().SetLocalRotation(90);
    AddShadow(amount);
    // Centred at half its height, the wedge reaches from the hub to wedgeHeight, and the half turn
    // about its own centre keeps that span. It is created after the amount, which has to stay the
    // first child.
    SpriteRenderer* wedge = GameSprite("Wedge", &sector->transform(), WedgeSprite(kind, i),
                                       {0, wedgeHeight / 2, 0.1f}, {wedgeWidth * 50, wedgeHeight * 50});
    wedge->transform().SetLocalRotation(180);
    // The item sectors show a mark of their kind: a new part, an upgrade, an item, attempts.
    if (kind == "Attempts") {
      TextMesh* mark = MakeText("Mark", &sector->transform(), "x10", {0, radius * 0.66f, -0.05f}, 0.5f);
      mark->transform().SetLocalRotation(90);
    } else if (kind == "NewPart" || kind == "UpgradePart" || kind == "Clothes") {
      const int sprite = kind == "NewPart" ? 153 : kind == "UpgradePart" ? 140 : 150;
      GameSprite("Mark", &sector->transform(), sprite, {0, radius * 0.66f, -0.05f});
    }
  }
  GameSprite("Hub", &wheelRoot->transform(), 135, {0, 0, -0.1f});
  SpriteRenderer* pointer = GameSprite("Pointer", &wheelRoot->transform(), 134, {0, radius + 0.25f, -0.2f});
  pointer->transform().SetLocalRotation(180);
  // Only the inner part is returned for turning. The rim, hub and pointer hang on the wheel's
  // root, so they stay still while the sectors pass under the pointer.
  return &spinning->transform();
}

// A ring of `count` lamps of radius `r` around `centre`, the first at the top, clockwise.
Transform* BuildLampRing(const std::string& name, Transform* parent, Vector3 centre, float r, int count) {
  GameObject* ring = CreateGameObject(name, parent);
  ring->transform().SetLocalPosition(centre);
  for (int i = 0; i < count; ++i) {
    // Starts at a quarter turn (the top) and decreases, which runs clockwise: with 16 lamps, lamp
    // 4 has angle 0 and sits at the right. A count of zero makes an empty ring, as the division is
    // only reached inside the loop.
    const float a = 3.14159265f / 2 - 2 * 3.14159265f * i / count;
    GameSprite("Lamp" + std::to_string(i), &ring->transform(), 105, {r * std::cos(a), r * std::sin(a), 0});
  }
  return &ring->transform();
}

RouletteResult* BuildResultPanel(Transform* parent, Vector3 centre) {
  GameObject* root = CreateGameObject("RouletteResult", parent);
  root->transform().SetLocalPosition(centre);
  Transform* t = &root->transform();
  GameSprite("Panel", t, 138, {0, 0, 0.2f});
  auto* background = root->AddComponent<UICollider>();
  background->SetSize({11.2f, 8.4f, 0.1f});
  auto* r = root->AddComponent<RouletteResult>();
  r->backgroundCollider = Ref(background);
  // The icon and the title live in this container, so switching it off hides both at once. The
  // other texts hang on the panel's root and are switched one by one.
  GameObject* part = CreateGameObject("PlanePartContainer", t);
  r->planePartContainer = Ref(part);
  r->partIcon = Ref(MakeSheetSprite("PartIcon", &part->transform(), PartContent::Sprites(), -1, {0, 1.0f, 0}));
  r->titleText = Ref(AddShadow(MakeText("Title", &part->transform(), "", {0, 3.0f, -0.05f}, 0.9f)));
  r->titleTextWidth = 9.5f;
  r->infoText = Ref(AddShadow(MakeText("Info", t, "", {0, -1.0f, -0.05f}, 0.6f)));
  r->upgradeText = Ref(AddShadow(MakeKeyText("Upgrade", t, "UPGRADE", {0, -1.8f, -0.05f}, 0.55f)));
  // The money text and the jackpot share one spot, so only one of them can be readable at a time.
  r->moneyText = Ref(AddShadow(MakeText("Money", t, "", {0, 0.3f, -0.05f}, 1.4f)));
  TextMesh* jackpot = MakeText("Jackpot", t, "", {0, 0.3f, -0.06f}, 1.6f);
  jackpot->SetInlineStyling(true);
  r->jackpotText = Ref(jackpot);
  // The jackpot's caption goes with its amount; the contour is the amount drawn behind it.
  MakeKeyText("JackpotTitle", &jackpot->transform(), "JACKPOT", {0, 2.3f, 0}, 0.6f);
  // A separate text and no child of the jackpot's, so it needs the same amount set and has to be
  // shown and hidden on its own. It sits 0.06 to the right and 0.06 down, and its z of -0.04
  // against -0.06 keeps it behind.
  TextMesh* contour = MakeText("JackpotContour", t, "", {0.06f, 0.24f, -0.04f}, 1.6f);
  contour->SetColor(Color::FromRGBA(0x5A3A00FF));
  r->jackpotContourText = Ref(AddShadow(contour));
  // The button and the collect hint below it have the same place, so they are alternatives.
  r->okBtn = Ref(MakeKeyButton<UI::SimpleBtn>("BtnRouletteOk", t, "btn_green", {0, -3.0f, -0.1f}, "OK"));
  r->collectHint = Ref(MakeKeyText("CollectHint", t, "TAP_TO_COLLECT", {0, -3.0f, -0.05f}, 0.55f));
  // What `id` means depends on the kind: a part type looked up in PartContent, an equipment id
  // turned into a slot picture, or, for attempts, directly a sprite of the mini-games' sheet. A
  // part that isn't found gets sprite -1.
  r->showIcon = [](SpriteRenderer& icon, RouletteResult::IconKind kind, int id) {
    switch (kind) {
      case RouletteResult::IconKind::Part: {
        const PartKindData* k = PartContent::Find(static_cast<CoreDataShop::PartType>(id));
        icon.SetSprite(PartContent::Sprites(), k ? k->spriteId : -1);
        break;
      }
      case RouletteResult::IconKind::Equipment: icon.SetSprite(HeroSprites(), EquipmentPicture(id)); break;
      case RouletteResult::IconKind::Attempts: icon.SetSprite(MiniGameSprites(), id); break;
    }
    // The same icon serves one result after another, and FitIcon only ever shrinks. Without this
    // reset, a small picture shown after a wide one would keep the wide one's reduced scale.
    icon.transform().SetLocalScale(1.f);
    FitIcon(icon, 3.4f);
  };
  return r;
}


// A prize's picture kept inside a box of `maxUnits` (pictures of items are drawn for the figure,
// some much wider than a cell); the scale a caller set stays the upper bound.
void FitIcon(SpriteRenderer& icon, float maxUnits) {
  // Both sides shrink by the same factor, so the proportions hold: a picture of 6.8 x 3 in a box
  // of 3.4 gets a factor of 0.5 and shows as 3.4 x 1.5. A smaller picture is never enlarged, and
  // one without size is left alone, which also avoids dividing by zero. Call it after the sprite
  // is set, since it measures the current one.
  const Vector2 size = icon.GetBounds().size;
  const float longest = std::max(size.x, size.y);
  if (longest <= maxUnits || longest <= 0) return;
  const Vector3 s = icon.transform().localScale();
  const float f = maxUnits / longest;
  icon.transform().SetLocalScale({s.x * f, s.y * f, s.z});
}

// The picture of a lottery prize: a part's, or the picture an item puts on the figure.
void ShowPrizeIcon(SpriteRenderer& icon, int id, bool equipment, float maxUnits) {
  // The flag decides which table `id` belongs to, since equipment ids and part types are looked up
  // in different places and drawn from different sheets.
  if (equipment) {
    icon.SetSprite(HeroSprites(), EquipmentPicture(id));
  } else {
    const PartKindData* k = PartContent::Find(static_cast<CoreDataShop::PartType>(id));
    icon.SetSprite(PartContent::Sprites(), k ? k->spriteId : -1);
  }
  FitIcon(icon, maxUnits);
}

// The swipe area of a mini-game page: a touch box over the whole page behind all it holds, so a
// drag that starts on the page's free space (the wheel's face, the margins; not a button, the
// lever or a cell) moves it up or down. Its range is a fixed 4 units (200 pixels at 1280 x 720):
// past the middle, 100 pixels of drag or a flick, the page turns.
constexpr float kSwipeRange = 4.0f;

ScrollableArea* BuildSwipeArea(const std::string& name, Transform* page) {
  GameObject* go = CreateGameObject(name, page);
  go->transform().SetLocalPosition({0, 0, 7});
  auto* box = go->AddComponent<UICollider>();
  GameObject* content = CreateGameObject("Content", &go->transform());
  auto* area = go->AddComponent<ScrollableArea>();
  area->scrollAxes = ScrollAxes::YAxis;
  area->backgroundUIItem = Ref(box);
  area->contentContainer = Ref(&content->transform());
  area->SetVisibleAreaLength(1);
  // The scroll range is the content's length less the visible length: (1 + 4) - 1 = 4 units. The
  // visible length of 1 is only a base that cancels out, so change the range through kSwipeRange.
  area->SetContentLength(1 + kSwipeRange);
  auto* fit = go->AddComponent<FitToScreen>();
  Ref<UICollider> b(box);
  fit->fit = [b] {
    if (UICollider* c = b.get())
      c->SetSize({CameraConfig::ScreenWidthPerUnits(), CameraConfig::ScreenHeightPerUnits(), 0.1f});
  };
  // The same size as the fit gives, set at once so that the touch box doesn't depend on the fit
  // having run.
  box->SetSize({CameraConfig::ScreenWidthPerUnits(), CameraConfig::ScreenHeightPerUnits(), 0.1f});
  return area;
}

LotteryCell* BuildCell(Transform* parent, int id, Vector3 at) {
  GameObject* go = CreateGameObject("LotteryCell_" + std::to_string(id), parent);
  go->transform().SetLocalPosition(at);
  Transform* t = &go->transform();
  auto* cell = go->AddComponent<LotteryCell>();
  cell->cellId = id;
  auto* button = MakeButton<UI::SimpleBtn>("LotteryCellBtn_" + std::to_string(id), t, "btn_round_off", {0, 0, 0.3f}, "");
  // The button's own sprite gives way to the cell's background, which flips.
  if (SpriteRenderer* s = button->btnFirstSprite()) s->SetAlpha(0);
  // The touch box matches the 145 pixel background (145 / 50 = 2.9 units). Cells stand 3.2 apart,
  // so 0.3 units stay free between neighbours and a tap can't hit two cells.
  if (UICollider* c = button->btnUIItem()) c->SetSize({2.9f, 2.9f, 0.1f});
  cell->item = Ref(button);
  cell->backgroundSprite = Ref(GameSprite("Background", t, 42, {0, 0, 0.2f}, {145, 145}));
  // The picture, the coin, the amount and the hint start hidden and overlap around the cell's
  // centre; the cell has a reference to each so it can show just those it needs.
  SpriteRenderer* icon = MakeSheetSprite("PrizeIcon", t, PartContent::Sprites(), -1, {0, 0, -0.02f});
  icon->gameObject().SetActive(false);
  cell->prizesSprite = Ref(icon);
  SpriteRenderer* coin = GameSprite("CoinIcon", t, 651, {0, 0.45f, -0.02f}, {44, 44});
  coin->gameObject().SetActive(false);
  cell->prizesCoinSprite = Ref(coin);
  ::ShadowTextMesh* amount = AddShadow(MakeText("CoinAmount", t, "", {0, -0.45f, -0.03f}, 0.5f));
  amount->gameObject().SetActive(false);
  cell->prizesCoinTextmesh = Ref(amount);
  TextMesh* hint = MakeKeyText("TapHint", t, "LOTTERY_TAP", {0, 0, -0.04f}, 0.6f);
  hint->gameObject().SetActive(false);
  cell->tapTextMesh = Ref(hint);
  for (int k = 0; k < 2; ++k) {
    SpriteRenderer* star = GameSprite("Star" + std::to_string(k + 1), t, 150, {0, 0, -0.05f});
    star->gameObject().SetActive(false);
    (k == 0 ? cell->starSprite1 : cell->starSprite2) = Ref(star);
  }
  // Any category other than equip is treated as a part here, so its PrizeId is read as a part
  // type. The limit of 2.3 units leaves a margin inside the 2.9 unit background.
  cell->showIcon = [](SpriteRenderer& i, const MiniGame::LotteryPrize& p) {
    ShowPrizeIcon(i, p.PrizeId, p.prizeCategory == MiniGame::PrizeCategory::equip, 2.3f);
  };
  return cell;
}

void BuildLottery(DH2::Page* page, DH2::Page* collectionPage) {
  Transform* pt = &page->transform();
  GameObject* root = CreateGameObject("Lottery", pt);
  Transform* t = &root->transform();
  GameObject* board = CreateGameObject("LotteryBoard", t);
  board->transform().SetLocalPosition({-3.6f, -0.6f, 0});
  GameObject* boxObject = CreateGameObject("LotteryBox", t);
  boxObject->transform().SetLocalPosition({7.0f, -0.6f, 0});
  Transform* bt = &boxObject->transform();
  // The box ends above the page's lower right corner, where the community button stands.
  GameSprite("BoxBack", bt, 138, {0, 1.18f, 0.3f}, {420, 454});
  GameSprite("Ticket", bt, 152, {0, 3.3f, 0.1f});
  // The hint and the buying group are two separate objects over the same part of the box, so
  // either can be switched as a whole.
  GameObject* hint = CreateGameObject("TapAndMatch", bt);
  ::ShadowTextMesh* hintText = AddShadow(MakeKeyText("TapAndMatchText", &hint->transform(), "LOTTERY_TAP_AND_MATCH",
                                                     {0, 0.8f, 0}, 0.55f, 360));
  GameObject* buyGroup = CreateGameObject("BuyTicket", bt);
  MakeKeyText("BuyTitle", &buyGroup->transform(), "LOTTERY_BUY_TICKET", {0, 1.8f, 0}, 0.6f, 360);
  auto* buy = MakeButton<UI::SimpleBtn>("BtnBuyTicket", &buyGroup->transform(), "btn_yellow", {0, 0.4f, 0}, "");
  ::ShadowTextMesh* cost = AddShadow(MakeText("Cost", &buy->transform(), "", {0, 0, -0.1f}, 0.7f));
  auto* info = MakeKeyButton<UI::SimpleBtn>("BtnLotteryCollection", bt, "btn_green", {0, -2.2f, 0},
                                            "Page_MiniGamesLotteryCollection");
  auto* box = boxObject->AddComponent<LotteryBox>();
  box->tapAndMatch = Ref(hint);
  box->TapAndMatchTextMesh = Ref(hintText);
  box->buyBtnContainer = Ref(buyGroup);
  box->buyBtn = Ref(buy);
  box->CostTextMesh = Ref(cost);
  box->infoBtn = Ref(info);

  // The swipe back to the roulette, above this page: the area rests at its end (the page turns
  // when it is dragged down past its middle).
  ScrollableArea* swipe = BuildSwipeArea("LotterySwipeArea", pt);
  swipe->SetValue(1);
  auto* menu = board->AddComponent<LotteryMenu>();
  menu->page = Ref(page);
  menu->area = Ref(swipe);
  menu->lotteryBox = Ref(box);
  // The box and the menu refer to each other. The menu needs the finished box, so the link back
  // can only be set once the menu exists.
  box->lotteryMenu = Ref(menu);
  for (int i = 0; i < LotteryMenu::LotteryCellsCount; ++i) {
    // Cells fill rows of four from the top left, and a cell's index in the list equals its cellId.
    // Cell 5 is column 1, row 1, at (-1.6, 0); the columns run from -4.8 to 4.8, centred on the
    // board.
    const int col = i % 4, row = i / 4;
    menu->LotteryCellBtnList.emplace_back(
        BuildCell(&board->transform(), i, {-4.8f + 3.2f * col, 3.2f - 3.2f * row, 0}));
  }

  // The collection: the collectible parts and items in two groups.
  if (!collectionPage) return;
  // The lottery itself is complete by now, so a missing collection page costs only what follows.
  GameObject* croot = CreateGameObject("LotteryCollection", &collectionPage->transform());
  auto* collection = croot->AddComponent<LotteryCollection>();
  collection->page = Ref(collectionPage);
  collection->descriptionText = Ref(AddShadow(MakeText("Description", &croot->transform(), "", {0, -5.2f, 0}, 0.6f, 1000)));
  GameObject* slots = CreateGameObject("Slots", &croot->transform());
  collection->container = Ref(&slots->transform());
  GameObject* parts = CreateGameObject("Parts", &slots->transform());
  GameObject* items = CreateGameObject("Items", &slots->transform());
  const auto& ids = MiniGame::LotteryPoolData::LotteryCollectionRealPrizesIds();
  // One counter runs through both groups. Parts and Items share the same origin, so counting each
  // from zero would lay their slots over one another. The tenth id (n = 9) is column 2, row 1, at
  // (-3, 0.1), whichever group it joins.
  int n = 0;
  for (int id : ids) {
    // The equipment table alone decides the kind: an id it holds is an item, and every other id is
    // taken for a part type.
    const bool equipment = CoreDataShop::AllEquipComplect().count(id) > 0;
    GameObject* group = equipment ? items : parts;
    const int col = n % 7, row = n / 7;
    ++n;
    GameObject* slotObject = CreateGameObject("Slot_" + std::to_string(id), &group->transform());
    slotObject->transform().SetLocalPosition({-9.0f + 3.0f * col, 3.0f - 2.9f * row, 0});
    GameSprite("SlotBack", &slotObject->transform(), 154, {0, 0, 0.2f});
    auto* slot = slotObject->AddComponent<XmasPartSlot>();
    slot->type = equipment ? XmasPartSlot::SlotType::Equipments : XmasPartSlot::SlotType::Part;
    slot->id = id;
    slot->count = 1;
    SpriteRenderer* icon = MakeSheetSprite("Icon", &slotObject->transform(), PartContent::Sprites(), -1, {0, 0, 0});
    // The icon is made with sprite -1 and gets its real picture here, kept to 2 units so that it
    // fits slots that stand 3 units apart across and 2.9 down.
    ShowPrizeIcon(*icon, id, equipment, 2.0f);
    slot->icon = Ref(icon);
    SpriteRenderer* done = GameSprite("Done", &slotObject->transform(), 153, {0.85f, 0.85f, -0.1f});
    done->gameObject().SetActive(false);
    slot->doneMark = Ref(done);
    slot->missingText = Ref(AddShadow(MakeText("Missing", &slotObject->transform(), "", {0, -0.9f, -0.1f}, 0.45f)));
  }
}

void BuildRoulette(DH2::Page* page) {
  Transform* pt = &page->transform();
  GameObject* root = CreateGameObject("Roulette", pt);
  Transform* t = &root->transform();
  Transform* spinning = BuildWheel(t, {-4.0f, -0.9f, 0}, 4.6f);
  // The spin count inside its ring of lamps.
  const Vector3 countAt{5.2f, 2.2f, 0};
  // The count, its caption and the lamp ring are all placed from countAt, so moving that one point
  // moves the whole group. The caption's 2.55 units down puts it outside the ring, whose radius is
  // 1.95.
  GameSprite("CountBack", t, 139, {countAt.x, countAt.y, 0.2f}, {150, 150});
  TextMesh* count = MakeText("SpinsCount", t, "0", {countAt.x, countAt.y + 0.15f, 0}, 1.2f);
  MakeKeyText("SpinsCaption", t, "Spins", {countAt.x, countAt.y - 2.55f, 0}, 0.55f);
  Transform* lamps = BuildLampRing("SpinLamps", t, countAt, 1.95f, 16);
  // The arrows that run towards the lever.
  GameObject* arrows = CreateGameObject("ArrowIndicators", t);
  // Made from the top down, from y = 3.4 to -1.1, so the order of the children is the order in
  // space.
  for (int i = 0; i < 6; ++i) {
    SpriteRenderer* a = GameSprite("Arrow" + std::to_string(i), &arrows->transform(), 105, {7.95f, 3.4f - 0.9f * i, 0});
    a->SetDimensions({22, 22});
  }
  // The lever: a bar and a knob; the knob's touch area pulls it.
  GameObject* leverRoot = CreateGameObject("Lever", t);
  leverRoot->transform().SetLocalPosition({9.6f, 0.4f, 0});
  // The handle's origin is the foot of the lever, with the bar, the knob and the touch box all
  // above it, so moving or scaling the handle takes them along.
  GameObject* handle = CreateGameObject("Handle", &leverRoot->transform());
  GameSprite("Bar", &handle->transform(), 136, {0, 1.9f, 0.1f});
  GameSprite("Knob", &handle->transform(), 137, {0, 3.8f, 0});
  auto* leverItem = handle->AddComponent<UICollider>();
  handle->SetName("RouletteLever");
  // Centre 3 and height 3.2 cover y from 1.4 to 4.6: the knob and the upper part of the bar, but
  // not the foot.
  leverItem->SetCenter({0, 3.0f, 0});
  leverItem->SetSize({2.0f, 3.2f, 0.1f});
  // The buy-or-watch button under the count, the countdown above it.
  GameObject* buyContainer = CreateGameObject("BuyButtonContainer", t);
  buyContainer->transform().SetLocalPosition({5.2f, -3.3f, 0});
  auto* buyTitle = AddShadow(MakeText("BuyTitle", &buyContainer->transform(), "", {0, 1.2f, 0}, 0.6f));
  auto* buy = MakeButton<UI::SimpleBtn>("BtnBuySpins", &buyContainer->transform(), "btn_yellow", {0, 0, 0}, "");
  GameObject* soldOut = CreateGameObject("SoldOut", &buyContainer->transform());
  MakeKeyText("SoldOutText", &soldOut->transform(), "SOLD_OUT", {0, 0, 0}, 0.7f);
  // Sold out lies on the same spot as the buy button. Hidden on its own as well as through its
  // container, it stays out of sight when the container is switched on, until it is asked for.
  soldOut->SetActive(false);
  buyContainer->SetActive(false);
  GameObject* timer = CreateGameObject("FreeSpinTimer", t);
  timer->transform().SetLocalPosition({5.2f, -1.15f, 0});
  SpriteRenderer* clock = GameSprite("Clock", &timer->transform(), 141, {-1.2f, 0, 0});
  auto* timerText = AddShadow(MakeText("FreeSpinTimerText", &timer->transform(), "", {0.3f, 0, 0}, 0.6f));
  timer->SetActive(false);
  auto* lottery = MakeKeyButton<UI::SimpleBtn>("BtnGoToLottery", t, "btn_green", {8.7f, -5.4f, 0}, "Page_MiniGamesLottery");
  // The panel has the wheel's centre but lies one unit nearer the camera, so it covers the wheel
  // when shown.
  RouletteResult* result = BuildResultPanel(t, {-4.0f, -0.9f, -1.0f});

  // The references are set only after AddComponent has returned, so MiniGames can't rely on them
  // while it is being added.
  auto* mini = root->AddComponent<MiniGames>();
  mini->spinningPart = Ref(spinning);
  mini->rouletteResult = Ref(result);
  mini->countOfSpinsText = Ref(AddShadow(count));
  mini->lampsAroundSpinsCount.container = Ref(lamps);
  // The first id in this list, and in the arrows' list, is 105, the sprite both were built with.
  // An id added here must exist on the mini-games' sheet.
  mini->lampsAroundSpinsCount.spriteIds = {105, 120, 121, 122};
  mini->arrowIndicators.container = Ref(&arrows->transform());
  mini->arrowIndicators.spriteIds = {105, 121, 122};
  mini->lever.lever = Ref(&handle->transform());
  mini->lever.leverUIItems = Ref(leverItem);
  // This curve and the spinning one go from 0 to 1 over a time of 0 to 1, so they give only the
  // shape of the movement; its length and distance have to come from elsewhere.
  mini->lever.pullUp = AnimationCurve::EaseInOut(0, 0, 1, 1);
  mini->spinningAnimationCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  mini->buyButtonCotainer = Ref(buyContainer);
  mini->buyButtonTitleText = Ref(buyTitle);
  mini->buyButton = Ref(buy);
  mini->soldOutButton = Ref(soldOut);
  mini->freeSpinTimerContainer = Ref(timer);
  mini->freeSpinTimerIcon = Ref(clock);
  mini->freeSpinTimerText = Ref(timerText);
  mini->goToLotteryBtn = Ref(lottery);
  mini->page = Ref(page);
  // The swipe to the lottery, below this page: dragged up past its middle the page turns.
  ScrollableArea* swipe = BuildSwipeArea("RouletteSwipeArea", pt);
  // The switcher gets the same lottery button as MiniGames, so both components hold it, and a
  // change to the button concerns both.
  auto* switcher = root->AddComponent<MinigamesSwitcher>();
  switcher->area = Ref(swipe);
  switcher->btn = Ref(lottery);
  switcher->roulettePage = Ref(page);
  // The back button isn't made here but looked up by name among the page's children. It must exist
  // before this runs and keep its name; otherwise backButton simply stays unset.
  if (Transform* back = pt->Find("BtnBack_MiniGamesRoulette"))
    if (auto* b = back->gameObject().GetComponent<UI::SimpleBtn>()) mini->backButton = Ref(b);
}

}  // namespace

// The pages themselves must already exist, and one that is missing is skipped. The collection is
// built as part of the lottery, so without a lottery page the collection page stays empty too.
void BuildMiniGamesPages(DH2::Pages* pages) {
  if (!pages) return;
  if (DH2::Page* roulette = pages->MiniGamesRoulette.get()) BuildRoulette(roulette);
  if (DH2::Page* lottery = pages->Lottery.get()) BuildLottery(lottery, pages->LotteryCollection.get());
}

void BuildMiniGamesDialog(SplashController* registry, Transform* camera) {
  // The prize dialog of the lottery, on the menu camera as the menu's dialogs are.
  const Vector2 panel{640, 520};
  GameObject* root = MakeDialogRoot("SplashLotteryPrize", true);
  // Without a camera the root stays unparented. The parent is set before the dialog is moved to
  // its place, since that place is chosen for the camera given.
  if (camera) root->transform().SetParent(camera, false);
  auto* d = root->AddComponent<SplashLotteryPrize>();
  d->splashName = SplashController::SplashNames::SplashLotteryPrize;
  d->positionOnScene = DialogPlace(camera);
  d->moveSplashToDefPosition();
  SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  // One collider over the fade serves as both the menu collider and the touch item, so its size
  // and state count for both.
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  d->fadeSlicedSprite = Ref(fade);
  d->menuCollider = Ref(collider);
  d->menuUIItem = Ref(collider);
  GameObject* content = CreateGameObject("Content", &root->transform());
  Transform* c = &content->transform();
  MakeSprite("Panel", c, "dialog_panel", {0, 0, 0.5f}, Color{}, panel);
  // Dividing by 100 gives half the panel's height in units: 520 / 100 = 5.2, so the header sits at
  // 4.25, just inside the top edge. Dividing by 50 gives the full width, which leaves the title
  // 12.8 - 2.4 = 10.4 units.
  MakeSprite("HeaderBack", c, "dialog_header", {0, panel.y / 100.f - 0.95f, 0.4f}, Color{}, {panel.x - 60, 64});
  TextMesh* title = MakeText("Title", c, "", {0, panel.y / 100.f - 0.95f, 0.2f}, 0.9f);
  d->titleText = Ref(AddShadow(title));
  d->titleTextWidth = panel.x / 50.f - 2.4f;
  d->partIcon = Ref(MakeSheetSprite("PrizeIcon", c, PartContent::Sprites(), -1, {0, 0.6f, 0.2f}));
  d->countText = Ref(AddShadow(MakeKeyText("YouWon", c, "LOTTERY_YOU_WON", {0, 1.3f, 0.2f}, 0.7f)));
  // The coin amount lies within the area the prize picture may fill (3.4 units about y = 0.6), so
  // the two are meant for different prizes.
  d->lotteryCoinsTextMesh = Ref(AddShadow(MakeText("Coins", c, "", {0, 0.0f, 0.2f}, 1.2f)));
  d->okBtn = Ref(MakeButton<UI::SimpleBtn>("BtnLotteryPrizeOk", c, "btn_green", {0, -3.0f, 0.1f}, ""));
  d->showIcon = [](SpriteRenderer& icon, const SplashLotteryPrize::Gift& g) {
    // The scale is reset because the dialog's icon is used again for each prize and the fitting
    // only shrinks. Despite its name, `spriteId` is used here as an equipment id or a part type,
    // and the sprite is looked up from it.
    icon.transform().SetLocalScale(1.f);
    ShowPrizeIcon(icon, g.spriteId, g.type == SplashLotteryPrize::Type::Equipment, 3.4f);
  };
  AddOpenCloseAnimation(root, content);
  // Without a registry the dialog is still built, but nothing here records it, so the caller gets
  // no reference to it.
  if (registry) registry->splashLotteryPrize = Ref<SplashBase>(d);
}

}  // namespace DH::Content
