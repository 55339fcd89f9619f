#pragma once
// What the services folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireServices();
}  // namespace DH
