#pragma once
// The milestones of a level: a checkpoint lights up the first time the rover reaches it in a
// race; the rover then keeps which of its parts still stand and the checkpoint keeps a snapshot of
// the run, so a failed run can be continued there; the finish flag gives the level its length and
// ends the race when reached.
#include <memory>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/sprites.h"
#include "platform/text.h"

namespace DH {

class LevelParam;

// The restart area of a checkpoint and the snapshot of the run taken there.
struct CheckpointSettings {
  float gizmoHeight = 0, gizmoWidth = 0;
  // The centre of the restart area.
  Engine::Ref<Engine::GameObject> gizmoCenter;
  Engine::Color gizmoColor{1, 0, 0, 1};
  // The current run itself once the snapshot was taken; until then an empty run of its own.
  std::shared_ptr<LevelParam> ownLevelParam;
  LevelParam* levelParam = nullptr;
  int lastTimePointIndex = 0;
  float energy = 0, energyLimit = 0, energyRealLimit = 0;
  float mileage = 0;
  float totalDistanceTravelled = 0;
  float recordMileage = 0;
  float oldRecordMileage = 0;
  float progress = 0;
  bool turboIsActivated = false, anyPartWasBroken = false;
  bool alreadyActiveVideo = false;
  bool cabinRoofIsAlive = false;

  CheckpointSettings();
};

class CheckPoint : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  static constexpr float textAnimationTime = 1.5f;
  static constexpr float ozDefPosition = 1;
  static constexpr int minCrystalsCount = 1;

  Engine::Ref<Engine::SpriteRenderer> checkPointLamp;
  Engine::Ref<Engine::TextMesh> ckeckPointTextMesh;
  CheckpointSettings checkpointSettings;
  int countOfTry = 1;
  bool wasTriggered = false;
  float yPosCoeff = 1;

  // The checkpoint the run was last saved at, or none.
  static Engine::Ref<CheckPoint>& LastTakenCheckpoint();
  // Raised with the checkpoint when it is taken.
  static Engine::Event<CheckPoint*>& OnCheckpointCompleted();

  Engine::Transform& objectTransform() { return transform(); }
  // Where a rover rebuilt here is placed relative to: the restart area's centre, yPosCoeff lower.
  Engine::Vector3 RoverStartPosition() const;
  // Metres from the rover container to the restart area.
  float CheckPointDistance() const;
  int priceOfCheckpoint() const;
  int PriceInCrystalsOfCheckpoint() const;
  // Takes the checkpoint when the race runs and it was not taken yet.
  void TryTake();


 protected:
  void Start() override;
  void OnTriggerEnter2D(Engine::Collider2D*) override { TryTake(); }
  void OnTriggerStay2D(Engine::Collider2D*) override { TryTake(); }

 private:
  Engine::Routine captionAnimation();
};


// The finish flag's animation and the dialogs that follow the finish.
class PointerFinishAnimationController : public Engine::Component {
 public:
  Engine::Ref<Engine::GameObject> screenAppSpriteAnimator;
  Engine::Ref<Engine::GameObject> lightLampSpriteAnimator;
  // The length of the finish-screen clip.
  float screenClipSeconds = 1.0f;
  void Play();

 private:
  Engine::Routine playClip();
  Engine::Routine afterClip();
  void dialogStep();
};

namespace Trigger {

class FinishFlag : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  static constexpr float ozDefPosition = 1;
  Engine::Ref<PointerFinishAnimationController> pointerFinishAnimationController;
  bool wasTriggered = false;

  // The finish flag of the loaded level.
  static FinishFlag* Instance();
  Engine::Transform& objectTransform() { return transform(); }
  void TryFinish();

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(Engine::Collider2D*) override { TryFinish(); }
  void OnTriggerStay2D(Engine::Collider2D*) override { TryFinish(); }
};

}  // namespace Trigger

}  // namespace DH

// The continue panel of the level-end dialog, whose events the rover builder hears.
#include "gameplay/levelend/CheckpointLevelEnd.h"
