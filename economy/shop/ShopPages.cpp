/*
 * Runs the shop's screens: a grid of category tiles leads to a scrolling row of parts or of
 * equipment, where a tap on a tile can lead to a charge and then a grant. A category tap registers
 * the target page as opened and then calls its SortShopContentByType, which builds the tiles on
 * first use and afterwards shows, hides and repositions them. The row pages share allPlane, the
 * tiles built so far, and seen_, those already reported as visible since the last open or sort. A
 * purchase runs from a tile's BtnClick through buyAction to CurrencyManager::TryBuy, whose
 * callback does the granting. The preference under TutorialKey links the pages: the first part
 * bought sets it to 1, and a closing page moves it to 2 and opens the tutorial.
 */
#include "economy/shop/ShopPages.h"

#include <algorithm>
#include <cmath>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/routines.h"
#include "services/AudioManager.h"
#include "services/Sdk.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"

namespace DH {

using Cat = PlaneGetEquipment::PlaneCategory;
using State = PlaneGetEquipment::PlaneState;
using PC = CoreDataShop::PartCategory;
using EPT = CoreDataShop::EquipmentPackType;

namespace {
// Seconds between a tap on an equipment tile and its effect. The tile can change or go away in
// that time, so buyAction reads its state after the wait.
constexpr float kBuyDelay = 0.1f;

// These strings end up in object names, such as ShopCategory_wheels, as well as in log lines, so
// changing one also renames the tile.
const char* CategoryName(Cat c) {
  switch (c) {
    case Cat::wheels: return "wheels";
    case Cat::frames: return "frames";
    case Cat::utils: return "utils";
    case Cat::cockpits: return "cockpits";
    case Cat::clothes: return "clothes";
    case Cat::decors: return "decors";
    case Cat::coins: return "coins";
    default: return "None";
  }
}

// Coins has no case of its own and takes the treasure caption from the default, as does any other
// category without a case.
const char* CaptionKey(Cat c) {
  switch (c) {
    case Cat::wheels: return "SHOP_CATEGORY_WHEELS";
    case Cat::frames: return "SHOP_CATEGORY_FRAMES";
    case Cat::utils: return "SHOP_CATEGORY_UTILS";
    case Cat::cockpits: return "SHOP_CATEGORY_COCKPITS";
    case Cat::clothes: return "SHOP_CATEGORY_CLOTHES";
    default: return "SHOP_CATEGORY_TREASURE";
  }
}

// Searches the purchased list from the start on each call, so a loop over the catalogue costs
// items times owned items.
bool IsOwned(int id) {
  const auto& owned = CoreDataShop::ListPurchasedEquipmentId();
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}

// Gates equipment of every special event by this one event name. The parts loop in CheckIsNew
// takes the name from CoreDataShop::XmasEvent() instead.
bool XmasEquipmentShown() {
  const auto& active = CoreData::ActiveSpecialEvents();
  return std::find(active.begin(), active.end(), "Xmas2015") != active.end();
}

Cat EquipmentCategory(EPT t) { return t == EPT::cockpit ? Cat::cockpits : Cat::clothes; }

// Scripts and players' reports name a tile and its button by the item.
void NameTile(PlaneGetEquipment* tile, const std::string& kind, const std::string& item) {
  // With kind "Part" and item "Foo" the tile becomes PartTile_Foo and its button BuyPart_Foo.
  tile->gameObject().SetName(kind + "Tile_" + item);
  if (UI::BaseButton* b = tile->frontSide.button.get()) b->gameObject().SetName("Buy" + kind + "_" + item);
}

// Gives null when there is no registry, or when the splash found under the name is not a P, so
// callers must test the result.
template <class P>
P* PageOf(SplashNames name) {
  SplashController* registry = SplashController::Instance();
  return registry ? dynamic_cast<P*>(registry->GetSplash(name)) : nullptr;
}
}  // namespace

// Goes down the whole tree by recursion. The null test lets callers pass the result of Instantiate
// before they have checked it.
void SetLayerOfTree(Engine::GameObject* go, int layer) {
  if (!go) return;
  go->SetLayer(layer);
  for (Engine::Transform* c : go->transform().children()) SetLayerOfTree(&c->gameObject(), layer);
}

// ---- the shared base ---------------------------------------------------------------------------
void SplashShopBase::ShowShopTutorial() {
  SplashController* registry = SplashController::Instance();
  // A missing key counts as 0, no part bought yet; 1 is set by buyPart and 2 means the tutorial
  // was due and has been handled. While a dialog is open the value stays 1, so the next page to
  // close tries again.
  if (!registry || registry->HasOpenedSplases() || Engine::Prefs::GetInt(TutorialKey, 0) != 1) return;
  // Written before the tutorial opens, so another call made while it opens or closes finds 2 and
  // returns.
  Engine::Prefs::SetInt(TutorialKey, 2);
  Engine::Prefs::RequestSave();
  if (SplashBase* tutorial = shopTutorial.get()) tutorial->OpenSplash();
}

void SplashShopBase::OnDisable() {
  SplashBase::OnDisable();
  ShowShopTutorial();
}

// ---- the category tile -------------------------------------------------------------------------
void PlaneShopCategory::Awake() { updateTextMeshCount(); }

void PlaneShopCategory::SetContent(Cat c, const std::string& spriteName, std::function<void(PlaneShopCategory*)> tap) {
  onClick = std::move(tap);
  category = c;
  gameObject().SetName(std::string("ShopCategory_") + CategoryName(c));
  // A missing sprite is only logged; the tile still gets its caption and its tap action.
  if (Engine::SpriteRenderer* i = icon.get(); i && !i->SetSpriteName(spriteName))
    Engine::Log::Warning(std::string("PlaneShopCategory : no sprite ") + spriteName + " for the category " + CategoryName(c));
  if (Engine::TextMesh* t = caption.get()) {
    t->SetTextKey(CaptionKey(c));
    t->Commit();
  }
  // Reads category, so it has to come after the assignment above.
  checkSale();
}

void PlaneShopCategory::SetAvailableCount(int count) {
  availableCount_ = count;
  updateTextMeshCount();
}

void PlaneShopCategory::updateTextMeshCount() {
  ::ShadowTextMesh* text = availableCountTextMesh.get();
  if (!text) return;
  Engine::Transform* badge = text->transform().parent();
  // A count of 0 hides the badge and leaves the old number in the text; the next positive count
  // shows the badge and rewrites it.
  if (badge) badge->gameObject().SetActive(availableCount_ > 0);
  if (availableCount_ > 0) text->setText(std::to_string(availableCount_));
}

// Looks for one new item that belongs to this tile's category, first among equipment, then among
// parts, and stops at the first hit. Depends on the IsViewed flags that SplashCategoryShop::Start
// loads before it makes the first call.
void PlaneShopCategory::CheckIsNew() {
  // From here on OnEnable repeats the check each time the tile is shown again; before the first
  // call it skips it.
  isDataFilled = true;
  auto show = [this](bool on) {
    if (Engine::SpriteRenderer* s = newItemSprite.get()) s->gameObject().SetActive(on);
  };
  for (const auto& [id, item] : CoreDataShop::AllEquipComplect()) {
    if (!item || CoreDataShop::IsLockedEquip(id)) continue;
    // Equipment tied to an event raises the marker only while the event is active; equipment with
    // no event passes straight on.
    if (item->EquipmentOfEvent != CoreDataShop::GameSpecialEvents::None && !XmasEquipmentShown()) continue;
    bool match = false;
    // Clothes come in three pack types, and those with a Money price of -1 do not raise the
    // marker. The cockpit branch has no price test.
    if (category == Cat::clothes)
      match = (item->PackType == EPT::helmet || item->PackType == EPT::top_part || item->PackType == EPT::bottom_part) &&
              !item->IsViewed && item->CurrencyPrice.Money != -1 && item->InVersion >= PlaneGetEquipment::NEW_FROM_VERSION;
    else if (category == Cat::cockpits)
      match = item->PackType == EPT::cockpit && !item->IsViewed && item->InVersion >= PlaneGetEquipment::NEW_FROM_VERSION;
    if (match) {
      show(true);
      return;
    }
  }
  const auto& xmas = CoreDataShop::XmasEvent();
  const auto& active = CoreData::ActiveSpecialEvents();
  for (const auto& [type, record] : CoreDataShop::AllParts()) {
    if (CoreDataShop::IsLockedPart(type)) continue;
    // A part tied to an event needs both an event record and that record's name among the active
    // events.
    if (record.PartOfEvent != CoreDataShop::GameSpecialEvents::None &&
        !(xmas && std::find(active.begin(), active.end(), xmas->EventName) != active.end()))
      continue;
    // Wheel and Box have their own tiles; the remaining part categories fall to utils, the same
    // split as in SplashPartsShop::CategoryOf.
    const bool fits = (category == Cat::wheels && record.Category == PC::Wheel) ||
                      (category == Cat::frames && record.Category == PC::Box) ||
                      (category == Cat::utils && record.Category != PC::Wheel && record.Category != PC::Box);
    if (fits && CatalogueHooks::NewPartFlag(type) == 1 && record.InVersion >= PlaneGetEquipment::NEW_FROM_VERSION) {
      show(true);
      return;
    }
    show(false);
  }
}

void PlaneShopCategory::checkSale() {
  Engine::SpriteRenderer* s = saleSprite.get();
  if (!s) return;
  // Turned off first, so each early return below leaves the marker hidden and an ended sale does
  // not linger.
  s->gameObject().SetActive(false);
  if (!GameEventsData::SomeGameEventIsActive()) return;
  // The marker needs all three to hold: the event targets a plane category, its type is
  // Discount25, and it lists this tile's category.
  const auto event = GameEventsData::ActiveGameEvent();
  if (event && event->CurrentEventTarget() == GameEvent::EventTarget::PlaneCategory &&
      event->CurrentEventType() == GameEvent::EventType::Discount25 && event->HasCategory(category))
    s->gameObject().SetActive(true);
}

void PlaneShopCategory::OnCategoryClicked() {
  // onClick is empty until SetContent has run, and calling an empty std::function throws.
  if (onClick) onClick(this);
  AudioManager::PlayFx(clickType);
}

void PlaneShopCategory::OnEnable() {
  if (isDataFilled) CheckIsNew();
  // click_ holds the handler for as long as the tile is enabled; OnDisable replaces it with an
  // empty subscription, so enabling again does not stack a second one.
  if (UI::BaseButton* b = button.get()) click_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { OnCategoryClicked(); });
  checkSale();
}

