#pragma once
// The program's composition: every subsystem of the game registered once, its wiring run once per
// process, before the first frame. The game, the tools, the tests and the benchmarks call it.
namespace DH::App {
void WireSubsystems();
}  // namespace DH::App
