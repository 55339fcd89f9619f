/*
 * Runs the two pack dialogs: showing prices, choosing the purchase entry for a tap and animating
 * the content. In both, OnEnable hooks the buttons and writes the prices, a buy hides the buy
 * buttons before asking the store, and the TakingEnded event shows them again. The starter pack
 * picks its entries by the time left on a stored alarm, the carbon pack by a configured option.
 * The starter pack inherits the scaling from SplashForPack, whose single cached tween serves both
 * opening and closing; the carbon pack closes without it.
 */
#include "economy/offers/PackOffers.h"

#include <algorithm>

#include "core/profile/PrefsPresets.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/shop/PurchaseInfo.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"

namespace DH {

namespace {
constexpr float kAnimSeconds = 0.2f;
constexpr float kLabelScale = 0.65f;

// A missing entry and a null one are treated alike: a warning is logged and the store is not
// asked.
void TakeEntry(CoreDataShop::PurchaseType type) {
  auto it = CoreDataShop::Purchases().find(type);
  if (it == CoreDataShop::Purchases().end() || !it->second) {
    Engine::Log::Warning("PackOffer : no entry " + std::to_string(static_cast<int>(type)));
    return;
  }
  it->second->PurchaseAction();
}

void ShowPrice(const Engine::Ref<::ShadowTextMesh>& mesh, CoreDataShop::PurchaseType type) {
  if (::ShadowTextMesh* m = mesh.get()) m->setText(PackPurchaseInfo::GetPrice(type));
}

void ShowButtons(const Engine::Ref<UI::SimpleBtn>& a, const Engine::Ref<UI::SimpleBtn>& b, bool show) {
  if (a) a->gameObject().SetActive(show);
  if (b) b->gameObject().SetActive(show);
}
}  // namespace

// ---- the base ----------------------------------------------------------------------------------------
void SplashForPack::setAnimation(Engine::TweenPtr tween) {
  // Opening and closing scale the same transform, so the earlier tween is killed before the new
  // one is kept; otherwise both would write the scale at once.
  if (splashForPackAnimationCache) splashForPackAnimationCache->Kill();
  splashForPackAnimationCache = std::move(tween);
}

void SplashForPack::OnEnable() {
  if (EnableOpenAnimation) AnimOpenSplash();
}

void SplashForPack::AnimOpenSplash() {
  Engine::Transform* content = contentTransform.get();
  if (!content) return;
  // The content starts from zero at each opening, whatever scale the last closing or an
  // interrupted animation left.
  content->SetLocalScale({0, 0, 0});
  setAnimation(Engine::DOScale(*content, 1.f, kAnimSeconds)->SetEase(Engine::Ease::Linear));
}

// The dialog really closes only when the tween completes, 0.2 seconds later, so it still counts as
// open until then. With no content to scale it closes at once.
void SplashForPack::AnimCloseSplash() {
  Engine::Transform* content = contentTransform.get();
  if (!content) {
    SplashBase::CloseSplash();
    return;
  }
  setAnimation(Engine::DOScale(*content, 0.f, kAnimSeconds)->SetEase(Engine::Ease::Linear)->OnComplete([this] {
    // Names the base version on purpose: the virtual CloseSplash would lead back to
    // AnimCloseSplash and start the animation again instead of closing.
    SplashBase::CloseSplash();
  }));
}

void SplashForPack::CloseSplash() {
  if (EnableColseAnimation && contentTransform)
    AnimCloseSplash();
  else
    SplashBase::CloseSplash();
}

void SplashForPack::RemovePlane(PlaneGetEquipment* plane) {
  // Takes out every occurrence, since AddPlane does not look for duplicates. The list holds plain
  // pointers it does not own, so a tile must be removed before it is destroyed.
  planes.erase(std::remove(planes.begin(), planes.end(), plane), planes.end());
}

void SplashForPack::ResetSubWinOfPlanes() {
  std::vector<PlaneGetEquipment*> tied;
  // The list is emptied before the tiles are reset, so a tile that calls RemovePlane or AddPlane
  // from ResetSubWin changes planes and not the vector being walked.
  tied.swap(planes);
  for (PlaneGetEquipment* plane : tied)
    if (plane) plane->ResetSubWin(PlaneGetEquipment::PlaneState::Purchased);
}

// ---- the starter pack --------------------------------------------------------------------------------
CoreDataShop::PurchaseType SplashStarterPack::WithUpgradeEntry(float left) {
  // Exactly 0 seconds counts as over: 1 second left gives STARTER_PACK_UP, 0 or less gives
  // STARTER_PACK_2_UP.
  return left > 0 ? CoreDataShop::PurchaseType::STARTER_PACK_UP : CoreDataShop::PurchaseType::STARTER_PACK_2_UP;
}
CoreDataShop::PurchaseType SplashStarterPack::WithoutUpgradeEntry(float left) {
  return left > 0 ? CoreDataShop::PurchaseType::STARTER_PACK : CoreDataShop::PurchaseType::STARTER_PACK_2;
}

void SplashStarterPack::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

// Subscriptions gather in subs_ and are dropped in OnDisable; left in place, they would pile up
// with each opening and one tap would buy several times. The time left must be read before
// priceUpdate, which picks the entries from secondsLeft.
void SplashStarterPack::OnEnable() {
  SplashForPack::OnEnable();
  auto hook = [this](const Engine::Ref<UI::SimpleBtn>& b, std::function<void()> f) {
    if (UI::SimpleBtn* btn = b.get()) subs_ += btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); });
  };
  hook(buyButtonWithUpgrade, [this] { buy(true); });
  hook(buyButtonWithoutUpgrade, [this] { buy(false); });
  // With a registry the close goes through CloseSplash and its animation; without one the object
  // is simply switched off.
  hook(closeBtn, [this] {
    if (SplashController::Instance())
      CloseSplash();
    else
      gameObject().SetActive(false);
  });
  // The entry and the result are ignored, so the end of any purchase brings the buttons back.
  subs_ += InApplicationPurchaseInfo::TakingEnded().Subscribe([this](PurchaseInfo&, bool) { unlockButtons(); });
  secondsLeft = static_cast<float>(GlobalTimeCounter::GetLeftTime(PrefsPresets::StarterPackAlarm));
  priceUpdate();
  const bool firstPrice = secondsLeft > 0;
  if (timerTextMesh) timerTextMesh->gameObject().SetActive(firstPrice);
  if (fiftyPercentFreeTextMesh) fiftyPercentFreeTextMesh->gameObject().SetActive(firstPrice);
}