void PlaneShopCategory::OnDisable() {
  click_ = {};
  // Hidden on the way out; the next OnEnable works it out afresh through CheckIsNew.
  if (Engine::SpriteRenderer* s = newItemSprite.get()) s->gameObject().SetActive(false);
}

// ---- the category page -------------------------------------------------------------------------
SplashCategoryShop::SplashCategoryShop() {
  // The order here is the order on screen: entry i goes to tile i, and TilePosition turns i into a
  // cell. With three columns wheels, frames and utils fill the first row, and cockpits, clothes
  // and coins the second.
  allCategoryInfo = {
      {Cat::wheels, "shop_wheels", &SplashCategoryShop::openPartShop},
      {Cat::frames, "shop_frames", &SplashCategoryShop::openPartShop},
      {Cat::utils, "shop_utilities", &SplashCategoryShop::openPartShop},
      {Cat::cockpits, "shop_cockpits", &SplashCategoryShop::opneEquipmentShop},
      {Cat::clothes, "shop_cloth", &SplashCategoryShop::opneEquipmentShop},
      {Cat::coins, "shop_treasure",
       [](PlaneShopCategory*) {
         // The coin shop takes no category, so opening it is enough; the other entries also have
         // to sort the page they open.
         if (SplashController* registry = SplashController::Instance())
           registry->RegisterOpenedSplash(SplashNames::SplashCoinShop);
       }},
  };
}

