#pragma once
// The flip reward of the race view: it adds up the rover's turn while it flies and pays a fixed
// number of coins for one front flip and one back flip (a flip counts at 320 degrees), and
// announces each paid flip, which the trophy tasks count.
#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH {

class FlipBooble : public Engine::Component {
 public:
  struct Live {
    Engine::Event<> RoverFlipAction{};
  };
  static constexpr float turnOffAnimationTime = 1.0f;
  static constexpr float oneFlipDegress = 320.0f;
  Engine::Ref<Engine::TextMesh> textMesh;
  Engine::Ref<Engine::SpriteRenderer> coinsIcon;
  Engine::Ref<Engine::GameObject> coinsIconTr;
  bool isFlightNow = false;
  float sumDegress = 0;
  float lastDegress = 0;
  int possibleCountBackFlips = 1;
  int possibleCountFronFlips = 1;

  // Raised once per paid flip.
  static Engine::Event<>& RoverFlipAction() { return Ctx<Live>().RoverFlipAction; }

  void onStartFlightHandle();
  void onEndFlight();
  void onTiltChangedHandle();
  bool canApplyTiltChanged() const;
  void stopHotweens();
  float calculateWidthOfBloc() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::TweenPtr textMeshAnimationCache, coinsIconAnimationCache;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH
