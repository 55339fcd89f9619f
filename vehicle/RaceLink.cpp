/*
 * Defines the accessors that RoverHooks declares, one hook per name, through a macro.
 */
#include "vehicle/RaceLink.h"

namespace DH {

// The static inside the function is built on the first call, so registering a hook does not depend
// on the order in which files initialise their globals. Commas inside a signature's parentheses do
// not split the macro's arguments.
#define DH_ROVER_HOOK(name, signature)               \
  Hook<signature>& RoverHooks::name() {              \
    static Hook<signature> hook("RoverHooks." #name); \
    return hook;                                     \
  }

DH_ROVER_HOOK(PartLevel, int(PartType))
DH_ROVER_HOOK(InitConstructionZone, void(RoverDataModel&))
DH_ROVER_HOOK(SaveConstructionZone, void(RoverDataModel&, PartSlot*))
DH_ROVER_HOOK(ScenePartManager, Engine::Ref<PartManager>())
DH_ROVER_HOOK(BuildScreenSetUp, void(RoverDataModel&))
DH_ROVER_HOOK(ShownCellPositions, RoverHooks::Matrix(BuildAreaUIView*))
DH_ROVER_HOOK(CheckpointTaken, void(CheckPoint*))
DH_ROVER_HOOK(CheckpointReloaded, void())
DH_ROVER_HOOK(CheckpointStartPosition, Engine::Vector3())
DH_ROVER_HOOK(MileageRunsPastFinish, bool())
DH_ROVER_HOOK(DrivingCopy, Engine::Template(PartType))
DH_ROVER_HOOK(CarriesWheelPhysics, bool(PartType))
DH_ROVER_HOOK(PartExperience, void(int, RoverHooks::PartGain, PartType))

#undef DH_ROVER_HOOK

}  // namespace DH