// Centres the grid on the origin. With 6 tiles in 3 columns the x values are -w, 0 and w and the y
// values are 0.5h and -0.5h, so tile 4 (column 1, row 1) stands at (0, -0.5h). Columns must not be
// 0, because i is divided by it.
Engine::Vector2 SplashCategoryShop::TilePosition(int i, int n, int columns, float w, float h) {
  const int c = i % columns, r = i / columns;
  const float x = w * (static_cast<float>(c) - static_cast<float>(columns) / 2.f + 0.5f);
  const float y = h * (static_cast<float>(n / columns) / 2.f - static_cast<float>(r) - 0.5f);
  return {x, y};
}

void SplashCategoryShop::Awake() {
  SplashBase::Awake();
  // The template is itself the first tile and takes entry 0, which is why the loop below starts at
  // 1.
  if (PlaneShopCategory* first = tileTemplate.get()) allPlanes.push_back(first);
  for (size_t i = 1; i < allCategoryInfo.size() && tileFactory; ++i) {
    Engine::Transform* parent = tileTemplate ? tileTemplate->transform().parent() : &transform();
    Engine::GameObject* go = Engine::Instantiate(tileFactory, parent);
    SetLayerOfTree(go, gameObject().layer());
    if (auto* tile = go ? go->GetComponent<PlaneShopCategory>() : nullptr) allPlanes.push_back(tile);
  }
  // Both bounds are needed: a tile that could not be made is absent from allPlanes, so there can
  // be fewer tiles than entries. Each tile takes the entry at its own place in the list.
  for (size_t i = 0; i < allPlanes.size() && i < allCategoryInfo.size(); ++i)
    allPlanes[i]->SetContent(allCategoryInfo[i].Category, allCategoryInfo[i].SpriteName, allCategoryInfo[i].OnClick);
  // Comes last, when the tiles are made and filled; the page then stays hidden until it is opened.
  gameObject().SetActive(false);
}

void SplashCategoryShop::OnEnable() {
  if (UI::BaseButton* b = btnReturn.get()) return_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { returnBtnClick(); });
  // Counted again on each opening, since a purchase on another page changes what the player can
  // afford.
  CalculateCount();
  ZQ::Sdk::showInter([](ZQ::AdState) {});
}

void SplashCategoryShop::Start() {
  SplashBase::Start();
  if (PlaneShopCategory* t = tileTemplate.get()) {
    // The pitch has a border on both sides of a tile: width 3 and border 0.2 give 3.4 from centre
    // to centre.
    const float w = t->Width() + 2 * t->Border(), h = t->Height() + 2 * t->Border();
    const int n = static_cast<int>(allPlanes.size());
    const float z = t->transform().localPosition().z;
    for (int i = 0; i < n; ++i) {
      // An XPlaneCount of 0 or less is raised to 1, which keeps TilePosition from dividing by
      // zero. The template's own z is kept for the whole grid.
      const Engine::Vector2 p = TilePosition(i, n, std::max(1, XPlaneCount), w, h);
      allPlanes[i]->transform().SetLocalPosition({p.x, p.y, z});
    }
  }
  // Loads the viewed flags from the preferences, a missing key meaning not viewed. This must
  // precede the CheckIsNew calls below, which read the flags.
  for (const auto& [id, item] : CoreDataShop::AllEquipComplect())
    if (item) item->IsViewed = Engine::Prefs::GetInt(PrefsPresets::IsEquipmentViewedPrefix + std::to_string(id), 0) == 1;
  for (PlaneShopCategory* tile : allPlanes) tile->CheckIsNew();
}

