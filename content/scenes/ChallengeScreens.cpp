/*
 * Builds the object trees for the challenge mode and the Christmas collection: the tier page, the
 * attempts bars, the window for having no attempts left, the daily button's controller and the
 * collection page. Small helpers create one card, bar, slot or box, and the public functions place
 * them and bind them through Ref fields into the components that drive them later. Most public
 * builders wrap their work in a BeginBuild and EndBuild pair, and their null checks come before
 * the pair opens or after it closes, so it stays balanced. The mode component must exist before
 * its bars are built, since the bars are stored straight into it.
 */
#include "content/scenes/ChallengeScreens.h"

#include <algorithm>
#include <string>

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/lists/CardLists.h"
#include "content/parts/PartContent.h"
#include "content/parts/PilotContent.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "economy/CoreDataShop.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/modes/LivesBar.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "progression/events/XmasCollection.h"
#include "progression/modes/ChallengeTierPage.h"
#include "progression/modes/DailyChallengeButtonController.h"
#include "progression/modes/NoDailyLivesMessage.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CameraConfig.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

std::shared_ptr<SpriteCollection> ChallengeSprites() {
  return SpriteTable("challenge", "Art/challenge_sprites", "Content.ChallengeSprites");
}

namespace {

// Looks the sprite up by name in the challenge sheet and draws it with the default colour. The
// pixel size is handed on as given, {0, 0} when the caller names none.
SpriteRenderer* ChallengeSprite(const std::string& name, Transform* parent, const std::string& sprite, Vector3 pos,
                                Vector2 pixels = {0, 0}) {
  auto sheet = ChallengeSprites();
  return MakeSheetSprite(name, parent, sheet, SheetSpriteId(*sheet, sprite, "Content.ChallengeScreens"), pos, Color{},
                         pixels);
}

// ---- tier page ------------------------------------------------------------------------------------
constexpr float kLevelButtonSize = 2.3f;  // units between two buttons' centres
// Height in units of both the clip mask and the touch area of the tier list. Only their width
// follows the screen.
constexpr float kTierListHeight = 10.4f;

DH2::ChallengeLevelButton* BuildLevelButton(Transform* parent) {
  GameObject* go = CreateGameObject("Level", parent);
  Transform* t = &go->transform();
  auto* item = go->AddComponent<UICollider>();
  item->SetSize({2.0f, 2.0f, 0.1f});
  ChallengeSprite("Back", t, "level_button", {0, 0, 0.1f});
  auto* button = go->AddComponent<DH2::ChallengeLevelButton>();
  button->item = Ref(item);
  button->width = kLevelButtonSize;
  button->height = kLevelButtonSize;
  button->levelText = Ref(AddShadow(MakeText("LevelText", t, "1", {0, 0, -0.05f}, 0.9f)));
  // Depth steps from the back at 0.1 through the number at -0.05 and the fade at -0.1 to the icons
  // at -0.15. Keep the fade between the number and the icons when adding layers.
  button->fade = Ref(ChallengeSprite("Fade", t, "level_fade", {0, 0, -0.1f}));
  button->lockIcon = Ref(ChallengeSprite("Lock", t, "level_lock", {0, -0.45f, -0.15f}));
  button->completeIcon = Ref(ChallengeSprite("Complete", t, "level_done", {0.62f, 0.62f, -0.15f}));
  // Only the completed mark is switched off here. The fade and the lock stay on, so a button
  // nobody has updated yet looks locked.
  button->completeIcon->gameObject().SetActive(false);
  return button;
}

// Builds one whole tier card with its buttons and returns the root. It is called inside the page's
// own build pair and also alone from the card template, so it opens and closes a pair of its own.
// The template passes a null parent.
GameObject* BuildTierCard(Transform* parent) {
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("ChallengeTierPlane", parent);
  auto* card = root->AddComponent<DH2::ChallengeTierPlane>();
  Transform* t = &root->transform();
  ChallengeSprite("Panel", t, "tier_panel", {0, -0.2f, 0.3f}, {700, 440});
  card->numberTierText = Ref(AddShadow(MakeText("TierText", t, "", {0, 3.15f, -0.05f}, 1.0f)));
  GameObject* container = CreateGameObject("Container", t);
  container->transform().SetLocalPosition({0, 0.1f, -0.1f});
  card->container = Ref(&container->transform());
  for (int i = 0; i < DH2::ChallengeTierPlane::BUTTONS; ++i)
    card->buttons[static_cast<std::size_t>(i)] = Ref(BuildLevelButton(&container->transform()));
  // The first real button doubles as the button prefab, so no spare hidden one is made. This needs
  // BUTTONS to be at least 1.
  card->buttonPref = card->buttons[0];
  TextMesh* open = MakeText("UnlockTierInfo", t, "", {0, -2.85f, -0.05f}, 0.6f, 640);
  open->SetInlineStyling(true);
  card->unlockTierInfoText = Ref(open);
  // The unlock and lock lines stand at the same place with the same size and width. Both start
  // empty, and they would print over each other if both were filled and shown. Only the unlock
  // line has inline styling turned on.
  card->lockTierInfoText = Ref(MakeText("LockTierInfo", t, "", {0, -2.85f, -0.05f}, 0.6f, 640));
  // Runs last because it needs the container and every button, with its width and height, to be
  // set already.
  card->LayoutButtons();
  Runtime::Get().EndBuild();
  return root;
}

// ---- attempts -------------------------------------------------------------------------------------
LivesBar* BuildAttemptsBar(Transform* parent, const std::string& name, Vector3 pos) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  Transform* t = &go->transform();
  ChallengeSprite("Back", t, "attempts_back", {0.3f, 0, 0.1f}, {200, 56});
  SpriteRenderer* icon = ChallengeSprite("Icon", t, "attempts_small", {-1.3f, 0, 0});
  auto* bar = go->AddComponent<LivesBar>();
  // Both bars made by this helper count attempts for the same mode id, so the one on the mission
  // panel and the one on the race screen refer to the same mode.
  bar->gameModeId = CoreData::GameModeId::Moon;
  bar->iconOfAttempts = Ref(icon);
  bar->textMesh = Ref(AddShadow(MakeText("Count", t, "", {-0.7f, 0, -0.05f}, 0.7f)));
  // The time to the next attempt, shown while the attempts refill.
  GameObject* clock = CreateGameObject("Clock", t);
  clock->transform().SetLocalPosition({0.85f, 0, -0.05f});
  ChallengeSprite("ClockIcon", &clock->transform(), "attempts_clock", {-0.75f, 0, 0});
  bar->nextLiveInText = Ref(AddShadow(MakeText("NextLiveIn", &clock->transform(), "", {0.45f, 0, 0}, 0.45f)));
  // The clock icon and the time text are both children of this object, so switching it on or off
  // shows or hides them together.
  bar->clockContainer = Ref(clock);
  return bar;
}

