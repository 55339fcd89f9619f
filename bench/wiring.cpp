// The benchmarks run the game's code as the program composes it: every subsystem wired once,
// before the first benchmark.
#include "app/Wiring.h"

namespace {
const bool kWired = (DH::App::WireSubsystems(), true);
}  // namespace
