/*
 * Runs the ticket box, hands over won prizes and fills the collection page. Ticket changes pass
 * through OnTicketBalanceChangedAction into setStat, which swaps the shown object and connects or
 * drops the buy handler. A win arrives in saveWinnedGift, which loads the prize dialog and stores
 * the prize, and showSplashLotteryPrize then opens it; confirming it runs giveGiftAction, which
 * grants the prize, clears the stored state and has the menu deal a new board. A prize still
 * stored when the box is enabled enters the same path through checkUngivedPrize. LotteryCollection
 * registers itself in context-held state on Awake, and LotteryBox looks it up there.
 */
#include "minigames/lottery/LotteryBox.h"

#include <algorithm>

#include "economy/CoreDataShop.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "economy/currency/CurrencyManager.h"
#include "minigames/lottery/LotteryMenu.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

using MiniGame::LotteryPoolData;
using MiniGame::LotteryPrize;
using MiniGame::PrizeCategory;

namespace {
struct CollectionStatics {
  Engine::Ref<LotteryCollection> instance;
};
CurrencyItem TicketPrice() { return CoreDataShop::GetGameCurrencyByPurchaseType(CoreDataShop::PurchaseType::LOTTERY_TICKET); }
}  // namespace

// ---- the ticket box ------------------------------------------------------------------------------------------
int LotteryBox::TicketBalance() const { return CurrencyManager::GetCurrency(CurrencyType::TICKET).Balance(); }

void LotteryBox::Awake() {
  if (Engine::GameObject* b = buyBtnContainer.get()) b->SetActive(false);
  switcher.objects.clear();
  // The order of adding fixes the indices that setStat switches by: the hint is TAP_AND_MATCH (0)
  // and the buy container is COST (1). The list is cleared first so a second Awake cannot shift
  // them.
  switcher.AddObject(tapAndMatch.get());
  switcher.AddObject(buyBtnContainer.get());
}

void LotteryBox::OnEnable() {
  if (!collection) collection = Engine::Ref<LotteryCollection>(LotteryCollection::Instance());
  balance_ = CurrencyManager::GetCurrency(CurrencyType::TICKET).onBalanceChange.Subscribe([this] { OnTicketBalanceChangedAction(); });
  if (UI::SimpleBtn* i = infoBtn.get()) info_ = i->OnButtonClick.Subscribe([this](Engine::Object*) { infoButtonClickedAction(); });
  // Subscribing reports only later changes, so the state for the present balance is worked out
  // once by hand.
  OnTicketBalanceChangedAction();
  switcher.OnEnable();
  checkUngivedPrize();
}

void LotteryBox::OnDisable() {
  balance_ = {};
  info_ = {};
  buy_ = {};
  // Forgetting the state makes the next OnEnable apply it in full. With the old value kept,
  // setStat would return early and the buy button would stay without the handler dropped above.
  statCache = BoxStats::None;
  if (pulseTween) pulseTween->Kill();
  pulseTween.reset();
  switcher.OnDisable();
}

void LotteryBox::OnTicketBalanceChangedAction() {
  LotteryMenu* menu = lotteryMenu.get();
  // A board in play counts as having a ticket, because its first tap sets the balance to 0. Going
  // by the balance here would show the buy button and lock the cells in mid-game.
  if (LotteryMenu::lotteryGameStarted()) {
    setStat(BoxStats::HasTicket);
    return;
  }
  const bool has = TicketBalance() > 0;
  setStat(has ? BoxStats::HasTicket : BoxStats::NoTickets);
  // A ticket alone does not open the cells: without a dealt prize there is nothing to reveal, so
  // they stay locked.
  if (menu) menu->MakeAllCellsAvailable(has && LotteryMenu::currentRealPrize().has_value());
}

