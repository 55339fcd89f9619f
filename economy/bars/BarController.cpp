/*
 * Keeps one currency bar that screens borrow by re-parenting it, and turns clicks on its two inner
 * bars into dialogs. Awake publishes the bar in the context and OnDestroy withdraws it. While
 * enabled it listens to the crystal bar and to game state changes; the special bar's click is
 * connected only while candy is on.
 */
#include "economy/bars/BarController.h"

#include "core/state/CoreData.h"
#include "economy/shop/SplashCoinsShop.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

namespace {
struct BarLive {
  Engine::Ref<BarController> instance;
};

// The states are joined as bit flags, so one call covers a running, paused or finished race.
bool InRace() {
  using GS = DH::CoreData::GameState;
  return DH::CoreData::IsGameStateOneOfThese(static_cast<int>(GS::gameRuning) | static_cast<int>(GS::pause) |
                                             static_cast<int>(GS::finish));
}
}  // namespace

BarController* BarController::Instance() { return DH2Utill::GetInstance(DH::Ctx<BarLive>().instance); }

void BarController::Show(Engine::Component* obj) {
  BarController* bar = Instance();
  if (!bar || !obj) return;
  bar->transform().SetParent(&obj->transform(), false);
  bar->transform().SetLocalPosition({0, 0, 0});
  bar->gameObject().SetActive(true);
}

void BarController::Awake() { DH::Ctx<BarLive>().instance = Engine::Ref(this); }

void BarController::OnDestroy() {
  // Another bar may have taken the slot since, so only the registered one clears it.
  if (DH::Ctx<BarLive>().instance.get() == this) DH::Ctx<BarLive>().instance.reset();
}

void BarController::OnEnable() {
  if (MoneyBar* special = specialBar.get()) special->gameObject().SetActive(false);
  setEnableCandy(false);
  if (MoneyBar* crystal = crystalBar.get())
    subscriptions_ += crystal->OnClick.Subscribe([this] { crystalBarOnClick(); });
  subscriptions_ += DH::CoreData::GameStateChanged().Subscribe([this] { OnGameStateChanged(); });
}

void BarController::OnDisable() {
  // The special bar's click is held outside subscriptions_, so clearing the set alone would leave
  // it connected.
  setEnableCandy(false);
  subscriptions_.clear();
}

void BarController::setEnableCandy(bool value) {
  // Leaving early on an unchanged value keeps a repeated call from subscribing again.
  if (value == enableCandy_) return;
  enableCandy_ = value;
  if (value) {
    if (MoneyBar* special = specialBar.get())
      specialClick_ = special->OnClick.Subscribe([this] { specialBarOnClick(); });
  } else {
    specialClick_.reset();
  }
}

void BarController::crystalBarOnClick() {
  if (InRace()) return;
  DH::SplashController* registry = DH::SplashController::Instance();
  if (!registry) return;
  if (DH::SplashCoinsShop* shop = registry->splashCoinsShop.get()) {
    shop->needCrystals = -1;  // no shortfall to mention
    shop->OpenSplash();
  }
}

void BarController::specialBarOnClick() {
  DH::SplashController* registry = DH::SplashController::Instance();
  if (!registry) return;
  if (DH::SplashBase* offer = registry->getTokensOffer.get()) offer->OpenSplash();
}

// Hides the plus icon in the same states in which crystalBarOnClick ignores a click.
void BarController::OnGameStateChanged() {
  MoneyBar* crystal = crystalBar.get();
  if (!crystal) return;
  if (InRace()) crystal->disablePlusIcon();
  else crystal->enablePlusIcon();
}

}  // namespace DH2
