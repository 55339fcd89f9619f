/*
 * Registers the wiring function of each subsystem in a fixed order, then has Subsystems::WireAll
 * run them, once per process however often WireSubsystems is called.
 */
#include "app/Wiring.h"

#include <mutex>

#include "content/Wiring.h"
#include "core/Wiring.h"
#include "core/boot/Subsystems.h"
#include "economy/Wiring.h"
#include "gameplay/Wiring.h"
#include "menu/Wiring.h"
#include "minigames/Wiring.h"
#include "progression/Wiring.h"
#include "services/Wiring.h"
#include "sync/Wiring.h"
#include "ui/Wiring.h"
#include "vehicle/Wiring.h"

namespace DH::App {

void WireSubsystems() {
  static std::once_flag once;
  // A caller that arrives while another is still wiring waits here until that is done.
  std::call_once(once, [] {
    // Bottom up, as the folders stand (docs/architecture.md).
    struct Entry {
      const char* name;
      Subsystems::Wire wire;
    };
    const Entry subsystems[] = {
        {"ui", &WireUi},           {"core", &WireCore},         {"services", &WireServices},
        {"economy", &WireEconomy}, {"vehicle", &WireVehicle},   {"gameplay", &WireGameplay},
        {"progression", &WireProgression}, {"minigames", &WireMinigames}, {"sync", &WireSync},
        {"menu", &WireMenu},       {"content", &WireContent},
    };
    // The row's position is its layer, from ui at 0 to content at 10, so moving a row renumbers
    // its neighbours.
    int layer = 0;
    for (const Entry& e : subsystems) Subsystems::Register(e.name, layer++, "app", e.wire);
    Subsystems::WireAll();
  });
}

}  // namespace DH::App
