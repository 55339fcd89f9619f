#pragma once
// What the sync folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireSync();
}  // namespace DH