void SplashCategoryShop::OnDisable() {
  ZQ::Sdk::hideInter();
  ZQ::Sdk::hideBanner();
  return_ = {};
  // When this page closes because another splash took over, the open-dialog test in
  // ShowShopTutorial holds the tutorial back for a later close.
  ShowShopTutorial();
}

// Works out what can be bought per category, then hands each tile its number. Utils add up three
// part categories and clothes three pack types; the two totals are sums of the per-category
// counts.
void SplashCategoryShop::CalculateCount() {
  equipAvailableCount = partsAvailableCount = 0;
  availableWheelCount = CoreDataShop::GetMaxPurchasePartsOfType(PC::Wheel, Cat::wheels);
  availableFrameCount = CoreDataShop::GetMaxPurchasePartsOfType(PC::Box, Cat::frames);
  availableUtilsCount = CoreDataShop::GetMaxPurchasePartsOfType(PC::Buff, Cat::utils) +
                        CoreDataShop::GetMaxPurchasePartsOfType(PC::Energy, Cat::utils) +
                        CoreDataShop::GetMaxPurchasePartsOfType(PC::Special, Cat::utils);
  availableCockpitsCount = CoreDataShop::GetMaxPurchaseEquipmentOfType(EPT::cockpit, Cat::cockpits);
  availableClothCount = CoreDataShop::GetMaxPurchaseEquipmentOfType(EPT::bottom_part, Cat::clothes) +
                        CoreDataShop::GetMaxPurchaseEquipmentOfType(EPT::helmet, Cat::clothes) +
                        CoreDataShop::GetMaxPurchaseEquipmentOfType(EPT::top_part, Cat::clothes);
  equipAvailableCount = availableClothCount + availableCockpitsCount;
  partsAvailableCount = availableWheelCount + availableFrameCount + availableUtilsCount;
  for (PlaneShopCategory* tile : allPlanes) {
    switch (tile->category) {
      case Cat::wheels: tile->SetAvailableCount(availableWheelCount); break;
      case Cat::frames: tile->SetAvailableCount(availableFrameCount); break;
      case Cat::utils: tile->SetAvailableCount(availableUtilsCount); break;
      case Cat::cockpits: tile->SetAvailableCount(availableCockpitsCount); break;
      case Cat::clothes: tile->SetAvailableCount(availableClothCount); break;
      // The coins tile gets no count and stays at its initial 0, so its badge remains hidden.
      default: break;
    }
  }
}

// Opens the page first and then sorts it for the tapped category. A null tile passes None, which
// the page answers with a warning and the wheels.
void SplashCategoryShop::openPartShop(PlaneShopCategory* tile) {
  if (SplashController* registry = SplashController::Instance()) registry->RegisterOpenedSplash(SplashNames::SplashPartShop);
  if (auto* page = PageOf<SplashPartsShop>(SplashNames::SplashPartShop)) page->SortShopContentByType(tile ? tile->category : Cat::None);
}

// Same order as openPartShop; here None makes the page fall back to the cockpits.
void SplashCategoryShop::opneEquipmentShop(PlaneShopCategory* tile) {
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashNames::SplashEquipmentShop);
  if (auto* page = PageOf<SplashEquipmentShop>(SplashNames::SplashEquipmentShop))
    page->SortShopContentByType(tile ? tile->category : Cat::None);
}

void SplashCategoryShop::returnBtnClick() { SplashBase::menuUIItemClick(); }
void SplashCategoryShop::menuUIItemClick() { SplashBase::menuUIItemClick(); }

// ---- the row of tiles --------------------------------------------------------------------------
float SplashTileRowShop::TemplateWidth() const { return allPlane.empty() ? 0.f : allPlane.front()->Width(); }
float SplashTileRowShop::TemplateBorder() const { return allPlane.empty() ? 0.f : allPlane.front()->Border(); }

// Makes a tile under the scrolling content but does not add it to allPlane: the caller does that
// after its own checks. Null means the factory, the container or the tile component is absent, and
// both callers then stop building.
PlaneGetEquipment* SplashTileRowShop::MakeTile() {
  if (!tileFactory || !trScrollingContent) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(tileFactory, trScrollingContent.get());
  SetLayerOfTree(go, gameObject().layer());
  return go ? go->GetComponent<PlaneGetEquipment>() : nullptr;
}

void SplashTileRowShop::DestroyTiles() {
  // The click handlers go before the tiles they belong to. allPlane and seen_ hold raw pointers,
  // so both must be emptied along with the objects.
  tileClicks_.clear();
  for (PlaneGetEquipment* tile : allPlane) Engine::Destroy(&tile->gameObject());
  allPlane.clear();
  seen_.clear();
}

