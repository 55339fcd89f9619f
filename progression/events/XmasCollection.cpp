/*
 * Counts which items of the Christmas set the player still lacks, draws a gift from them and hands
 * it over through the gift dialog. XmasCollection::UpdateView fills gifts with the incomplete
 * slots, genPull turns these into a small stored pool of ids, and GenGift and CheckGift take ids
 * out of it. XmasBox picks its button state from the slots and the token balance, stores the drawn
 * id and offers it in showSplash. The pending gift and the counts sit in one cache behind XC(), so
 * boxes on different pages share them. UpdateView has to run before a new pool is made.
 */
#include "progression/events/XmasCollection.h"

#include <algorithm>

#include "economy/CoreDataShop.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/offers/Gifts.h"
#include "platform/context.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/RunSeed.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

namespace {
// State shared by the static accessors of both classes. In numberOfGifts a negative value means
// not loaded yet; in allGiftCount it means that no view update has counted the slots.
struct XmasCollectionCache {
  int numberOfGifts = -1;
  int allGiftCount = -1;
  int gift = -1;
  // A separate flag, because -1 is a valid stored gift (none pending) and so cannot also mark the
  // value as not loaded.
  bool giftLoaded = false;
  Engine::Ref<XmasCollection> instance;
  std::mt19937 random{SeedFromClock()};
};
XmasCollectionCache& XC() { return Ctx<XmasCollectionCache>(); }
constexpr const char* kPullKey = "Xmas2016Pull";
constexpr const char* kGiftKey = "Xmas2016Gift";
constexpr int kFreeTokensSprite = 108;
}  // namespace

// ---- slot -----------------------------------------------------------------------------------------
void XmasPartSlot::UpdateView() {
  // A slot may carry either of two sets of visuals, and references that are not set are skipped.
  // With count 4 and one owned, missing is 3 and the text reads "x3"; with a single one missing no
  // number is shown.
  const bool done = IsComplete();
  const int missing = count - countOfUserParts;
  if (Engine::SpriteRenderer* m = doneMark.get()) m->gameObject().SetActive(done);
  if (Engine::SpriteRenderer* i = icon.get()) i->SetAlpha(done ? 1.f : 0.45f);
  if (::ShadowTextMesh* t = missingText.get()) {
    t->gameObject().SetActive(!done && missing > 1);
    if (!done && missing > 1) t->setText("x" + std::to_string(missing));
  }
  // Everything is switched off first, so a slot that changes from incomplete to complete does not
  // keep its old background or number.
  for (auto* mark : {backgroundNormal.get(), backgroundCollected.get(), iconCollected.get()})
    if (mark) mark->SetActive(false);
  if (Engine::TextMesh* t = numberOfPart.get()) t->gameObject().SetActive(false);
  if (IsComplete()) {
    if (Engine::GameObject* g = backgroundCollected.get()) g->SetActive(true);
    if (Engine::GameObject* g = iconCollected.get()) g->SetActive(true);
    return;
  }
  if (Engine::GameObject* g = backgroundNormal.get()) g->SetActive(true);
  if (Engine::TextMesh* t = numberOfPart.get(); t && missing > 1) {
    t->gameObject().SetActive(true);
    t->SetText("x" + std::to_string(missing));
    t->Commit();
  }
}

// ---- collection -----------------------------------------------------------------------------------
XmasCollection* XmasCollection::Instance() { return DH2::DH2Utill::GetInstance(XC().instance); }

int XmasCollection::NumberOfGifts() {
  auto& c = XC();
  // Clamping to 0 keeps a negative stored number from looking like the not-loaded mark, which
  // would send each call back to the prefs.
  if (c.numberOfGifts < 0) c.numberOfGifts = std::max(0, Engine::Prefs::GetInt("Xmas2016NumberOfOpenedBox", 0));
  return c.numberOfGifts;
}

