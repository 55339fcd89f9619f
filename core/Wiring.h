#pragma once
// What the core folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireCore();
}  // namespace DH
