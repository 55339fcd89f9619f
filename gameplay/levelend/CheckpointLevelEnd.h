#pragma once
// The continue panel inside the level-end dialog: after a failed run that took a checkpoint it
// offers, for 9.999 seconds behind a count-down number and a ring, to continue from that
// checkpoint, paid in crystals or with a rewarded video. Continuing restores the run to the
// checkpoint's snapshot, lets the rover builder rebuild the rover there, goes back to the race
// and closes the level-end dialog.
#include "platform/context.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"

class ShadowTextMesh;

namespace DH {

class CheckPoint;
namespace UI {
class SimpleBtn;
class CircleBar;
}  // namespace UI

class CheckpointLevelEnd : public Engine::Component {
 public:
  struct Live {
    Engine::Event<> OnReset;
  };
  static constexpr float TIME_TO_SKIP_CHECKPOINT = 9.999f;

  Engine::Ref<UI::SimpleBtn> adButton;
  Engine::Ref<ShadowTextMesh> adButtonText;
  Engine::Ref<Engine::SpriteRenderer> adButtonTextIcon;
  Engine::Ref<UI::CircleBar> circleBar;
  Engine::Ref<ShadowTextMesh> counterText;
  Engine::Ref<Engine::UICollider> item;  // the skip control
  Engine::Ref<UI::SimpleBtn> crystalsButton;
  float spaceBetweenButtons = 5.4f;
  Engine::Ref<CheckPoint> checkPoint;
  float secondsToEnd = 0;
  bool pause = false;
  bool skipCheckpoint = false;

  // Raised with the checkpoint at the start of a continue (the rover builder rebuilds there; the
  // event is the rover's, which stands below the race), and at its end (the level-end dialog closes).
  static Engine::Event<CheckPoint*>& OnCheckpointStartLoading();
  static Engine::Event<>& OnReset() { return Ctx<Live>().OnReset; }

  bool adEnable() const { return adEnableCache; }
  void setAdEnable(bool value);

  // The count-down; the level-end dialog's show sequence runs it to its end.
  Engine::Routine CountdownAnimation();
  // The number shown for the seconds left.
  static int CountNumber(float secondsLeft);
  // The ring's angle for the seconds left.
  static float RingAngle(float secondsLeft);

  void checkPointButtonCrystalsClick(Engine::Object* sender = nullptr);
  void watchVideoBtnClick(Engine::Object* sender = nullptr);
  void close();
  void buyCheckPoint();
  void onDiscard();
  void onAdRewardedVideoResultSuccess();
  void onAdRewardedVideoFinished(int type);
  // Restores the run to the panel's checkpoint and goes back to the race.
  void ResetAllParams();
  // The same for a given checkpoint; nothing without one.
  static void ResetAllParams(CheckPoint* checkpoint);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void show(int number, float ringAngle);
  Engine::Routine onPressedRetryButton_WithW(bool succ);
  bool adEnableCache = false;
  Engine::SubscriptionSet controls_, ads_;
};

}  // namespace DH
