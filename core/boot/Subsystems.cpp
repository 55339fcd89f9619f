/*
 * Collects the program's subsystems by name and runs the wiring of those not yet wired, bottom
 * layer first.
 */
#include "core/boot/Subsystems.h"

#include <algorithm>
#include <vector>

#include "platform/registry.h"

namespace DH {

namespace {
struct SubsystemEntry {
  int layer = 0;
  std::string registeredBy;
  Subsystems::Wire wire = nullptr;
  bool wired = false;
};
// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<std::string, SubsystemEntry>& Table() {
  static Engine::Registry<std::string, SubsystemEntry> table("subsystem");
  return table;
}
}  // namespace

bool Subsystems::Register(const std::string& name, int layer, const std::string& registeredBy, Wire wire) {
  return Table().Add(name, registeredBy, SubsystemEntry{layer, registeredBy, wire, false});
}

void Subsystems::WireAll() {
  std::vector<std::pair<int, std::string>> order;
  for (const auto& [name, entry] : Table()) order.emplace_back(entry.value.layer, name);
  // Pairs compare by layer and then by name, so (1, "b") runs before (2, "a"), and one layer runs
  // alphabetically.
  std::sort(order.begin(), order.end());
  for (const auto& [layer, name] : order) {
    SubsystemEntry* entry = Table().Find(name);
    if (!entry || entry->wired) continue;
    // Marked before the call, so a wiring function that calls `WireAll` again does not start
    // itself twice.
    entry->wired = true;
    if (entry->wire) entry->wire();
  }
}

bool Subsystems::IsWired(const std::string& name) {
  const SubsystemEntry* entry = Table().Find(name);
  return entry && entry->wired;
}

}  // namespace DH