// ---- Christmas collection -------------------------------------------------------------------------
struct XmasSlotEntry {
  // A part type when the slot type is Part, otherwise an equipment id. The two number ranges are
  // separate, so read it only together with the type.
  int id;
  XmasPartSlot::SlotType type;
  int count;
  bool rare;
  bool useful;
};
using XmasPT = CoreDataShop::PartType;
constexpr XmasPartSlot::SlotType kPart = XmasPartSlot::SlotType::Part;
constexpr XmasPartSlot::SlotType kItem = XmasPartSlot::SlotType::Equipments;
// The collection: the snowmobile's parts, the Christmas parts and the pilots' Christmas outfits.
// Driving parts (wheels, tracks, batteries) are the useful ones; the track, the Christmas battery
// and the Santa helmet and coat are rare.
const std::vector<std::vector<XmasSlotEntry>>& XmasSlotTable() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // Each inner list becomes one row of slots on the page, from top to bottom in this order.
  static const std::vector<std::vector<XmasSlotEntry>> table = {
      {{static_cast<int>(XmasPT::box_snowmobile), kPart, 2, false, false},
       {static_cast<int>(XmasPT::corner_snowmobile), kPart, 2, false, false},
       {static_cast<int>(XmasPT::corner2_snowmobile), kPart, 2, false, false},
       {static_cast<int>(XmasPT::corner_snowmobile_windshield), kPart, 1, false, false},
       {static_cast<int>(XmasPT::wheel_ski_snowmobile), kPart, 2, false, true},
       {static_cast<int>(XmasPT::wheel_track_snowmobile), kPart, 1, true, true},
       {static_cast<int>(XmasPT::battery_snowmobile), kPart, 1, false, true}},
      {{static_cast<int>(XmasPT::box_spXmas), kPart, 2, false, false},
       {static_cast<int>(XmasPT::corner_spXmas), kPart, 2, false, false},
       {static_cast<int>(XmasPT::wheel_spXmas), kPart, 2, false, true},
       {static_cast<int>(XmasPT::battery_spXmas), kPart, 1, true, true}},
      {{XmasCollection::XMAS2016_SNOWMOBILE_CABIN, kItem, 1, false, false},
       {225, kItem, 1, true, false},
       {224, kItem, 1, true, false},
       {521, kItem, 1, false, false},
       {527, kItem, 1, false, false},
       {523, kItem, 1, false, false},
       {525, kItem, 1, false, false}},
  };
  return table;
}

