#include "economy/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "economy/profile/EconomyProfileAreas.h"

namespace DH {

void WireEconomy() {
  // The coins and the equipment are the economy's profile areas.
  ProfileAreas::Register(ProfileAreaPlace::Coins, "economy", std::make_shared<CoinsProfileArea>());
  ProfileAreas::Register(ProfileAreaPlace::Equipment, "economy", std::make_shared<EquipmentArea>());
}

}  // namespace DH
