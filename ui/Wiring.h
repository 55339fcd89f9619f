#pragma once
// What the ui folder hands the layers below it at start (see core/boot/Subsystems.h).
namespace DH {
void WireUi();
}  // namespace DH
