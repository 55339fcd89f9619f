#pragma once
// The rover stands below the race: the race controller, the checkpoints, the game modes and the
// build screen are above it, and so are the part content and the progression. This is how they
// meet without the rover knowing them.
//
// RaceSignals: what the race tells the rover. The race raises these under its own names
// (GameController::GameIsRunning() and the others return them), and the rover's builder, damage
// and model hear them here; they belong to the game context, like every class-wide event.
//
// RoverHooks: what the rover asks of the layers above it. The race, the content and the
// progression register these at start (their wiring functions); a hook nobody registered gives
// what the rover did when the thing above was absent (no mode: part level 0; no build screen:
// the cells at their plain pitch; no template: no part).
#include <vector>

#include "core/state/GameKeys.h"
#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "ui/util/Hook.h"

namespace DH {

class CheckPoint;
class BuildAreaUIView;
class PartManager;
class PartSlot;
class RoverDataModel;

struct RaceSignals {
  // A race starts: the rover builder builds the rover (GameController::GameIsRunning()).
  Engine::Event<> GameIsRunning;
  // The grid is cleared or refilled: the rover model empties it (GameController::ClearConstructorZone()).
  Engine::Event<> ClearConstructorZone;
  // A checkpoint is taken: the rover's damage keeps what still stands (CheckPoint::OnCheckpointCompleted()).
  Engine::Event<CheckPoint*> OnCheckpointCompleted;
  // A run continues at the last checkpoint: the builder rebuilds the rover there
  // (CheckpointLevelEnd::OnCheckpointStartLoading()).
  Engine::Event<CheckPoint*> OnCheckpointStartLoading;

  static RaceSignals& Get() { return Ctx<RaceSignals>(); }
};

struct RoverHooks {
  using Matrix = std::vector<std::vector<Engine::Vector3>>;
  // Why a part gives experience.
  enum class PartGain { add_part, upgrade };

  // --- the race (gameplay) ---
  // The level the current mode builds a part kind at (0: as it stands).
  static Hook<int(PartType)>& PartLevel();
  // The current mode fills the model's grid on its first frame.
  static Hook<void(RoverDataModel&)>& InitConstructionZone();
  // The current mode keeps a changed cell of the model's grid.
  static Hook<void(RoverDataModel&, PartSlot*)>& SaveConstructionZone();
  // The race scene's part templates, for a model that has none of its own.
  static Hook<Engine::Ref<PartManager>()>& ScenePartManager();
  // The build screen's share of the model's first-frame set-up: it starts when it has not yet,
  // and the model reads the cell positions it shows.
  static Hook<void(RoverDataModel&)>& BuildScreenSetUp();
  // The cell positions the build screen shows in its normal presentation (the builder's own
  // screen, else the race scene's); none without a screen.
  static Hook<Matrix(BuildAreaUIView*)>& ShownCellPositions();
  // A checkpoint was taken and the rover's cells kept: the race remembers the checkpoint and
  // takes its snapshot of the run there.
  static Hook<void(CheckPoint*)>& CheckpointTaken();
  // The rover was rebuilt at the last checkpoint: one more try there.
  static Hook<void()>& CheckpointReloaded();
  // Where a rover rebuilt at the last checkpoint stands, relative to its grid (none taken: 0).
  static Hook<Engine::Vector3()>& CheckpointStartPosition();
  // Whether the current mode lets the distance run on past the level's length (the tournament's
  // endless track).
  static Hook<bool()>& MileageRunsPastFinish();

  // --- the part content ---
  // A driving copy of the kind (its content object with its bodies and physics); empty for a
  // kind without one.
  static Hook<Engine::Template(PartType)>& DrivingCopy();
  // Whether the kind's driving copy carries the ordinary wheel physics.
  static Hook<bool(PartType)>& CarriesWheelPhysics();

  // --- the progression ---
  // Experience for a part added to the inventory or upgraded.
  static Hook<void(int amount, PartGain why, PartType type)>& PartExperience();
};

}  // namespace DH
