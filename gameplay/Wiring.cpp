#include "gameplay/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "gameplay/profile/GameplayProfileAreas.h"

namespace DH {

void WireGameplay() {
  // The Christmas levels are the race's profile area, and the current run its level record.
  ProfileAreas::Register(ProfileAreaPlace::Xmas2016Mission, "gameplay", std::make_shared<Xmas2016MissionArea>());
  ProfileAreas::CurrentRunRecord().Set("gameplay", &CurrentRunAsRecord);
}

}  // namespace DH