// Acts only on a change of state. None matches neither branch, so it merely empties the cache;
// callers set it to force the next real state to be applied again.
void LotteryBox::setStat(BoxStats value) {
  if (value == statCache) return;
  statCache = value;
  UI::SimpleBtn* buy = buyBtn.get();
  if (value == BoxStats::NoTickets) {
    if (buy && AnimationPresets::instanceCache()) {
      // The pulse starts from full size, as a pulse killed midway leaves the button at whatever
      // scale it had reached.
      buy->transform().SetLocalScale(1.f);
      pulseTween = AnimationPresets::instanceCache()->Pulse(buy->transform(), pulseTween, [this] { pulseTween.reset(); });
    }
    if (::ShadowTextMesh* c = CostTextMesh.get()) c->setText(TextFormatter::FormatCurrency(TicketPrice()));
    switcher.Switch(COST);
    if (buy) buy_ = buy->OnButtonClick.Subscribe([this](Engine::Object*) { buyTicket(); });
  } else if (value == BoxStats::HasTicket) {
    if (pulseTween) pulseTween->Kill();
    pulseTween.reset();
    buy_ = {};
    switcher.Switch(TAP_AND_MATCH);
  }
}

void LotteryBox::buyTicket() {
  CurrencyManager::TryBuy(TicketPrice(), CurrencyManager::REASON_OF_CHANGE::buy_ticket, this,
                          [](std::any) { CoreDataShop::provideTickets(CoreDataShop::LOTTERY_TICKET_COUNT()); }, {});
}

// Loads the dialog without opening it. Parts and equipment are built from the prize's id, coins
// from an amount; a prize of another category leaves the dialog empty. Confirming either kind
// leads to giveGiftAction.
void LotteryBox::putGift(const LotteryPrize& prize) {
  SplashLotteryPrize* dialog = SplashLotteryPrize::Find();
  if (!dialog) return;
  dialog->Clear();
  auto onOk = [this](SplashLotteryPrize::Gift& g) { giveGiftAction(g); };
  if (prize.prizeCategory == PrizeCategory::part || prize.prizeCategory == PrizeCategory::equip)
    dialog->AddFirst(SplashLotteryPrize::Gift(prize.PrizeId, onOk));
  else if (prize.prizeCategory == PrizeCategory::coins)
    dialog->AddFirst(SplashLotteryPrize::Gift(651, TextPresets::Get("Coins"), CurrencyType::COINS, prize.reward, onOk));
}

// Stores the prize as soon as it is won, before the player confirms it, so that checkUngivedPrize
// can offer it again if the game stops in between.
void LotteryBox::saveWinnedGift(const LotteryPrize& prize) {
  putGift(prize);
  Engine::PrefsArray::SetQuaternion("LotteryGift", LotteryPoolData::LotteryPrizeToQuaternion(prize));
  Engine::Prefs::RequestSave();
}

void LotteryBox::showSplashLotteryPrize() {
  if (SplashLotteryPrize* d = SplashLotteryPrize::Find()) d->OpenSplash();
}

void LotteryBox::checkUngivedPrize() {
  auto stored = Engine::PrefsArray::TryGetQuaternion("LotteryGift");
  if (!stored) return;
  const LotteryPrize prize = LotteryPoolData::QuaternionToLotteryPrize(*stored);
  // A stored prize of no kind, or of an item the catalogue has not, is cleared: it grants nothing.
  const bool item = prize.prizeCategory == PrizeCategory::part || prize.prizeCategory == PrizeCategory::equip;
  // Coins are judged by their amount, while an item is judged by building a trial Gift from its id
  // and looking at the type that comes out.
  if (prize.prizeCategory == PrizeCategory::None || (prize.prizeCategory == PrizeCategory::coins && prize.reward <= 0) ||
      (item && SplashLotteryPrize::Gift(prize.PrizeId).type == SplashLotteryPrize::Type::None)) {
    Engine::Log::Warning("LotteryBox.checkUngivedPrize : the stored prize names no part, item or amount; it is cleared");
    Engine::Prefs::DeleteKey("LotteryGift");
    LotteryMenu::setLotteryGameStarted(false);
    if (LotteryMenu* m = lotteryMenu.get()) m->ResetplayField();
    // Passing through None makes the following call apply the state again even if it has not
    // changed.
    setStat(BoxStats::None);
    OnTicketBalanceChangedAction();
    return;
  }
  // This writes the same prize back under the same key; what matters is that it also fills the
  // dialog, which must happen before it is opened.
  saveWinnedGift(prize);
  showSplashLotteryPrize();
}

