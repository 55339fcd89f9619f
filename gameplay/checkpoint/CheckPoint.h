#pragma once
// Checkpoints: the run snapshot taken when the rover first touches one, and the continue from it.
#include <memory>

#include "core/context/GameContext.h"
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
  struct Live;  // what changes while the game runs
  CheckpointSettings checkpointSettings;
  int countOfTry = 0;
  float yPosCoeff = 0;

  static Engine::Ref<CheckPoint>& LastTakenCheckpoint();
  static Engine::Event<CheckPoint*>& OnCheckpointCompleted();

  // Where a rover rebuilt at this checkpoint is moved to.
  Engine::Vector3 RoverStartPosition() const {
    Engine::Vector3 p = transform().TransformPoint(checkpointSettings.gizmoCenter);
    p.y -= yPosCoeff;
    return p;
  }
};

struct CheckPoint::Live {
  Engine::Ref<CheckPoint> LastTakenCheckpoint{};
  Engine::Event<CheckPoint*> OnCheckpointCompleted{};
};

inline auto CheckPoint::LastTakenCheckpoint() -> Engine::Ref<CheckPoint>& { return DH::Ctx<Live>().LastTakenCheckpoint; }
inline auto CheckPoint::OnCheckpointCompleted() -> Engine::Event<CheckPoint*>& { return DH::Ctx<Live>().OnCheckpointCompleted; }

// The continue panel of a checkpoint.
class CheckpointLevelEnd {
 public:
  struct Live;  // what changes while the game runs
  static Engine::Event<CheckPoint*>& OnCheckpointStartLoading();
  // The player continues from the checkpoint: raises OnCheckpointStartLoading, then restores the
  // current run from the checkpoint's snapshot (energy limits and energy, mileage, record mileage,
  // progress, distance, the time points up to the snapshot's) and the counts of active parts from
  // the copy saved with it. Nothing without a checkpoint.
  static void ResetAllParams(CheckPoint* checkpoint);
};

struct CheckpointLevelEnd::Live {
  Engine::Event<CheckPoint*> OnCheckpointStartLoading{};
};

inline auto CheckpointLevelEnd::OnCheckpointStartLoading() -> Engine::Event<CheckPoint*>& { return DH::Ctx<Live>().OnCheckpointStartLoading; }

}  // namespace DH
