#pragma once
// The news ticker: a one-line strip whose text the sync server supplies scrolls from right to
// left, one pass after another, each pass 30 seconds whatever the text's length. The bar asks
// for the text whenever it is shown and picks up a newer text at the start of its next pass.
#include "platform/events.h"
#include "platform/object.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH {

class TickerBar : public Engine::Component {
 public:
  struct Tuning {
    float AnimationTime = 30;
  };
  // The length of one pass in seconds.
  static float& AnimationTime();

  Engine::Ref<Engine::TextMesh> textMesh;
  // The bar that moves: its own transform.
  Engine::Transform* thisTransform() { return &transform(); }

  // Where a pass ends: left of the strip by the screen's width and the text's width.
  float PassTarget() const;
  bool Running() const { return localMoveAnimation_ && localMoveAnimation_->IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void updateBar();
  void loadFailed();

  Engine::TweenPtr localMoveAnimation_;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH
