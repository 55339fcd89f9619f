#pragma once
// What the gameplay folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireGameplay();
}  // namespace DH
