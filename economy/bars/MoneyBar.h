#pragma once
// The counter bar of one currency: the animated balance, an optional plus icon and an optional
// clickable area. It follows the balance and hides itself while its currency is disabled.
#include "ui/util/CurrencyItem.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "ui/text/CounterText.h"
#include "ui/text/ShadowTextMesh.h"

class MoneyBar : public Engine::Component {
 public:
  static constexpr float TOKENS_ANIMATION_DURATION = 0.1f;

  // The bar's click, for its owner.
  Engine::Event<> OnClick;
  Engine::Ref<ShadowTextMesh> textMesh;         // texts of the template, not driven here
  Engine::Ref<ShadowTextMesh> CoinsFlightText;
  DH::CurrencyType CurrencyType = DH::CurrencyType::COINS;
  Engine::Ref<Engine::UICollider> barUIItem;    // may be absent
  Engine::Ref<Engine::SpriteRenderer> pluseIconSprite;  // may be absent
  Engine::Ref<CounterText> currencyCounterText;
  Engine::TweenPtr barTweenCache;

  const Engine::TweenPtr& barTween() const { return barTweenCache; }
  void setBarTween(Engine::TweenPtr t) { Engine::ReplaceTween(barTweenCache, std::move(t)); }

  void enablePlusIcon();
  void disablePlusIcon();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void updateMesh();
  void updateBar();
  void barOnDown();
  void barOnUp();
  bool PlusShown() const;
  Engine::SubscriptionSet subscriptions_;
};