void SplashStarterPack::OnDisable() { subs_.clear(); }

// Recomputes the time each frame but rewrites the mesh only when the formatted text changes, as
// many frames fall within the same second.
void SplashStarterPack::Update() {
  secondsLeft = static_cast<float>(GlobalTimeCounter::GetLeftTime(PrefsPresets::StarterPackAlarm));
  _newText = TextFormatter::FormatTimeHhmmss(secondsLeft);
  // Once the period is over the timer keeps the last time it showed.
  if (_newText != currentText && secondsLeft > 0) {
    currentText = _newText;
    if (::ShadowTextMesh* t = timerTextMesh.get()) t->setText(currentText);
  }
}

void SplashStarterPack::priceUpdate() {
  ShowPrice(priceWithUpgradeTextMesh, WithUpgradeEntry(secondsLeft));
  ShowPrice(priceWithoutUpgradeTextMesh, WithoutUpgradeEntry(secondsLeft));
}

void SplashStarterPack::buy(bool withUpgrade) {
  // Hiding comes first, so a second tap cannot start another purchase. It also matters if the
  // store answers within the call: hiding afterwards would undo the unlock and leave the buttons
  // hidden.
  lockButtons();
  // The entry is chosen by the time left at the moment of the tap.
  secondsLeft = static_cast<float>(GlobalTimeCounter::GetLeftTime(PrefsPresets::StarterPackAlarm));
  TakeEntry(withUpgrade ? WithUpgradeEntry(secondsLeft) : WithoutUpgradeEntry(secondsLeft));
}

void SplashStarterPack::lockButtons() { ShowButtons(buyButtonWithUpgrade, buyButtonWithoutUpgrade, false); }
void SplashStarterPack::unlockButtons() { ShowButtons(buyButtonWithUpgrade, buyButtonWithoutUpgrade, true); }

void SplashStarterPack::Provide() {
  SplashController* registry = SplashController::Instance();
  // The registry's CloseSplash is not told which dialog to close, so the check keeps a pack given
  // while this one is hidden from closing something else.
  if (registry && gameObject().activeInHierarchy()) registry->CloseSplash();
}

// ---- the carbon pack ---------------------------------------------------------------------------------
CoreDataShop::PurchaseType SplashCarbonPack::WithUpgradeEntry() {
  // The price label and the tap both ask here, so they agree on the entry while the option stays
  // the same. Any value other than 2 or 3, such as 0 or 7, falls to CARBONPACK2.
  switch (CoreDataShop::IapCarbonpackOptions()) {
    case 3: return CoreDataShop::PurchaseType::CARBONPACK4;
    case 2: return CoreDataShop::PurchaseType::CARBONPACK3;
    default: return CoreDataShop::PurchaseType::CARBONPACK2;
  }
}

void SplashCarbonPack::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashCarbonPack::Start() {
  SplashBase::Start();
  // Held from Start to OnDestroy rather than while enabled, so an answer that comes after the
  // dialog was closed still brings the buttons back for the next opening.
  takingEnded_ = InApplicationPurchaseInfo::TakingEnded().Subscribe([this](PurchaseInfo&, bool) { unlockButtons(); });
}

// The handler captures this, so it must be released before the dialog is gone.
void SplashCarbonPack::OnDestroy() { takingEnded_ = {}; }

void SplashCarbonPack::OnEnable() {
  auto hook = [this](const Engine::Ref<UI::SimpleBtn>& b, std::function<void()> f) {
    if (UI::SimpleBtn* btn = b.get()) buttons_ += btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); });
  };
  hook(btnClose, [this] { SplashBase::CloseSplash(); });
  hook(buyButtonWithUpgrade, [this] { buy(WithUpgradeEntry()); });
  hook(buyButtonWithoutUpgrade, [this] { buy(CoreDataShop::PurchaseType::CARBONPACK1); });
  priceUpdate();
}

// Only the button handlers go here; the store subscription stays until OnDestroy.
void SplashCarbonPack::OnDisable() { buttons_.clear(); }

void SplashCarbonPack::priceUpdate() {
  ShowPrice(priceWithUpgradeTextMesh, WithUpgradeEntry());
  ShowPrice(priceWithoutUpgradeTextMesh, CoreDataShop::PurchaseType::CARBONPACK1);
}

void SplashCarbonPack::buy(CoreDataShop::PurchaseType entry) {
  lockButtons();
  TakeEntry(entry);
}

void SplashCarbonPack::lockButtons() { ShowButtons(buyButtonWithUpgrade, buyButtonWithoutUpgrade, false); }
void SplashCarbonPack::unlockButtons() { ShowButtons(buyButtonWithUpgrade, buyButtonWithoutUpgrade, true); }

}  // namespace DH
