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
#include "economy/offers/Gifts.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/CurrencyItem.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SplashLotteryPrize : public GiftQueueDialog {
 public:
  Engine::Ref<::ShadowTextMesh> lotteryCoinsTextMesh;

  // The registry's prize dialog of the scene, or null.
  static SplashLotteryPrize* Find();

 protected:
  void UpdateView() override;
  // The card leaves the queue before its action runs, and the queue is emptied: one prize is granted.
  void okBtnClick() override;
  const char* DialogName() const override { return "SplashLotteryPrize"; }

 private:
  void nextGift();
};

}  // namespace DH
