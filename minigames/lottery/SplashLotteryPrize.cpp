#include "minigames/lottery/SplashLotteryPrize.h"

#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

SplashLotteryPrize::Gift::Gift(int sprite, std::string title, CurrencyType cur, int amount, Action action)
    : spriteId(sprite), money(amount), currency(cur), onPressOk(std::move(action)), text(std::move(title)),
      type(Type::Currency) {}

SplashLotteryPrize::Gift::Gift(int sprite, Action action) : spriteId(sprite), onPressOk(std::move(action)) {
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

void SplashLotteryPrize::Gift::PressOk() {
  if (onPressOk)
    onPressOk(*this);
  else
    GiveGift();
}

void SplashLotteryPrize::Gift::GiveGift() {
  switch (type) {
    case Type::Part: GamePartData::AddNewPart(static_cast<PartType>(spriteId)); break;
    case Type::Equipment: CoreDataShop::PurchaseEquipment(spriteId); break;
    case Type::Currency: CurrencyManager::GetCurrency(currency).AddMoney(money); break;
    default: break;
  }
}

SplashLotteryPrize* SplashLotteryPrize::Find() {
  SplashController* r = SplashController::Instance();
  return r ? dynamic_cast<SplashLotteryPrize*>(r->GetSplash(SplashController::SplashNames::SplashLotteryPrize)) : nullptr;
}

SplashLotteryPrize& SplashLotteryPrize::Clear() {
  allGifts.clear();
  return *this;
}
SplashLotteryPrize& SplashLotteryPrize::AddFirst(Gift gift) {
  allGifts.push_front(std::move(gift));
  return *this;
}
SplashLotteryPrize& SplashLotteryPrize::AddLast(Gift gift) {
  allGifts.push_back(std::move(gift));
  return *this;
}

void SplashLotteryPrize::Awake() { gameObject().SetActive(false); }

void SplashLotteryPrize::OnEnable() {
  if (UI::SimpleBtn* ok = okBtn.get()) {
    ok->SetText(TextPresets::Get("OK"), 0.65f);
    ok_ = ok->OnButtonClick.Subscribe([this](Engine::Object*) { okBtnClick(); });
  }
  if (findGift()) {
    UpdateView();
  } else {
    Engine::Log::Warning("SplashLotteryPrize.OnEnable (4284ea) : giftType : None");
    closeEmpty_ = true;
  }
}

// Opened with nothing to show: closed on its first frame, once the registry holds it open.
void SplashLotteryPrize::Update() {
  if (!closeEmpty_) return;
  closeEmpty_ = false;
  CloseSplash();
}

void SplashLotteryPrize::OnDisable() {
  closeEmpty_ = false;
  ok_ = {};
  reopen_ = {};
  currentGift.reset();
}

bool SplashLotteryPrize::findGift() {
  while (!allGifts.empty()) {
    Gift g = std::move(allGifts.front());
    allGifts.pop_front();
    if (g.type == Type::None) continue;
    currentGift = std::move(g);
    return true;
  }
  currentGift.reset();
  return false;
}

void SplashLotteryPrize::UpdateView() {
  if (!currentGift) {
    CloseSplash();
    return;
  }
  const Gift& g = *currentGift;
  if (::ShadowTextMesh* c = lotteryCoinsTextMesh.get()) c->gameObject().SetActive(false);
  if (Engine::SpriteRenderer* icon = partIcon.get()) icon->gameObject().SetActive(false);
  switch (g.type) {
    case Type::Part:
    case Type::Equipment:
      if (Engine::SpriteRenderer* icon = partIcon.get()) {
        icon->gameObject().SetActive(true);
        if (showIcon) showIcon(*icon, g);
      }
      if (::ShadowTextMesh* c = countText.get()) c->gameObject().SetActive(false);
      break;
    case Type::Currency:
      if (::ShadowTextMesh* c = countText.get()) c->gameObject().SetActive(true);
      if (::ShadowTextMesh* c = lotteryCoinsTextMesh.get()) {
        c->gameObject().SetActive(true);
        c->setText(TextFormatter::FormatCurrency(g.money, g.currency));
      }
      break;
    default: CloseSplash(); return;
  }
  if (::ShadowTextMesh* title = titleText.get()) DH2Utill::SetTextWithScaling(title, titleTextWidth, g.text, 0.75f);
}

void SplashLotteryPrize::okBtnClick() {
  if (currentGift) {
    Gift g = std::move(*currentGift);
    currentGift.reset();
    Clear();
    g.PressOk();
  }
  nextGift();
}

void SplashLotteryPrize::nextGift() {
  if (!findGift()) {
    CloseSplash();
    return;
  }
  UpdateView();
}

}  // namespace DH
