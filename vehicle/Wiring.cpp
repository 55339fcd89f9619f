#include "vehicle/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "vehicle/profile/PartsProfileArea.h"

namespace DH {

void WireVehicle() {
  // The part inventory is the vehicle's profile area.
  ProfileAreas::Register(ProfileAreaPlace::Parts, "vehicle", std::make_shared<PartsArea>());
}

}  // namespace DH