void XmasCollection::setNumberOfGifts(int value) {
  XC().numberOfGifts = value;
  Engine::Prefs::SetInt("Xmas2016NumberOfOpenedBox", value);
}

int XmasCollection::AllGiftCount() { return XC().allGiftCount; }
void XmasCollection::setAllGiftCount(int value) { XC().allGiftCount = value; }
std::mt19937& XmasCollection::random() { return XC().random; }

void XmasCollection::Awake() {
  XC().instance = Engine::Ref(this);
  if (DH2::Page* p = page.get()) {
    // The callback holds a Ref and tests it when it runs, instead of relying on a raw page
    // pointer.
    Engine::Ref<DH2::Page> self(p);
    p->OnComeInStart = [self] {
      if (DH2::Page* pg = self.get()) {
        DH2::BarController::Show(pg);
        DH2::KTplayButtonController::Show(pg);
      }
    };
  }
  // The slots stand in groups under the container.
  slots.clear();
  idToSlot.clear();
  if (Engine::Transform* c = container.get())
    for (Engine::Transform* group : c->children())
      for (Engine::Transform* child : group->children())
        if (auto* slot = child->gameObject().GetComponent<XmasPartSlot>()) {
          slots.emplace_back(slot);
          // If two slots carry the same id, the later one wins here, while both remain in slots
          // and are counted.
          idToSlot[slot->id] = Engine::Ref(slot);
        }
}

void XmasCollection::OnEnable() {
  if (::ShadowTextMesh* t = titleText.get()) {
    // The text is set before its length is read, since the icons are placed from the new width.
    // The title's position is taken as its centre: at x 0 with length 6 and offsets of 0.5, the
    // icons land at -3.5 and 3.5.
    t->setText(TextPresets::Get("XMAS2016_COLLECTION"));
    const float half = t->getTextLenght() / 2;
    const Engine::Vector3 at = t->transform().localPosition();
    if (Engine::SpriteRenderer* l = leftTitileIcon.get())
      l->transform().SetLocalPosition({at.x - half - offsetLeftTitileIcon, at.y, l->transform().localPosition().z});
    if (Engine::SpriteRenderer* r = rightTitleIcon.get())
      r->transform().SetLocalPosition({at.x + half + offsetRightTitleIcon, at.y, r->transform().localPosition().z});
  }
  UpdateView();
}

void XmasCollection::UpdateView() {
  // Rebuilt from nothing on each call, so an item gained since the last call drops out of gifts. A
  // part slot of count 4 with one owned plus one purchased piece of equipment gives collected_ 2
  // and total 5, which the box shows as "2/5".
  gifts.clear();
  int total = 0;
  collected_ = 0;
  for (const auto& ref : slots) {
    XmasPartSlot* slot = ref.get();
    if (!slot) continue;
    if (slot->type == XmasPartSlot::SlotType::Part) {
      // Capped at the slot's count: owning 5 of a part that needs 3 counts as 3, so the progress
      // cannot run past the total.
      slot->countOfUserParts =
          std::min(slot->count, GamePartData::GetCountOfPart(static_cast<CoreDataShop::PartType>(slot->id)));
      collected_ += slot->countOfUserParts;
      total += slot->count;
      if (slot->countOfUserParts < slot->count) gifts.push_back(ref);
    } else {
      slot->countOfUserParts = CoreDataShop::EquipmentWasPurchased(slot->id) ? 1 : 0;
      if (slot->countOfUserParts == 0) gifts.push_back(ref);
      total += 1;
      collected_ += slot->countOfUserParts;
    }
  }
  setAllGiftCount(total);
  // The slots are redrawn after the counting loop because their views read countOfUserParts.
  for (const auto& ref : slots)
    if (XmasPartSlot* slot = ref.get()) slot->UpdateView();
}

