#pragma once
// What the menu folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireMenu();
}  // namespace DH
