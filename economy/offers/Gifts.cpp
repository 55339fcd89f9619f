/*
 * Shows gifts on cards and hands them over. The queue dialog takes one card at a time: findGift
 * moves it from the queue to currentGift, UpdateView draws it, and the OK button grants it and
 * asks for the next until the queue is empty. Cards have to be added before the dialog is enabled,
 * because OnEnable takes the first one at once. SplashGiveGift works apart from the queue: it
 * shows the gift of the current level's event on opening and grants it on closing, then spends the
 * event tokens.
 */
#include "economy/offers/Gifts.h"

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "economy/events/Gift.h"
#include "economy/events/SpecialEventItem.h"
#include "platform/log.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

// ---- the card ----------------------------------------------------------------------------------------
GiftQueueDialog::Gift::Gift(int sprite, std::string title, CurrencyType cur, int amount, Action action)
    : spriteId(sprite), money(amount), currency(cur), onPressOk(std::move(action)), text(std::move(title)),
      type(Type::Currency) {}

// The sprite id is also the lookup key. Equipment is asked first, so an id known to both tables
// becomes equipment; an unknown id gets the error text and no type is set here.
GiftQueueDialog::Gift::Gift(int sprite, Action action) : spriteId(sprite), onPressOk(std::move(action)) {
  auto& equipment = CoreDataShop::AllEquipComplect();
  if (auto it = equipment.find(sprite); it != equipment.end() && it->second) {
    type = Type::Equipment;
    text = TextPresets::Get(it->second->LocalizationCodeName);
  } else if (const CoreDataShop::PartData* part = CoreDataShop::FindPart(static_cast<PartType>(sprite))) {
    type = Type::Part;
    text = TextPresets::Get(part->LocalizationCodeName);
  } else {
    text = TextPresets::Get("Error");
  }
}

// An attached action replaces the built-in grant, so it has to hand over the reward itself.
void GiftQueueDialog::Gift::PressOk() {
  if (onPressOk)
    onPressOk(*this);
  else
    GiveGift();
}

void GiftQueueDialog::Gift::GiveGift() {
  switch (type) {
    case Type::Part: CatalogueHooks::AddPart(static_cast<PartType>(spriteId)); break;
    case Type::Equipment: CoreDataShop::PurchaseEquipment(spriteId); break;
    case Type::Currency: CurrencyManager::GetCurrency(currency).AddMoney(money); break;
    default: break;
  }
}

// ---- the card dialog ----------------------------------------------------------------------------------
GiftQueueDialog& GiftQueueDialog::Clear() {
  allGifts.clear();
  return *this;
}
// Goes ahead of the waiting cards, not of the one on show, which has already left the queue.
GiftQueueDialog& GiftQueueDialog::AddFirst(Gift gift) {
  allGifts.push_front(std::move(gift));
  return *this;
}
GiftQueueDialog& GiftQueueDialog::AddLast(Gift gift) {
  allGifts.push_back(std::move(gift));
  return *this;
}

void GiftQueueDialog::Awake() { gameObject().SetActive(false); }

void GiftQueueDialog::OnEnable() {
  if (UI::SimpleBtn* ok = okBtn.get()) {
    ok->SetText(TextPresets::Get("OK"), 0.65f);
    ok_ = ok->OnButtonClick.Subscribe([this](Engine::Object*) { okBtnClick(); });
  }
  if (findGift()) {
    UpdateView();
  } else {
    Engine::Log::Warning(std::string(DialogName()) + ".OnEnable (4284ea) : giftType : None");
    // Closing waits for the next Update instead of happening in the middle of being enabled.
    closeEmpty_ = true;
  }
}

void GiftQueueDialog::Update() {
  if (!closeEmpty_) return;
  closeEmpty_ = false;
  CloseSplash();
}

void GiftQueueDialog::OnDisable() {
  closeEmpty_ = false;
  ok_ = {};
  // Drops a pending card change, so an animation that ends later does not redraw the disabled
  // dialog. Cards still in the queue stay for the next opening.
  reopen_ = {};
  currentGift.reset();
}

bool GiftQueueDialog::findGift() {
  while (!allGifts.empty()) {
    Gift g = std::move(allGifts.front());
    allGifts.pop_front();
    // Cards without a type are dropped here, neither shown nor granted.
    if (g.type == Type::None) continue;
    currentGift = std::move(g);
    return true;
  }
  currentGift.reset();
  return false;
}