std::vector<int> XmasCollection::pull() {
  // The stored array is read once per page object; after that pullCache_ is the working copy. The
  // caller gets a copy, so an id taken from it is gone for good only after setPull. When nothing
  // is left to collect, genPull gives an empty pool and so does this.
  if (!pullLoaded_) {
    const std::vector<std::int32_t> stored = Engine::PrefsArray::GetIntArray(kPullKey);
    pullCache_.assign(stored.begin(), stored.end());
    pullLoaded_ = true;
  }
  if (pullCache_.empty()) setPull(genPull());
  return pullCache_;
}

void XmasCollection::setPull(std::vector<int> value) {
  pullCache_ = std::move(value);
  pullLoaded_ = true;
  Engine::PrefsArray::SetIntArray(kPullKey, std::vector<std::int32_t>(pullCache_.begin(), pullCache_.end()));
}

int XmasCollection::takeRandom(std::vector<int>& pool) {
  // The pool must not be empty: size() - 1 would wrap round to a huge upper bound. GenGift and
  // CheckGift test for this before they call.
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  const std::size_t at = pick(random());
  const int id = pool[at];
  pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  return id;
}

std::vector<int> XmasCollection::genPull() {
  // Sorts the incomplete slots by usefulness. usefulAll holds the rare useful ones as well as the
  // common ones, so it can stand in for usefulCommon as a whole.
  std::vector<XmasPartSlot*> usefulCommon, usefulAll, plain;
  for (const auto& ref : gifts) {
    XmasPartSlot* s = ref.get();
    if (!s) continue;
    if (s->isUseful && !s->isRare) usefulCommon.push_back(s);
    if (s->isUseful) usefulAll.push_back(s);
    if (!s->isUseful) plain.push_back(s);
  }
  // Rare useful items join the draw once enough boxes were opened, or when nothing else is useful.
  std::vector<XmasPartSlot*>& first =
      NumberOfGifts() >= NUMBER_OF_GIFTS_TO_GIVE_RARE_PARTS || usefulCommon.empty() ? usefulAll : usefulCommon;
  std::vector<int> pool;
  // Removes what it picks, so the list must not be empty; the two loops below guarantee that by
  // their bounds.
  auto draw = [this](std::vector<XmasPartSlot*>& list) {
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    const std::size_t at = pick(random());
    XmasPartSlot* s = list[at];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    return s->id;
  };
  // One useful item leads the pool if there is one. It stays in its list, so the last loop may
  // pick the same id again; CheckGift tests ownership at the time of the draw.
  if (!first.empty()) {
    std::uniform_int_distribution<std::size_t> pick(0, first.size() - 1);
    pool.push_back(first[pick(random())]->id);
  }
  // Plain items fill the remaining places and useful ones make up the rest. With one useful item
  // in and 2 plain ones, min(3, 2) takes both and the last loop adds one more useful item; with 5
  // plain ones, 3 are taken and the pool is full at 4.
  const int fromPlain = std::min(SIZE_OF_PULL - static_cast<int>(pool.size()), static_cast<int>(plain.size()));
  for (int i = 0; i < fromPlain; ++i) pool.push_back(draw(plain));
  while (static_cast<int>(pool.size()) < SIZE_OF_PULL && !first.empty()) pool.push_back(draw(first));
  return pool;
}

bool XmasCollection::available(int id) const {
  // The slot decides whether the id means equipment or a part; for an id without a slot,
  // membership in the equipment catalogue decides. An id unknown as a part as well is reported as
  // not available.
  auto it = idToSlot.find(id);
  const bool equipment = it != idToSlot.end() && it->second ? it->second->type == XmasPartSlot::SlotType::Equipments
                                                            : CoreDataShop::AllEquipComplect().count(id) > 0;
  if (equipment) return !CoreDataShop::EquipmentWasPurchased(id);
  const CoreDataShop::PartData* part = CoreDataShop::FindPart(static_cast<CoreDataShop::PartType>(id));
  // The limit here is the catalogue's CountOfParts, not the count of the slot.
  return part && GamePartData::GetCountOfPart(static_cast<CoreDataShop::PartType>(id)) < part->CountOfParts();
}

