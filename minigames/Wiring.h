#pragma once
// What the minigames folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireMinigames();
}  // namespace DH
