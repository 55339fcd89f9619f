#pragma once
// What the content folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireContent();
}  // namespace DH