void SplashTileRowShop::returnBtnClick() { SplashBase::menuUIItemClick(); }

void SplashTileRowShop::OnEnable() {
  if (UI::BaseButton* b = btnReturn.get()) return_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { returnBtnClick(); });
  if (Engine::GameObject* c = shopButtonContainer.get()) c->SetActive(true);
  // Forgets what was seen during the last visit, so OnVisibleAction runs again for tiles in view
  // on this one.
  seen_.clear();
}

void SplashTileRowShop::OnDisable() {
  return_ = {};
  ShowShopTutorial();
  for (PlaneGetEquipment* tile : allPlane) tile->UpdateNewLabel();
  if (Engine::GameObject* c = shopButtonContainer.get()) c->SetActive(false);
}

void SplashTileRowShop::Update() { markVisibleTiles(); }

// Runs on each Update and reports a tile once, when its front is showing and its whole width is on
// screen. With a screen 16 units wide and a tile 3 wide, a centre at 6.5 from the page's middle
// counts (6.5 + 1.5 = 8) and one at 6.6 does not.
void SplashTileRowShop::markVisibleTiles() {
  const float half = CameraConfig::ScreenWidthPerUnits() / 2.f;
  for (PlaneGetEquipment* tile : allPlane) {
    if (!tile->gameObject().activeInHierarchy() || tile->planeSide() != PlaneGetEquipment::PlaneSide::Front) continue;
    if (std::find(seen_.begin(), seen_.end(), tile) != seen_.end()) continue;
    const float x = tile->transform().position().x - transform().position().x;
    if (std::abs(x) + tile->Width() / 2.f > half) continue;
    seen_.push_back(tile);
    tile->OnVisibleAction();
  }
}

// ---- the parts page ----------------------------------------------------------------------------
Cat SplashPartsShop::CategoryOf(PC c) {
  if (c == PC::Wheel) return Cat::wheels;
  if (c == PC::Box) return Cat::frames;
  // Buff, Energy and Special end here. None would too, but instantiateShopContent drops such parts
  // before asking.
  return Cat::utils;
}

void SplashPartsShop::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashPartsShop::instantiateShopContent() {
  std::vector<const CoreDataShop::PartData*> records;
  for (const auto& [type, record] : CoreDataShop::AllParts()) records.push_back(&record);
  // A stable sort, so parts that share an InShopPosition keep the order of AllParts and the row
  // does not shuffle between runs.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto* a, const auto* b) { return a->InShopPosition < b->InShopPosition; });
  int k = 0;
  for (const CoreDataShop::PartData* record : records) {
    const PartType type = record->PartType;
    const std::string name = CoreDataShop::PartTypeName(type);
    if (CoreDataShop::IsLockedPart(type)) continue;
    if (record->Category == PC::None) {
      Engine::Log::Warning("SplashPartsShop : the part " + name + " has no shop category; it is left out");
      continue;
    }
    PlaneGetEquipment* tile = MakeTile();
    if (!tile) return;
    tile->setCategory(CategoryOf(record->Category));
    tile->SetContent(type);
    NameTile(tile, "Part", name);
    // The sprite can be judged only after SetContent has tried to set it. A rejected tile is
    // destroyed before it reaches allPlane and before k advances, so it leaves no gap in the row.
    if (tile->frontSide.iconSprite && tile->frontSide.iconSprite->spriteId() < 0) {
      Engine::Log::Warning("SplashPartsShop : the part " + name + " has no sprite; it is left out");
      Engine::Destroy(&tile->gameObject());
      continue;
    }
    tile->transform().SetLocalPosition({static_cast<float>(k++) * tile->TotalWidth(), 0, 0});
    tileClicks_ += tile->BtnClick.Subscribe([this](PlaneGetEquipment* t) { buyAction(t); });
    tile->SetFrontSide();
    // Tiles start hidden; SortShopContentByType switches on those of the chosen category.
    tile->gameObject().SetActive(false);
    allPlane.push_back(tile);
  }
  if (Engine::ScrollableArea* s = scrollableAreaController.get()) s->SetVisibleAreaLength(CameraConfig::ScreenWidthPerUnits());
  isInited = true;
}

