#include "vehicle/Wiring.h"

namespace DH {

void WireVehicle() {}

}  // namespace DH