int XmasCollection::GenGift() {
  // The cabin is returned without touching the pool, so the free box uses up no candidate.
  if (!CoreDataShop::EquipmentWasPurchased(XMAS2016_SNOWMOBILE_CABIN)) return XMAS2016_SNOWMOBILE_CABIN;
  std::vector<int> pool = pull();
  if (pool.empty()) return -1;
  const int id = takeRandom(pool);
  // Stored before the check, so an id that turns out to be owned does not come back from this
  // pool.
  setPull(pool);
  return CheckGift(id);
}

int XmasCollection::CheckGift(int candidate) {
  int examined = 0;
  // A candidate of -1 skips the loop, so asking with no pending gift draws nothing. With A, B and
  // C all owned, A leads to B, B to C, and C ends in -1 after one more id has left the pool. The
  // caller then has no gift although the pool may still hold ids.
  while (candidate != -1) {
    if (available(candidate)) return candidate;
    ++examined;
    std::vector<int> pool = pull();
    if (pool.empty()) return -1;
    const int next = takeRandom(pool);
    setPull(pool);
    // Three candidates were looked at: the fourth draw is spent without a look.
    if (examined >= 3) return -1;
    candidate = next;
  }
  return -1;
}

// ---- gift box -------------------------------------------------------------------------------------
int XmasBox::gift() {
  auto& c = XC();
  if (!c.giftLoaded) {
    c.gift = Engine::Prefs::GetInt(kGiftKey, -1);
    c.giftLoaded = true;
  }
  return c.gift;
}

void XmasBox::setGift(int value) {
  XC().gift = value;
  // Marks the value as loaded, so that a later gift() does not replace it with a read from the
  // prefs.
  XC().giftLoaded = true;
  Engine::Prefs::SetInt(kGiftKey, value);
}

bool XmasBox::HasFreeGift() { return !CoreDataShop::EquipmentWasPurchased(XmasCollection::XMAS2016_SNOWMOBILE_CABIN); }

void XmasBox::Awake() {
  if (Engine::GameObject* c = buyBtnContainer.get()) c->SetActive(false);
  // The order matches BUY_BTN_TEXT (0) and BUY_BTN_COST (1), the values updateTexts passes to
  // Switch.
  switcher.objects.clear();
  switcher.AddObject(buyBtnGet.get());
  switcher.AddObject(buyBtnConst.get());
  // The pages of the menu stay enabled while they are out of view: the box of the collection page
  // looks again, and offers what is due, whenever its page has come into view.
  if (!linking())
    if (DH2::Page* p = page.get()) {
      Engine::Ref<XmasBox> self(this);
      p->OnComeInEnd = [self] {
        XmasBox* box = self.get();
        if (!box || !box->gameObject().activeInHierarchy()) return;
        box->updateView();
        box->showSplash();
      };
    }
}

void XmasBox::OnEnable() {
  switcher.OnEnable();
  // A change of the token balance can move the box between TryGiveGift and ShowOffer, so the state
  // is worked out again each time.
  balance_ = CurrencyManager::GetCurrency(CurrencyType::TOKENS).onBalanceChange.Subscribe([this] { updateView(); });
  updateView();
  // The box of the page in view offers what is due at once.
  if (!linking() && page && DH2::PageController::CurrentPage() == page->PageId) showSplash();
}

void XmasBox::OnDisable() {
  // The subscription goes first, so a token change no longer refreshes a disabled box. Passing
  // through Empty also stops the pulse.
  balance_.reset();
  setStat(BoxStats::Empty);
  switcher.OnDisable();
}