void LotteryBox::giveGiftAction(SplashLotteryPrize::Gift& gift) {
  // Granted once: the waiting prize is cleared whatever the pool's entry says, so a stored state
  // that does not match the pools never grants it a second time.
  gift.GiveGift();
  Engine::Log::Info("LotteryBox.giveGiftAction : granted " + gift.text + " (" + std::to_string(gift.spriteId) + ", " +
                    std::to_string(gift.money) + ")");
  if (!LotteryPoolData::MarkGiven())
    Engine::Log::Warning("LotteryBox.giveGiftAction : the pool in use has no chosen entry; the prize is given all the same");
  LotteryMenu::setLotteryGameStarted(false);
  // The started flag and the waiting prize are both cleared before the one Save, so they reach the
  // disk together and a restart does not offer the prize again.
  Engine::Prefs::DeleteKey("LotteryGift");
  Engine::Prefs::Save();
  // Only an item that belongs to the lottery's collection takes the player to the collection page;
  // coins and other items leave the page as it is.
  const auto& ids = LotteryPoolData::LotteryCollectionRealPrizesIds();
  if ((gift.type == SplashLotteryPrize::Type::Part || gift.type == SplashLotteryPrize::Type::Equipment) &&
      std::find(ids.begin(), ids.end(), gift.spriteId) != ids.end())
    if (LotteryCollection* c = collection.get()) DH2::PageController::MoveToPageFunc(c->page.get());
  // The new board is dealt before the state is worked out below, since that step reads the new
  // board's currentRealPrize to decide whether the cells open.
  if (LotteryMenu* m = lotteryMenu.get()) m->ResetplayField();
  // The tickets held decide the box's state (none after a board, as its first tap used them up).
  setStat(BoxStats::None);
  OnTicketBalanceChangedAction();
}

void LotteryBox::infoButtonClickedAction() {
  if (LotteryCollection* c = collection.get()) {
    c->UpdateView();
    DH2::PageController::MoveToPageFunc(c->page.get());
  }
}

// ---- the collection page -------------------------------------------------------------------------------------
LotteryCollection* LotteryCollection::Instance() { return Ctx<CollectionStatics>().instance.get(); }

void LotteryCollection::Awake() {
  Ctx<CollectionStatics>().instance = Engine::Ref<LotteryCollection>(this);
  if (DH2::Page* p = page.get()) {
    Engine::Ref<DH2::Page> self(p);
    p->OnComeInStart = [self] {
      DH2::BarController::Show(self.get());
      DH2::KTplayButtonController::Show(self.get());
    };
  }
  slots.clear();
  idToSlot.clear();
  if (Engine::Transform* c = container.get())
    for (Engine::Transform* group : c->children())
      for (Engine::Transform* child : group->children())
        if (auto* s = child->gameObject().GetComponent<XmasPartSlot>()) {
          slots.emplace_back(s);
          idToSlot[s->id] = Engine::Ref<XmasPartSlot>(s);
        }
}

void LotteryCollection::OnDestroy() {
  // Clears the entry only if it still points here, so an old page destroyed late does not
  // unregister its successor.
  if (Ctx<CollectionStatics>().instance.get() == this) Ctx<CollectionStatics>().instance = {};
}

void LotteryCollection::OnEnable() {
  UpdateView();
  if (::ShadowTextMesh* d = descriptionText.get()) {
    std::string text = TextPresets::Get(TextPresets::MINIMAL_PRIZE);
    if (auto at = text.find("#n#"); at != std::string::npos) text.replace(at, 3, TextFormatter::FormatNumber(MinimalPrizeCoins));
    d->setText(text);
  }
}

// Recounts what the player owns for each slot. Parts are capped at the slot's target, so owning 5
// of a part with a target of 3 counts as 3; equipment is owned or not, 1 or 0. Slots below their
// target are gathered in gifts, which is rebuilt each time.
void LotteryCollection::UpdateView() {
  gifts.clear();
  for (auto& r : slots) {
    XmasPartSlot* s = r.get();
    if (!s) continue;
    if (s->type == XmasPartSlot::SlotType::Part) {
      s->countOfUserParts = std::min(s->count, GamePartData::GetCountOfPart(static_cast<PartType>(s->id)));
    } else {
      s->countOfUserParts = CoreDataShop::EquipmentWasPurchased(s->id) ? 1 : 0;
    }
    if (s->countOfUserParts < s->count) gifts.push_back(r);
    s->UpdateView();
  }
}

}  // namespace DH
