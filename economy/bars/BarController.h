#pragma once
// The menu's currency bar: one object that travels onto whichever screen shows the balances
// (BarController::Show), with a crystal bar that opens the coins shop and a special bar that
// opens the tokens offer while candy is on.
#include "platform/context.h"
#include "economy/bars/MoneyBar.h"
#include "platform/events.h"
#include "platform/object.h"

namespace DH2 {

class BarController : public Engine::Component {
 public:
  Engine::Ref<MoneyBar> specialBar;
  Engine::Ref<MoneyBar> crystalBar;

  // Set at creation; else the first bar in the loaded scenes.
  static BarController* Instance();
  // Re-parents the bar under `obj`'s object at its origin and shows it; nothing without a bar.
  static void Show(Engine::Component* obj);

  bool enableCandy() const { return enableCandy_; }
  // On: the special bar's click opens the tokens offer; off: it does nothing.
  void setEnableCandy(bool value);

  void crystalBarOnClick();
  void specialBarOnClick();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnGameStateChanged();
  bool enableCandy_ = false;
  Engine::SubscriptionSet subscriptions_;
  Engine::Subscription specialClick_;
};

}  // namespace DH2