void XmasBox::updateView() {
  XmasCollection* c = collection ? collection.get() : XmasCollection::Instance();
  // The slots are recounted first, since giftsCount() below reads their result. With the cabin
  // owned, 39 tokens give ShowOffer and 40 give TryGiveGift; without the cabin the balance does
  // not matter. With no incomplete slot the state is Empty.
  if (c) c->UpdateView();
  BoxStats s = BoxStats::Empty;
  if (c && c->giftsCount() > 0)
    s = CurrencyManager::GetMoney(CurrencyType::TOKENS) >= BOX_PRICE || HasFreeGift() ? BoxStats::TryGiveGift
                                                                                      : BoxStats::ShowOffer;
  setStat(s);
}

void XmasBox::setStat(BoxStats value) {
  // The old click handler is dropped before the new state attaches its own, so one press runs one
  // handler. stat_ has to be set before updateTexts, which chooses its texts by it.
  click_.reset();
  stat_ = value;
  updateTexts();
  Engine::GameObject* container = buyBtnContainer.get();
  Engine::UICollider* button = buyBtn.get();
  auto attach = [this, button](void (XmasBox::*handler)()) {
    if (button) click_ = button->onClick.Subscribe([this, handler](const Engine::TouchInfo&) { (this->*handler)(); });
  };
  switch (value) {
    case BoxStats::ShowOffer:
      if (container) {
        container->SetActive(true);
        container->transform().SetLocalScale(1.0f);
      }
      stopPulse();
      attach(&XmasBox::showOffer);
      break;
    case BoxStats::TryGiveGift:
      if (container) container->SetActive(true);
      startPulse();
      attach(&XmasBox::pressButton);
      break;
    case BoxStats::Empty:
      stopPulse();
      // A link keeps its button when nothing is left to win, because it still leads to the page;
      // the box on the collection page hides it.
      if (linking()) {
        if (container) container->SetActive(true);
        attach(&XmasBox::pressButton);
      } else if (container) {
        container->SetActive(false);
      }
      break;
  }
}

void XmasBox::updateTexts() {
  XmasCollection* c = collection ? collection.get() : XmasCollection::Instance();
  if (::ShadowTextMesh* t = buyBtnTitleText.get(); t && c)
    t->setText(std::to_string(c->usedPartOrdEquipments()) + "/" + std::to_string(XmasCollection::AllGiftCount()));
  if (Engine::TextMesh* info = infoText.get()) {
    info->SetText(TextPresets::Get(stat_ == BoxStats::Empty ? "XMAS2016_YOUVE_COLLECTED_ALL_PARTS"
                                                            : "XMAS2016_COLLECT_TOKENS_AND_GET_NEW_ITEMS"));
    info->Commit();
  }
  // The price view is the default. Each branch that picks the text view also sets a label, so an
  // empty label means that the price stays.
  int view = BUY_BTN_COST;
  std::string label;
  if (linking()) {
    if (stat_ == BoxStats::Empty) {
      view = BUY_BTN_TEXT;
      label = TextPresets::Get("Open");
    } else if (HasFreeGift()) {
      view = BUY_BTN_TEXT;
      label = TextPresets::Get("FREE");
    }
  } else if (HasFreeGift()) {
    // The first box is free: its price view would ask for tokens it does not take.
    view = BUY_BTN_TEXT;
    label = TextPresets::Get("FREE");
  }
  if (Engine::TextMesh* t = buyBtnGetText.get(); t && !label.empty()) {
    t->SetText(label);
    t->Commit();
  }
  switcher.Switch(view);
}

void XmasBox::startPulse() {
  // Ends a running pulse first: updateView may enter the same state repeatedly, and two tweens
  // would work on one scale.
  stopPulse();
  Engine::Transform* t = buyBtnContainer ? &buyBtnContainer->transform() : nullptr;
  AnimationPresets* presets = AnimationPresets::instanceCache();
  if (!t || !presets) return;
  t->SetLocalScale(1.0f);
  pulseTweenCache = presets->Pulse(*t, nullptr, [this] { pulseTweenCache.reset(); });
}

