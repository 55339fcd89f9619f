#pragma once
// Beside the lottery board: the ticket box (a ticket or a board in play shows the tap-and-match
// hint, none offers a ticket for crystals with a pulsing buy button) and the hand-over of a won
// prize, kept in "LotteryGift" until the player confirms it in the prize dialog. The collection
// page lists the collectible parts and items with how many the player owns.
#include <map>
#include <vector>

#include "minigames/lottery/LotteryPoolData.h"
#include "minigames/lottery/SplashLotteryPrize.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/pages/ObjectSwitcher.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "progression/events/XmasCollection.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class LotteryMenu;
class LotteryCollection;

class LotteryBox : public Engine::Component {
 public:
  enum class BoxStats : int { None = 0, HasTicket = 1, NoTickets = 2 };
  static constexpr int TAP_AND_MATCH = 0;
  static constexpr int COST = 1;

  Engine::Ref<LotteryMenu> lotteryMenu;
  Engine::Ref<Engine::GameObject> buyBtnContainer;
  Engine::Ref<UI::SimpleBtn> buyBtn, infoBtn;
  DH2::ObjectSwitcher switcher;
  Engine::Ref<Engine::GameObject> tapAndMatch;
  Engine::Ref<::ShadowTextMesh> TapAndMatchTextMesh;
  Engine::Ref<::ShadowTextMesh> CostTextMesh;
  Engine::Ref<LotteryCollection> collection;

  int TicketBalance() const;
  BoxStats stat() const { return statCache; }
  void setStat(BoxStats value);
  void saveWinnedGift(const MiniGame::LotteryPrize& prize);
  void showSplashLotteryPrize();
  void giveGiftAction(SplashLotteryPrize::Gift& gift);
  void buyTicket();
  void OnTicketBalanceChangedAction();
  void checkUngivedPrize();
  void infoButtonClickedAction();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void putGift(const MiniGame::LotteryPrize& prize);
  BoxStats statCache = BoxStats::None;
  Engine::TweenPtr pulseTween;
  Engine::Subscription balance_, info_, buy_;
};

class LotteryCollection : public Engine::Component {
 public:
  static constexpr int MinimalPrizeCoins = 10000;
  Engine::Ref<DH2::Page> page;
  Engine::Ref<Engine::Transform> container;
  Engine::Ref<::ShadowTextMesh> descriptionText;
  std::map<int, Engine::Ref<XmasPartSlot>> idToSlot;
  std::vector<Engine::Ref<XmasPartSlot>> slots;
  std::vector<Engine::Ref<XmasPartSlot>> gifts;

  static LotteryCollection* Instance();
  void UpdateView();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace DH