// An item by the picture it puts on the figure's most telling place.
int CollectionItemPicture(int equipmentId) {
  // Gives -1 when the id is unknown, its entry is null, or the item has none of the listed places.
  // Otherwise the first match in the order below wins: an item with both a head and a torso
  // picture shows the head.
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(equipmentId);
  if (it == all.end() || !it->second) return -1;
  const auto& parts = it->second->Parts;
  for (EquipmentElementType slot : {EquipmentElementType::hero_head, EquipmentElementType::hero_cockpit,
                                    EquipmentElementType::hero_torso, EquipmentElementType::hero_top,
                                    EquipmentElementType::hero_bottom})
    if (auto found = parts.find(slot); found != parts.end()) return found->second;
  return -1;
}

// Distance in units between the centres of two slots in a row.
constexpr float kSlotPitch = 2.0f;

// Makes one slot from a table entry. The entry's values are copied into the component, while the
// icon comes from the part sheet or the pilot sheet, depending on the type.
XmasPartSlot* BuildXmasSlot(Transform* group, const XmasSlotEntry& e, Vector3 pos) {
  GameObject* go = CreateGameObject("Slot_" + std::to_string(e.id), group);
  go->transform().SetLocalPosition(pos);
  Transform* t = &go->transform();
  auto* slot = go->AddComponent<XmasPartSlot>();
  slot->id = e.id;
  slot->type = e.type;
  slot->count = e.count;
  slot->isRare = e.rare;
  slot->isUseful = e.useful;
  slot->backgroundNormal = Ref(&ChallengeSprite("BgNormal", t, "slot_normal", {0, 0, 0.1f})->gameObject());
  slot->backgroundCollected = Ref(&ChallengeSprite("BgCollected", t, "slot_collected", {0, 0, 0.09f})->gameObject());
  GameObject* iconGo = CreateGameObject("Icon", t);
  iconGo->transform().SetLocalPosition({0, 0, 0});
  auto* icon = iconGo->AddComponent<SpriteRenderer>();
  if (e.type == kPart) {
    const PartKindData* kind = PartContent::Find(static_cast<XmasPT>(e.id));
    // An unknown part gets sprite id -1, the same value the item lookup gives for no picture.
    icon->SetSprite(PartContent::Sprites(), kind ? kind->spriteId : -1);
  } else {
    icon->SetSprite(HeroSprites(), CollectionItemPicture(e.id));
  }
  // Every picture fits the slot, whatever the size it is drawn at on a rover or a pilot.
  const Vector2 size = icon->WorldSize();
  const float longest = std::max(size.x, size.y);
  // The sprite must be set before it is measured. The longer side is brought to 1.3 units, but
  // never enlarged more than twice: 2.6 units gives a scale of 0.5, while 0.5 units would give 2.6
  // and is held at 2. A size of zero is skipped, as it can't be divided by.
  if (longest > 0) iconGo->transform().SetLocalScale(std::min(1.3f / longest, 2.0f));
  if (e.rare) ChallengeSprite("Rare", t, "title_star", {-0.62f, 0.62f, -0.1f})->transform().SetLocalScale(0.5f);
  // The tick and both backgrounds are left switched on here. Which of them shows is up to the slot
  // component that holds the references.
  slot->iconCollected = Ref(&ChallengeSprite("Tick", t, "slot_tick", {0.62f, -0.62f, -0.1f})->gameObject());
  TextMesh* number = MakeText("Count", t, "", {0.55f, -0.6f, -0.12f}, 0.5f);
  AddShadow(number);
  slot->numberOfPart = Ref(number);
  return slot;
}