void XmasBox::stopPulse() {
  if (pulseTweenCache) pulseTweenCache->Kill();
  pulseTweenCache.reset();
  // Brings the container back to full size in case the pulse was cut off midway.
  if (Engine::GameObject* c = buyBtnContainer.get()) c->transform().SetLocalScale(1.0f);
}

void XmasBox::pressButton() {
  XmasCollection* c = collection ? collection.get() : XmasCollection::Instance();
  // Draws and stores the gift without taking tokens. A link then just changes the page, where the
  // collection's box finds the stored id through the shared cache and offers it.
  if (c) setGift(c->GenGift());
  if (linking()) {
    DH2::PageController::MoveToPageByIdFunc(targetPageId);
    return;
  }
  showSplash();
}

void XmasBox::showOffer() {
  if (linking()) {
    DH2::PageController::MoveToPageByIdFunc(targetPageId);
    return;
  }
  if (SplashController* registry = SplashController::Instance())
    registry->RegisterOpenedSplash(SplashController::SplashNames::GetTokensOffer);
}

void XmasBox::showSplash() {
  XmasCollection* c = collection ? collection.get() : XmasCollection::Instance();
  // The pending gift is tested again, as the player may have obtained the item since it was drawn;
  // a replacement, or -1, is stored in its place.
  const int id = c ? c->CheckGift(gift()) : -1;
  if (id != gift()) setGift(id);
  const bool freeTokens = CoreDataShop::HasFreeTokens();
  if (!freeTokens && id == -1) return;
  SplashController* registry = SplashController::Instance();
  auto* dialog = registry ? dynamic_cast<SplashGift*>(registry->splashGift.get()) : nullptr;
  // Shown once: the box's page may come in and wake the box in the same moment.
  if (!dialog || dialog->gameObject().activeSelf()) return;
  dialog->Clear();
  if (freeTokens)
    dialog->AddFirst(SplashGift::Gift(kFreeTokensSprite, TextPresets::Get("XMAS2016_COME_EVERYDAY_FOR_FREE_TOKENS"),
                                      CurrencyType::TOKENS, FREE_TOKENS, [](SplashGift::Gift& g) {
                                        // The flag is cleared together with the giving, so free
                                        // tokens that were not accepted stay due.
                                        g.GiveGift();
                                        CoreDataShop::setHasFreeTokens(false);
                                      }));
  if (id != -1) {
    // Read before the gift is given: once the cabin is owned, HasFreeGift() turns false and the
    // free box would look like a paid one.
    const bool wasFree = HasFreeGift();
    Engine::Ref<XmasBox> self(this);
    dialog->AddLast(SplashGift::Gift(id, [self, wasFree, id](SplashGift::Gift& g) {
      // Paid for on its OK, not when the box was pressed: a closed dialog costs nothing.
      if (!wasFree) {
        // The balance may have fallen since the dialog opened. Returning here leaves the gift
        // stored, so it can be offered again.
        if (!CurrencyManager::CanBuy(BOX_PRICE, CurrencyType::TOKENS)) return;
        CurrencyManager::Buy(BOX_PRICE, CurrencyType::TOKENS, REASON_OF_CHANGE::none);
      }
      g.GiveGift();
      if (XmasBox* box = self.get()) box->giveGift(wasFree, id);
      else {
        // The box is gone, so the same bookkeeping runs through the static accessors, without a
        // view to refresh.
        setGift(-1);
        Engine::Prefs::Save();
        XmasCollection::setNumberOfGifts(XmasCollection::NumberOfGifts() + 1);
      }
    }));
  }
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashGift);
}

void XmasBox::giveGift(bool, int) {
  setGift(-1);
  Engine::Prefs::Save();
  XmasCollection::setNumberOfGifts(XmasCollection::NumberOfGifts() + 1);
  // Recounts the slots, so the item just given leaves gifts and the button state follows the new
  // balance.
  updateView();
}

}  // namespace DH
