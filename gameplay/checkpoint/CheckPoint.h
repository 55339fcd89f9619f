#pragma once
// Checkpoints: the run snapshot taken when the rover first touches one, and the continue from it.
#include <memory>

#include "platform/engine.h"

namespace DH {

class LevelParam;

struct CheckpointSettings {
  LevelParam* levelParam = nullptr;
  float energy = 0;
  float energyLimit = 0;
  float energyRealLimit = 0;
  float mileage = 0;
  bool turboIsActivated = false;
  bool anyPartWasBroken = false;
  bool cabinRoofIsAlive = true;
  int lastTimePointIndex = -1;
  float recordMileage = 0;
  float progress = 0;
  float totalDistanceTravelled = 0;
  Engine::Vector3 gizmoCenter{};
};

class CheckPoint : public Engine::Component {
 public:
  CheckpointSettings checkpointSettings;
  int countOfTry = 0;
  float yPosCoeff = 0;

  static inline Engine::Ref<CheckPoint> LastTakenCheckpoint;
  static inline Engine::Event<CheckPoint*> OnCheckpointCompleted;

  // Where a rover rebuilt at this checkpoint is moved to.
  Engine::Vector3 RoverStartPosition() const {
    Engine::Vector3 p = transform().TransformPoint(checkpointSettings.gizmoCenter);
    p.y -= yPosCoeff;
    return p;
  }

  static void ResetForTests() {
    LastTakenCheckpoint.reset();
    OnCheckpointCompleted.Clear();
  }
};

// The continue panel of a checkpoint.
class CheckpointLevelEnd {
 public:
  static inline Engine::Event<CheckPoint*> OnCheckpointStartLoading;
  static void ResetForTests() { OnCheckpointStartLoading.Clear(); }
};

}  // namespace DH
