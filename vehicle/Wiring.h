#pragma once
// What the vehicle folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireVehicle();
}  // namespace DH