// Shows the tiles of one category as a closed row and sets the scroll range to fit. Any category
// that is not a part category becomes wheels, so the page is not left without a valid choice.
void SplashPartsShop::SortShopContentByType(Cat category) {
  if (category != Cat::wheels && category != Cat::frames && category != Cat::utils) {
    Engine::Log::Warning(std::string("SplashPartsShop : no part category ") + CategoryName(category) +
                         "; the wheels are shown");
    category = Cat::wheels;
  }
  if (!isInited) instantiateShopContent();
  shownCategory = category;
  Engine::ScrollableArea* scroll = scrollableAreaController.get();
  if (scroll) scroll->SetContentLength(0);
  for (PlaneGetEquipment* tile : allPlane) tile->gameObject().SetActive(false);
  float sum = 0;
  int k = 0;
  for (PlaneGetEquipment* tile : allPlane) {
    if (tile->category() != category) continue;
    tile->gameObject().SetActive(true);
    tile->transform().SetParent(trScrollingContent.get(), false);
    // k counts shown tiles only, so hidden ones leave no holes. With a total width of 3.4 three
    // tiles stand at 0, 3.4 and 6.8, and sum ends at 10.2.
    tile->transform().SetLocalPosition({static_cast<float>(k++) * tile->TotalWidth(), 0, 0});
    sum += tile->TotalWidth();
  }
  if (scroll) {
    scroll->SetVisibleAreaLength(CameraConfig::ScreenWidthPerUnits());
    const float w = TemplateWidth(), b = TemplateBorder();
    // Once Start has set scrollingContentOffset to w / 2 + b, the bracket comes to -b and the
    // length is sum plus one border plus the device offset. For w = 3 and b = 0.2: 1.7 - (1.5 +
    // 0.4) = -0.2, so 0.2 is added.
    scroll->SetContentLength(sum - (scrollingContentOffset - (w / 2 + 2 * b)) + CameraConfig::GetDeviceOffset().x);
    scroll->SetValue(0);
  }
  // The row has changed, so tiles in view are to be reported again, even ones seen under another
  // category.
  seen_.clear();
}

void SplashPartsShop::OnEnable() {
  SplashTileRowShop::OnEnable();
  // Tiles outlive a visit, so each is turned to its front and refreshed from the current data when
  // the page opens again.
  for (PlaneGetEquipment* tile : allPlane) {
    tile->SetFrontSide();
    tile->UpdateContent(tile->partType());
  }
  ZQ::Sdk::showInter(ZQ::Sdk::BannerAfterInter());
}

void SplashPartsShop::Start() {
  SplashBase::Start();
  const float w = tileFactory ? TemplateWidth() : 0, b = TemplateBorder();
  // Half a tile plus a border moves the first tile, centred on 0, fully inside the left edge: 1.7
  // for width 3 and border 0.2. Without tiles the width is 0 and the default offset stays.
  if (w > 0) scrollingContentOffset = w / 2 + b;
  if (Engine::Transform* offset = trScrollingContentOffset.get()) {
    Engine::Vector3 p = offset->localPosition();
    // Adds to the present position, so running this twice would shift the row twice.
    p.x += scrollingContentOffset + CameraConfig::GetDeviceOffset().x;
    offset->SetLocalPosition(p);
  }
  // A sort made before this point used the default scrollingContentOffset; sorting again corrects
  // the content length.
  if (shownCategory != Cat::None) SortShopContentByType(shownCategory);
}

void SplashPartsShop::OnDisable() {
  ZQ::Sdk::hideInter();
  ZQ::Sdk::hideBanner();
  SplashTileRowShop::OnDisable();
}

void SplashPartsShop::buyAction(PlaneGetEquipment* tile) {
  if (!tile) return;
  const PartType type = tile->partType();
  // Checked against the shop data rather than the tile, whose picture may be out of date, and
  // before any charge is tried.
  if (CoreDataShop::IsLastPartPurchased(type) || CoreDataShop::IsLockedPart(type)) {
    Engine::Log::Info("SplashPartsShop : " + CoreDataShop::PartTypeName(type) + " is sold out; nothing is charged");
    return;
  }
  if (tile->planeState() == State::Def) {
    // A negative price marks a part that cannot be bought; it must not reach TryBuy.
    if (tile->gameCoins().Money < 0) {
      Engine::Log::Info("SplashPartsShop : " + CoreDataShop::PartTypeName(type) + " is not for sale");
      return;
    }
    // The tile travels inside the std::any and the callback casts it back. Both sides must name
    // exactly PlaneGetEquipment*, or any_cast throws.
    CurrencyManager::TryBuy(tile->gameCoins(), CurrencyManager::REASON_OF_CHANGE::buy_part, std::any(tile),
                            [this](std::any sender) { buyPart(std::any_cast<PlaneGetEquipment*>(sender)); }, nullptr);
  }
  // Refreshes the tile whatever came of the attempt; buyPart does so as well once the part is
  // granted.
  tile->UpdateContent(type);
}

void SplashPartsShop::buyPart(PlaneGetEquipment* tile) {
  if (!tile) return;
  CatalogueHooks::AddPart(tile->partType());
  // Only the first part bought finds no key and arms the tutorial. Later purchases leave a 1 or a
  // 2 alone, so a tutorial already shown does not come back.
  if (!Engine::Prefs::HasKey(TutorialKey)) Engine::Prefs::SetInt(TutorialKey, 1);
  Engine::Prefs::RequestSave();
  tile->UpdateContent(tile->partType());
}

// ---- the equipment page ------------------------------------------------------------------------
void SplashEquipmentShop::Awake() {
  SplashBase::Awake();
  // Taken before any sort has moved the row. Each sort starts again from this position, so the
  // centring shifts do not add up.
  if (Engine::Transform* t = trScrollingContentOffset.get()) startPosition = t->localPosition();
  gameObject().SetActive(false);
}

