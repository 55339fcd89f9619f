#pragma once
// What the progression folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireProgression();
}  // namespace DH
