#pragma once
// What the economy folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireEconomy();
}  // namespace DH
