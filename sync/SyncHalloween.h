#pragma once
namespace DH {
// Registers the Halloween event board's requests with its service.
void RegisterSyncHalloween();
}
