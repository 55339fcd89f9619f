#include "vehicle/Wiring.h"

#include "vehicle/VehicleConfiguration.h"

namespace DH {

void WireVehicle() {
  RegisterVehicleConfiguration();
}

}  // namespace DH
