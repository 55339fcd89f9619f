#pragma once
// What the outside services hand the boot at start: the audio manager, the start of the
// crash-reporting and games-service facades, and the local notifications.
namespace DH {

void RegisterServicesBoot();

}  // namespace DH
