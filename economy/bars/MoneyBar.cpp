/*
 * Mirrors the balance and the enabled flag of one currency on a counter bar. OnEnable subscribes
 * to both and then draws the present state itself, since the events report only later changes.
 * Clicks are passed on through OnClick, while press and release scale the bar if its plus icon
 * shows. OnDisable drops the subscriptions.
 */
#include "economy/bars/MoneyBar.h"

#include "economy/currency/CurrencyManager.h"
#include "ui/text/TextFormatter.h"

void MoneyBar::OnEnable() {
  DH::Currency& currency = DH::CurrencyManager::GetCurrency(CurrencyType);
  subscriptions_ += currency.onBalanceChange.Subscribe([this] { updateMesh(); });
  subscriptions_ += currency.onEnableChanged.Subscribe([this] { updateBar(); });
  if (CounterText* counter = currencyCounterText.get())
    counter->Formatter = [](int v) { return TextFormatter::FormatNumber(v); };
  updateMesh();
  updateBar();
  if (!isActiveAndEnabled()) return;  // the currency is off: the bar hid itself
  // Connected last, so a bar that has just hidden itself adds no input handlers.
  if (Engine::UICollider* item = barUIItem.get()) {
    subscriptions_ += item->onDown.Subscribe([this](const Engine::TouchInfo&) { barOnDown(); });
    subscriptions_ += item->onUp.Subscribe([this](const Engine::TouchInfo&) { barOnUp(); });
    subscriptions_ += item->onClick.Subscribe([this](const Engine::TouchInfo&) { OnClick.Raise(); });
  }
}

void MoneyBar::OnDisable() { subscriptions_.clear(); }

void MoneyBar::updateMesh() {
  if (CounterText* counter = currencyCounterText.get())
    counter->SetWithAnimation(DH::CurrencyManager::GetCurrency(CurrencyType).Balance());
}

void MoneyBar::updateBar() {
  gameObject().SetActive(DH::CurrencyManager::GetCurrency(CurrencyType).Enabled());
}

// A missing icon counts as not shown, so a bar without one does not scale when pressed.
bool MoneyBar::PlusShown() const {
  Engine::SpriteRenderer* plus = pluseIconSprite.get();
  return plus && plus->gameObject().activeSelf();
}

void MoneyBar::enablePlusIcon() {
  if (Engine::SpriteRenderer* plus = pluseIconSprite.get()) plus->gameObject().SetActive(true);
}

void MoneyBar::disablePlusIcon() {
  if (Engine::SpriteRenderer* plus = pluseIconSprite.get()) plus->gameObject().SetActive(false);
}

void MoneyBar::barOnDown() {
  // Grows by 5 percent in 0.1 seconds. The release tween takes the same cached slot, so it
  // replaces this one.
  if (PlusShown()) setBarTween(Engine::DOScale(transform(), 1.05f, TOKENS_ANIMATION_DURATION));
}

void MoneyBar::barOnUp() {
  if (PlusShown()) setBarTween(Engine::DOScale(transform(), 1.0f, TOKENS_ANIMATION_DURATION));
}