void SplashEquipmentShop::instantiateShopContent() {
  std::vector<const DataItem::EquipmentData*> items;
  for (const auto& [id, item] : CoreDataShop::AllEquipComplect())
    if (item) items.push_back(item.get());
  std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) { return a->InShopPosition < b->InShopPosition; });
  int k = 0;
  for (const DataItem::EquipmentData* item : items) {
    const int id = item->ID;
    // An item that is locked but already owned keeps its tile, so the player can still put it on.
    if (CoreDataShop::IsLockedEquip(id) && !IsOwned(id)) continue;
    PlaneGetEquipment* tile = MakeTile();
    if (!tile) return;
    tile->transform().SetLocalPosition({static_cast<float>(k) * tile->TotalWidth(), 0, 0});
    tile->setCategory(EquipmentCategory(item->PackType));
    tile->SetContent(item->CurrencyPrice, item->PackType, id, item->Name);
    NameTile(tile, "Equip", item->Name);
    if (tile->frontSide.iconSprite && tile->frontSide.iconSprite->spriteId() < 0) {
      Engine::Log::Warning("SplashEquipmentShop : the item " + std::to_string(id) + " (" + item->Name +
                           ") has no sprite; it is left out");
      Engine::Destroy(&tile->gameObject());
      continue;
    }
    // Advanced only after the sprite test, so the tile following a rejected one takes over its
    // position.
    ++k;
    if (IsOwned(id)) {
      // An owned item starts as Purchased, and is raised to Use if it is the one worn for its pack
      // type.
      tile->SetPurchasedState();
      auto worn = CoreDataShop::ActiveEquipmentPack().find(item->PackType);
      if (worn != CoreDataShop::ActiveEquipmentPack().end() && worn->second == id) tile->SetUseState();
    }
    tileClicks_ += tile->BtnClick.Subscribe([this](PlaneGetEquipment* t) { buyAction(t); });
    tile->SetFrontSide();
    allPlane.push_back(tile);
    tile->gameObject().SetActive(false);
  }
  isInited = true;
}

// Tells whether each item that ought to be on show has a tile. Locked items count only if owned,
// and event items only if owned or while the event is active. An item granted or unlocked since
// the tiles were built makes this false, and the sort then rebuilds the row.
bool SplashEquipmentShop::allPanelsWasInstance() const {
  for (const auto& [id, item] : CoreDataShop::AllEquipComplect()) {
    if (!item) continue;
    const bool owned = IsOwned(id);
    if (CoreDataShop::IsLockedEquip(id) && !owned) continue;
    if (item->EquipmentOfEvent != CoreDataShop::GameSpecialEvents::None && !owned && !XmasEquipmentShown()) continue;
    // The init-capture copies id, because before C++20 a lambda cannot capture a structured
    // binding by name.
    const bool has = std::any_of(allPlane.begin(), allPlane.end(), [id = id](const PlaneGetEquipment* t) { return t->equipmentID() == id; });
    if (!has) return false;
  }
  return true;
}

void SplashEquipmentShop::SortShopContentByType(Cat category) {
  if (category != Cat::cockpits && category != Cat::clothes) {
    Engine::Log::Warning(std::string("SplashEquipmentShop : no equipment category ") + CategoryName(category) +
                         "; the cockpits are shown");
    category = Cat::cockpits;
  }
  if (!isInited) {
    instantiateShopContent();
  } else if (!allPanelsWasInstance()) {
    // The old tiles must go first, otherwise the rebuild would add a second tile for each item.
    DestroyTiles();
    instantiateShopContent();
  }
  shownCategory = category;
  Engine::ScrollableArea* scroll = scrollableAreaController.get();
  if (scroll) scroll->SetContentLength(0);
  // Undoes the last sort's centring before offsetX is read below; otherwise the old shift would
  // distort the visible width.
  if (Engine::Transform* t = trScrollingContentOffset.get()) t->SetLocalPosition(startPosition);
  for (PlaneGetEquipment* tile : allPlane) tile->gameObject().SetActive(false);
  float sum = 0;
  int k = 0;
  for (PlaneGetEquipment* tile : allPlane) {
    if (tile->category() != category) continue;
    tile->gameObject().SetActive(true);
    tile->transform().SetParent(trScrollingContent.get(), false);
    const float w = tile->Width(), b = tile->Border();
    // Neighbours share one border here. With w = 3 and b = 0.2 three tiles stand at 1.7, 4.9 and
    // 8.1 and sum is 9.6; the extra border added to content closes the right end, making 9.8
    // before the device offset.
    tile->transform().SetLocalPosition({w / 2 + b + static_cast<float>(k++) * (w + b), 0, 0});
    sum += w + b;
  }
  const float offsetX = trScrollingContentOffset ? trScrollingContentOffset->localPosition().x : 0;
  const float visible = CameraConfig::ScreenWidthPerUnits() - offsetX;
  const float content = sum + TemplateBorder() + CameraConfig::GetDeviceOffset().x;
  if (scroll) {
    scroll->SetVisibleAreaLength(visible);
    scroll->SetContentLength(content);
    scroll->SetValue(0);
  }
  // A short row stands in the middle of the screen, a long one starts at the left.
  if (Engine::Transform* t = trScrollingContentOffset.get()) {
    // With content 9.8 and 16 visible, the row moves right by (16 - 9.8) / 2 = 3.1. The device
    // offset is added in either case.
    Engine::Vector3 p = content < visible ? Engine::Vector3{startPosition.x + (visible - content) / 2.f, startPosition.y, startPosition.z}
                                          : startPosition;
    p.x += CameraConfig::GetDeviceOffset().x;
    t->SetLocalPosition(p);
  }
  seen_.clear();
}

