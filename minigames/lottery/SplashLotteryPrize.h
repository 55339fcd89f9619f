#pragma once
// The dialog that presents a won prize of the lottery: a part, an equipment item or an amount of
// a currency. The caller fills its queue and opens it; OK grants exactly one gift (by the gift's
// own callback when it has one). It leaves the game time running while it is open.
#include <deque>
#include <functional>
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

class SplashLotteryPrize : public SplashBase {
 public:
  enum class Type : int { None = 0, Part = 1, Equipment = 2, Currency = 3 };

  class Gift {
   public:
    using Action = std::function<void(Gift&)>;
    Gift(int spriteId, std::string text, CurrencyType currency, int money, Action onPressOk = {});
    Gift(int spriteId, Action onPressOk = {});

    int spriteId = 0;
    int money = 0;
    CurrencyType currency = CurrencyType::COINS;
    Action onPressOk;
    std::string text;
    Type type = Type::None;

    void PressOk();
    void GiveGift();
  };

  Engine::Ref<::ShadowTextMesh> titleText;
  float titleTextWidth = 9;
  Engine::Ref<Engine::SpriteRenderer> partIcon;
  Engine::Ref<UI::SimpleBtn> okBtn;
  Engine::Ref<::ShadowTextMesh> countText;
  Engine::Ref<::ShadowTextMesh> lotteryCoinsTextMesh;
  // How the scene shows a gift's picture (the pictures are the scene's).
  std::function<void(Engine::SpriteRenderer&, const Gift&)> showIcon;

  // The registry's prize dialog of the scene, or null.
  static SplashLotteryPrize* Find();

  SplashLotteryPrize& Clear();
  SplashLotteryPrize& AddFirst(Gift gift);
  SplashLotteryPrize& AddLast(Gift gift);
  const std::deque<Gift>& Queue() const { return allGifts; }
  const Gift* Current() const { return currentGift ? &*currentGift : nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool findGift();
  void UpdateView();
  void okBtnClick();
  void nextGift();

  std::deque<Gift> allGifts;
  std::optional<Gift> currentGift;
  Engine::Subscription ok_, reopen_;
  bool closeEmpty_ = false;
};

}  // namespace DH