// The box and its button: the label view and the price view share the button.
XmasBox* BuildXmasBox(Transform* parent, const std::string& buttonName, DH2::Pages::Id target, DH2::Page* page,
                      XmasCollection* collection, Vector3 pos, float scale) {
  // Target None means the box on the collection page itself, and another id means a box that links
  // to that page. The object name differs to match, and only the first kind gets an info text
  // below, so infoText stays unset on a link.
  GameObject* go = CreateGameObject(target == DH2::Pages::Id::None ? "XmasBox" : "XmasBoxLink", parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalScale(scale);
  Transform* t = &go->transform();
  ChallengeSprite("Box", t, "gift_box", {0, 0.9f, 0.1f});
  ChallengeSprite("Ribbon", t, "gift_ribbon", {0, 0.9f, 0.05f});
  auto* box = go->AddComponent<XmasBox>();
  box->targetPageId = target;
  box->page = Ref(page);
  box->collection = Ref(collection);
  box->buyBtnTitleText = Ref(AddShadow(MakeText("Title", t, "", {0, 2.75f, -0.05f}, 0.8f)));
  GameObject* button = CreateGameObject(buttonName, t);
  button->transform().SetLocalPosition({0, -1.25f, -0.1f});
  auto* item = button->AddComponent<UICollider>();
  item->SetSize({4.6f, 1.6f, 0.1f});
  MakeSprite("Back", &button->transform(), "btn_green", {0, 0, 0.05f}, Color{}, {220, 76});
  GameObject* get = CreateGameObject("Get", &button->transform());
  TextMesh* getText = MakeText("Label", &get->transform(), "", {0, 0, -0.05f}, 0.7f);
  GameObject* cost = CreateGameObject("Cost", &button->transform());
  // The price text is fixed when the box is built, from the same constant the box class declares,
  // so the label follows if that constant changes.
  MakeText("Price", &cost->transform(), std::to_string(XmasBox::BOX_PRICE), {-0.35f, 0, -0.05f}, 0.7f);
  MenuSprite("Token", &cost->transform(), 106, {0.75f, 0, -0.05f}, Color::FromRGBA(0xE86A3AFF));
  // The two views overlap on one button, so both start hidden and the box component has to switch
  // on the one that applies. The touch area belongs to their parent and works for either.
  get->SetActive(false);
  cost->SetActive(false);
  box->buyBtnContainer = Ref(button);
  box->buyBtn = Ref(item);
  box->buyBtnGet = Ref(get);
  box->buyBtnGetText = Ref(getText);
  box->buyBtnConst = Ref(cost);
  if (target == DH2::Pages::Id::None)
    box->infoText = Ref(MakeText("Info", t, "", {0, -2.75f, -0.05f}, 0.5f, 330));
  return box;
}

}  // namespace

