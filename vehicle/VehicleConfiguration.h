#pragma once
// What the vehicle hands the configuration's loader at start: the apply step of the garage slot
// prices.
namespace DH {

void RegisterVehicleConfiguration();

}  // namespace DH
