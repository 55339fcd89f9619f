#pragma once
// On the roulette page: the way to the lottery page, by its button, by scrolling the swipe area
// past its middle, or by itself 2 s after the roulette has run out of spins and turned
// unavailable. All three only while the lottery is enabled.
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routines.h"
#include "platform/scroll.h"
#include "minigames/SwipeArea.h"
#include "ui/pages/PageController.h"
#include "ui/widgets/Buttons.h"

class MinigamesSwitcher : public Engine::Component {
 public:
  Engine::Ref<DH::UI::SimpleBtn> btn;
  Engine::Ref<DH2::Page> roulettePage, lotteryPage;
  Engine::Ref<Engine::ScrollableArea> area;

  void btnClickAction();
  void OnScrollAction(Engine::ScrollableArea& a);
  void onSpinsAvailableChanged();
  Engine::Routine CheckRouletteSpins();
  void onComeInStart();
  void DisableLottery();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Engine::SubscriptionSet handlers_;
};