// Builds the scrolling list of tier cards and returns its generator. The page is reached only
// through the stored reference, as the list is not created as its child.
DH2::ChallengeTierGenerator* BuildChallengeTierPage(DH2::Page* page) {
  Runtime::Get().BeginBuild();
  // Built outside the page, so it wakes with the scene and joins its page after generation.
  GameObject* root = CreateGameObject("ChallengeTierList");
  root->transform().SetLocalPosition({0, -0.7f, -0.5f});
  GameObject* backGo = CreateGameObject("Back", &root->transform());
  backGo->transform().SetLocalPosition({0, 0, 0.5f});
  const CardScroll frame = MakeCardScroll(root, /*clipped=*/true, backGo);
  // The first card is built in place and serves as the list's sample. Further ones come from the
  // template, which calls the same builder, so a change to the card reaches both.
  GameObject* card = BuildTierCard(frame.content);
  auto* list = root->AddComponent<DH2::ChallengeTierGenerator>();
  list->page = Ref(page);
  list->snapping = true;
  list->sensitivity = 0.25f;
  BindCardScroll(list, frame, card->GetComponent<DH2::ChallengeTierPlane>(),
                 Template{"ChallengeTierPlane", [] { return BuildTierCard(nullptr); }});
  // The page dots under the cards.
  GameObject* dots = CreateGameObject("PageDots", &root->transform());
  dots->transform().SetLocalPosition({0, -4.3f, -0.2f});
  SpriteRenderer* dot = MenuSprite("PageDotPref", &root->transform(), DH2::ScrollDots::PAGE_DOT_DISABLE, {0, 0, 0});
  // This dot is only a pattern to copy. It stays hidden and sits beside the dots container instead
  // of inside it, so it isn't counted among the container's children.
  dot->gameObject().SetActive(false);
  list->scrollDots.pageDotPref = Ref(dot);
  list->scrollDots.pageDotsContainer = Ref(&dots->transform());
  list->scrollDots.spaceBetweenDots = 0.6f;
  auto* fit = root->AddComponent<FitToScreen>();
  // The callback outlives this function, so it keeps its own copies of the references and tests
  // each one before use.
  Ref<ClipMask> m(frame.mask);
  Ref<UICollider> b(frame.back);
  fit->fit = [m, b] {
    // The width is read again on each call, so the mask and the touch area follow the screen. Both
    // get the same size, so cards can be dragged wherever they are visible.
    const float w = CameraConfig::ScreenWidthPerUnits();
    if (ClipMask* c = m.get()) c->SetSize({w, kTierListHeight});
    if (UICollider* c = b.get()) c->SetSize({w, kTierListHeight, 0.1f});
  };
  Runtime::Get().EndBuild();
  return list;
}

// Makes one bar for the mission panel and one for the race screen, and stores both in the
// challenge mission. Without a mode component nothing is built.
void BuildAttemptsBars(GameModeManager* modes, Transform* missionPanel, Transform* raceScreen) {
  if (!modes) return;
  LivesBar* panelBar = BuildAttemptsBar(missionPanel, "LivesBarOfUIElement", {9.4f, -7.8f, -0.1f});
  LivesBar* raceBar = BuildAttemptsBar(raceScreen, "LivesBarOfUICarControls", {-9.6f, 3.0f, -1});
  modes->ChallengeMission.LivesBarOfUIElement = Ref(panelBar);
  modes->ChallengeMission.LivesBarOfUICarControls = Ref(raceBar);
  // The race screen's bar shows with the challenge modes only, as the mission panel does.
  modes->ChallengeMission.ObjectForDaily.emplace_back(&raceBar->gameObject());
  // The bar starts hidden and waits for the mode component to show it through the list above. The
  // panel's bar needs no entry there, since it is a child of the panel.
  raceBar->gameObject().SetActive(false);
}

// Builds the window for having no attempts left, with a pay button on the left and a video button
// on the right. A null registry is accepted: the window is still built but not registered.
void BuildNoAttemptsWindow(SplashController* registry) {
  Runtime::Get().BeginBuild();
  MenuDialogFrame f;
  auto* window = MakeMenuDialog<NoDailyLivesMessage>("SplashNoDailyLives", SplashNames::SplashNoDailyLives, nullptr,
                                                     {700, 440}, true, f);
  MakeKeyText("Title", f.content, "No_attempts_left", {0, f.HeaderY(), 0.2f}, 0.9f);
  MakeKeyText("Info", f.content, "Get_more_attempts", {0, 1.95f, 0.2f}, 0.6f, 1200);
  auto sheet = ChallengeSprites();
  window->iconOfAttempts =
      Ref(MakeSheetSprite("AttemptsIcon", f.content, sheet, SheetSpriteId(*sheet, "attempts_big", "Content.ChallengeScreens"),
                          {-0.9f, 0.3f, 0.2f}));
  // The count, the price and both button labels start empty, so the window component must fill
  // them before they say anything.
  window->countLifeMesh = Ref(MakeText("Count", f.content, "", {1.2f, 0.3f, 0.2f}, 1.1f));
  UI::SimpleBtn* pay = MakeButton<UI::SimpleBtn>("BtnPay", f.content, "btn_green", {-3.0f, -2.9f, 0.1f}, "");
  window->btnPay = Ref(pay);
  // The price stands over the pay button, and moves with it.
  window->currencyTextMesh = Ref(MakeText("Price", &pay->transform(), "", {0, 1.35f, -0.05f}, 0.75f));
  window->currencyTextMesh->SetInlineStyling(true);
  window->btnWatchVideo = Ref(MakeButton<UI::SimpleBtn>("BtnWatchVideo", f.content, "btn_yellow", {3.0f, -2.9f, 0.1f}, ""));
  AddOpenCloseAnimation(f.root, &f.content->gameObject());
  Runtime::Get().EndBuild();
  if (registry) registry->splashNoDailyLivesMessage = Ref<SplashBase>(window);
}