void SplashEquipmentShop::OnEnable() {
  SplashTileRowShop::OnEnable();
  for (PlaneGetEquipment* tile : allPlane) tile->SetFrontSide();
}

void SplashEquipmentShop::OnDisable() { SplashTileRowShop::OnDisable(); }

namespace {
// The action is taken by value so that it lives in the coroutine's frame during the wait; a
// reference could dangle by the time it is called.
Engine::Routine AfterDelay(std::function<void()> act) {
  co_await Engine::WaitForSeconds{kBuyDelay};
  act();
}
}  // namespace

void SplashEquipmentShop::buyAction(PlaneGetEquipment* tile) {
  if (!tile) return;
  // A sort can destroy the tiles during the delay, so the routine holds a Ref and tests it instead
  // of keeping the raw pointer.
  Engine::Ref<PlaneGetEquipment> ref(tile);
  StartCoroutine(AfterDelay([this, ref] {
    PlaneGetEquipment* t = ref.get();
    if (!t) return;
    // The state is read after the delay, so a second tap whose wait ends after the first purchase
    // finds the item worn and is not charged again.
    switch (t->planeState()) {
      case State::Def: {
        if (CoreDataShop::EquipmentWasPurchased(t->equipmentID())) {
          // Given by another way while the page was open: it is owned, nothing is charged.
          Engine::Log::Info("SplashEquipmentShop : the item " + std::to_string(t->equipmentID()) + " is owned already");
          t->SetPurchasedState();
          return;
        }
        if (t->gameCoins().Money < 0) {
          Engine::Log::Info("SplashEquipmentShop : the item " + std::to_string(t->equipmentID()) + " is not for sale");
          return;
        }
        CurrencyManager::TryBuy(t->gameCoins(), CurrencyManager::REASON_OF_CHANGE::buy_equipment, std::any(t),
                                [this](std::any sender) { buyPlaneStateDef(std::any_cast<PlaneGetEquipment*>(sender)); },
                                nullptr);
        break;
      }
      // Already paid for: a tap puts the item on without a charge.
      case State::Purchased: updateStateAllPlane(t); break;
      case State::Use: break;
    }
  }));
}

// Runs once the charge has succeeded. The item is recorded as owned and then put on at once, and
// the save is requested last so that it covers both changes.
void SplashEquipmentShop::buyPlaneStateDef(PlaneGetEquipment* tile) {
  if (!tile) return;
  CoreDataShop::PurchaseEquipment(tile->equipmentID());
  tile->SetPurchasedState();
  updateStateAllPlane(tile);
  Engine::Prefs::RequestSave();
}

void SplashEquipmentShop::updateStateAllPlane(PlaneGetEquipment* tile) {
  // Keeps one tile in Use per equipment type: putting on a helmet sets the previous helmet back to
  // Purchased and leaves top and bottom parts alone. The chosen tile is set to Use after the loop,
  // since the loop would demote it too.
  for (PlaneGetEquipment* other : allPlane)
    if (other->equipmentType() == tile->equipmentType() && other->planeState() == State::Use) other->SetPurchasedState();
  CoreDataShop::ActivateEquipmentPack(tile->equipmentType(), tile->equipmentID());
  tile->SetUseState();
}

// ---- the cost button ---------------------------------------------------------------------------
void BtnBuy::setCost(int value) {
  // Stored even when there is no text to write to, so cost() answers correctly either way.
  costCache = value;
  if (::ShadowTextMesh* t = costTextMesh.get()) t->setText(TextFormatter::FormatNumber(value) + TextPresets::COINS);
}

void BtnBuy::Awake() {
  UI::BaseButton::Awake();
  setDefaultConfig();
}

void BtnBuy::onBtnDown(const Engine::TouchInfo& item) {
  UI::BaseButton::onBtnDown(item);
  // Remembers where the press began; onBtnUp measures the movement from here.
  startClickPosition = item.screenPosition;
  isClicked = true;
}

void BtnBuy::onBtnUp(const Engine::TouchInfo& item) {
  UI::BaseButton::onBtnUp(item);
  // Each axis is tested on its own: a move of 9 pixels across and 9 down still clicks, while 10
  // along one axis does not. isClicked demands that the press began on this button, and it is
  // cleared either way so that a stray release sends nothing.
  if (isClicked && std::abs(item.screenPosition.x - startClickPosition.x) < CLICK_SLOP_PIXELS &&
      std::abs(item.screenPosition.y - startClickPosition.y) < CLICK_SLOP_PIXELS)
    sendOnButtonClickEvent(this);
  isClicked = false;
}

}  // namespace DH
