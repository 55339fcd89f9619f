#pragma once
// The game's subsystems as the program is composed of them. Each subsystem hands the layers below
// it what they call without knowing it (profile areas, configuration sections, dialogs, services,
// boot steps) in a wiring function of its own; the program (`app/`) registers every subsystem here
// once, and `WireAll` runs their wiring, bottom layer first, before the first frame.
//
// The registrations belong to the program, not to one game: they are kept for the process, and a
// fresh game context (a new game, a test's fresh start) finds them in place.
#include <string>

namespace DH {

class Subsystems {
 public:
  using Wire = void (*)();
  // Registers the subsystem `name` (its folder) at `layer` (its place in the order, bottom up);
  // a name registered twice is refused, with an error line naming both registrations.
  static bool Register(const std::string& name, int layer, const std::string& registeredBy, Wire wire);
  // Runs the wiring of every registered subsystem that has not run yet, lower layers first.
  static void WireAll();
  // Whether `name` is registered and its wiring has run.
  static bool IsWired(const std::string& name);
};

}  // namespace DH
