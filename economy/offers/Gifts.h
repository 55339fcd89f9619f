#pragma once
// The gift dialogs: SplashGift shows a queue of gift cards (a part, an equipment item or an amount
// of a currency) one after another, each granted by its OK; SplashGiveGift congratulates the
// player on a finished seasonal event, and on closing grants the event's gift and spends the
// event's tokens. Neither stops the game time.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CurrencyItem.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SpecialEventItem;

// A dialog that shows a queue of gift cards (a part, an equipment item or an amount of a currency)
// one after another, skipping cards of no kind; opened with nothing to show, it closes on its first
// frame. Each card is granted by its OK, the way the dialog says.
class GiftQueueDialog : public SplashBase {
 public:
  enum class Type : int { None = 0, Part = 1, Equipment = 2, Currency = 3 };

  // One card of the queue.
  class Gift {
   public:
    using Action = std::function<void(Gift&)>;
    // An amount of a currency.
    Gift(int spriteId, std::string text, CurrencyType currency, int money, Action onPressOk = {});
    // A part or an equipment item by its id (an id of neither kind makes a card of no type).
    Gift(int spriteId, Action onPressOk = {});

    int spriteId = 0;
    int money = 0;
    CurrencyType currency = CurrencyType::COINS;
    Action onPressOk;
    std::string text;
    Type type = Type::None;

    // The card's action when it has one (it decides whether to grant), else the grant.
    void PressOk();
    void GiveGift();
  };

  Engine::Ref<::ShadowTextMesh> titleText;
  float titleTextWidth = 9;
  Engine::Ref<Engine::SpriteRenderer> partIcon;
  Engine::Ref<UI::SimpleBtn> okBtn;
  Engine::Ref<::ShadowTextMesh> countText;
  // How the scene shows a card's picture (the pictures are the scene's).
  std::function<void(Engine::SpriteRenderer&, const Gift&)> showIcon;

  GiftQueueDialog& Clear();
  GiftQueueDialog& AddFirst(Gift gift);
  GiftQueueDialog& AddLast(Gift gift);
  const std::deque<Gift>& Queue() const { return allGifts; }
  const Gift* Current() const { return currentGift ? &*currentGift : nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The next card of a kind, or none left.
  bool findGift();
  virtual void UpdateView() = 0;
  virtual void okBtnClick() = 0;
  // The dialog's name in its log lines.
  virtual const char* DialogName() const = 0;

  std::deque<Gift> allGifts;
  std::optional<Gift> currentGift;
  Engine::Subscription ok_, reopen_;
  // Opened with nothing to show: closed on its first frame, once the registry holds it open.
  bool closeEmpty_ = false;
};

// The event gifts' dialog: each card goes out with the closing animation and the next one comes in
// with the opening one.
class SplashGift : public GiftQueueDialog {
 protected:
  void UpdateView() override;
  void okBtnClick() override;
  const char* DialogName() const override { return "SplashGift"; }

 private:
  void nextGift();
};

class SplashGiveGift : public SplashBase {
 public:
  Engine::Ref<::ShadowTextMesh> headLabelMesh;
  Engine::Ref<Engine::TextMesh> messageText;
  Engine::Ref<Engine::TextMesh> moneyText;
  Engine::Ref<Engine::SpriteRenderer> giftIcon;
  Engine::Ref<UI::SimpleBtn> btnTakeIt;

  // Fills the dialog for an event (none: the event of the current run).
  void configurateSplashContent(std::shared_ptr<SpecialEventItem> item);
  void configurateSplashContent();
  void CloseSplash() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override {}
  void OnDestroy() override {}

 private:
  std::shared_ptr<SpecialEventItem> eventItemCached;
  Engine::Subscription take_;
};

}  // namespace DH