void SplashGift::UpdateView() {
  if (!currentGift) {
    CloseSplash();
    return;
  }
  const Gift& g = *currentGift;
  if (g.type == Type::Part || g.type == Type::Equipment) {
    if (countText) countText->gameObject().SetActive(false);
  } else if (g.type == Type::Currency) {
    if (::ShadowTextMesh* count = countText.get()) {
      count->gameObject().SetActive(true);
      count->setText(std::to_string(g.money));
    }
  } else {
    CloseSplash();
    return;
  }
  if (partIcon && showIcon) showIcon(*partIcon, g);
  if (::ShadowTextMesh* title = titleText.get()) DH2Utill::SetTextWithScaling(title, titleTextWidth, g.text, 0.75f);
}

void SplashGift::okBtnClick() {
  // The grant comes first, because nextGift replaces currentGift.
  if (currentGift) currentGift->PressOk();
  nextGift();
}

void SplashGift::nextGift() {
  if (!findGift()) {
    CloseSplash();
    return;
  }
  DOE::DOEOpeningClosing* tm = tweenManager();
  if (!tm) {
    UpdateView();
    return;
  }
  // The card goes out with the closing animation and the next one comes in with the opening one.
  reopen_ = tm->OnComplete.Subscribe([this] {
    // One completion is enough: without this, a later closing would draw the card and open it
    // again.
    reopen_ = {};
    UpdateView();
    if (DOE::DOEOpeningClosing* t = tweenManager()) t->Open();
  });
  // Started after the subscription, so its completion cannot be missed.
  tm->Close();
}

// ---- the event's gift --------------------------------------------------------------------------------
void SplashGiveGift::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashGiveGift::OnEnable() {
  configurateSplashContent();
  if (UI::SimpleBtn* b = btnTakeIt.get()) take_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
}

void SplashGiveGift::OnDisable() { take_ = {}; }

void SplashGiveGift::configurateSplashContent() {
  GameMode* special = CoreData::GameModes::get(CoreData::GameModeId::SpecialEvent);
  // The level is tested for null before CurrentLevel() is used; outside the special-event mode
  // nothing is filled in.
  if (!special || CoreData::gameMode() != special || CoreData::CurrentLevelIsNull()) return;
  if (std::shared_ptr<SpecialEventItem> item = CoreData::CurrentLevel().SpecialEvent) configurateSplashContent(item);
}

void SplashGiveGift::configurateSplashContent(std::shared_ptr<SpecialEventItem> item) {
  eventItemCached = std::move(item);
  if (!eventItemCached) return;
  if (::ShadowTextMesh* head = headLabelMesh.get()) head->setText(TextPresets::Get("Congratulations"));
  if (Engine::TextMesh* m = messageText.get()) {
    m->SetText(TextPresets::Get(eventItemCached->CongratulationsText));
    m->Commit();
  }
  if (std::shared_ptr<DH::Gift> gift = eventItemCached->EventGift()) {
    const std::vector<int> ids = gift->GetGiftSpritesIDs();
    // Equipment comes first in the list, then parts, so the currency's sprite becomes the icon
    // only when the gift has neither.
    if (Engine::SpriteRenderer* icon = giftIcon.get(); icon && !ids.empty()) icon->SetSpriteId(ids.front());
    if (Engine::TextMesh* m = moneyText.get()) {
      m->SetText("+" + gift->GiftMoney().FormattedValue());
      m->Commit();
    }
  }
}

void SplashGiveGift::CloseSplash() {
  // The grant happens on closing, and the gift's own flag keeps a second closing from granting it
  // again.
  if (eventItemCached) {
    if (std::shared_ptr<DH::Gift> gift = eventItemCached->EventGift()) gift->GiveGift();
  }
  // The event's tokens are spent whatever the gift, and the currency is put away.
  Currency& tokens = CurrencyManager::GetCurrency(CurrencyType::TOKENS);
  const int balance = tokens.GetBalance();
  // The whole balance is passed as the price, so no tokens are meant to carry over; an empty
  // balance skips the purchase.
  if (balance > 0) CurrencyManager::BuyItem(CurrencyItem(balance, CurrencyType::TOKENS), REASON_OF_CHANGE::buy_gift);
  tokens.DisableCurrency();
  SplashBase::CloseSplash();
}

}  // namespace DH