// Puts the controller on the button's own object and points it back at that button. Each call adds
// another controller, so call it once per button. A null button is ignored.
void AttachDailyButtonController(UI::SimpleBtn* button) {
  if (!button) return;
  auto* controller = button->gameObject().AddComponent<DH2::DailyChallengeButtonController>();
  controller->dailyChallengeButton = Ref(button);
  controller->dailyChallengeButtonTransform = Ref(&button->transform());
}

// Builds the collection on its page and, when an event page is given, a smaller box there that
// links to it. Without a collection page neither is built, because the link needs the collection
// component too.
void BuildXmasCollectionPage(DH2::Page* collectionPage, DH2::Page* eventPage) {
  if (!collectionPage) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("XmasCollection", &collectionPage->transform());
  root->transform().SetLocalPosition({0, 0, -0.5f});
  Transform* t = &root->transform();
  auto* collection = root->AddComponent<XmasCollection>();
  collection->page = Ref(collectionPage);
  collection->titleText = Ref(AddShadow(MakeText("Title", t, "", {-3.0f, 4.35f, -0.05f}, 0.9f)));
  collection->leftTitileIcon = Ref(ChallengeSprite("TitleLeft", t, "title_star", {-6, 4.35f, 0}));
  collection->rightTitleIcon = Ref(ChallengeSprite("TitleRight", t, "title_star", {0, 4.35f, 0}));
  collection->offsetLeftTitileIcon = 0.6f;
  collection->offsetRightTitleIcon = 0.6f;
  GameObject* container = CreateGameObject("Slots", t);
  container->transform().SetLocalPosition({-3.0f, 0.4f, 0});
  collection->container = Ref(&container->transform());
  const auto& table = XmasSlotTable();
  for (std::size_t r = 0; r < table.size(); ++r) {
    GameObject* group = CreateGameObject("Group" + std::to_string(r + 1), &container->transform());
    const auto& row = table[r];
    // Row 0 stands at 2.3, row 1 at 0 and row 2 at -2.3, relative to the container. The offset
    // goes into each slot, and the group objects stay at the container's origin. A fourth row
    // would land at -4.6.
    const float y = (1.0f - static_cast<float>(r)) * 2.3f;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Centres the row on the container: seven slots run from -6 to 6, and four stand at -3, -1,
      // 1 and 3. An empty row never reaches this line, so size() - 1 can't wrap around.
      const float x = (static_cast<float>(c) - static_cast<float>(row.size() - 1) / 2) * kSlotPitch;
      BuildXmasSlot(&group->transform(), row[c], {x, y, 0});
    }
  }
  BuildXmasBox(t, "BtnXmasBox", DH2::Pages::Id::None, collectionPage, collection, {8.3f, 0.2f, 0}, 1.0f);
  if (eventPage) {
    GameObject* link = CreateGameObject("XmasCollectionLink", &eventPage->transform());
    link->transform().SetLocalPosition({0, 0, -0.5f});
    // The link box shares the collection component with the main box, so both work from the same
    // collection state. It is drawn at 0.8 of the size.
    BuildXmasBox(&link->transform(), "BtnXmasCollection", DH2::Pages::Id::XmasCollection, eventPage, collection,
                 {8.8f, -1.6f, 0}, 0.8f);
  }
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
