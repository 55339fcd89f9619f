/*
 * Holds the process-wide consent switch with its two storage callbacks, and passes hold and commit
 * on to them while the gate is enabled.
 */
#include "core/boot/ConsentGate.h"

#include "core/profile/PrefsPresets.h"
#include "platform/context.h"
#include "platform/prefs.h"

namespace DH {

namespace {
// The program's choice at start, the same for every game context of the process.
struct GateSetting {
  bool enabled = false;
  ConsentGate::Store store;
};
GateSetting& Setting() {
  static GateSetting s;
  return s;
}
struct GateLive {
  Engine::Event<> confirmed;
};
}  // namespace

void ConsentGate::Enable(Store store) {
  Setting().enabled = true;
  Setting().store = std::move(store);
}
// Drops the callbacks along with the switch and calls neither of them.
void ConsentGate::Disable() { Setting() = GateSetting{}; }
bool ConsentGate::Enabled() { return Setting().enabled; }
bool ConsentGate::Needed() {
  // The default of 0 makes a setting that was never stored count as not accepted.
  return Setting().enabled && Engine::Prefs::GetInt(PrefsPresets::PrivacyPolicy, 0) != 1;
}
void ConsentGate::Hold() {
  if (Setting().enabled && Setting().store.hold) Setting().store.hold();
}
void ConsentGate::Commit() {
  if (Setting().enabled && Setting().store.commit) Setting().store.commit();
}
// Belongs to the game context, unlike the switch, so a fresh context starts with its own event.
Engine::Event<>& ConsentGate::Confirmed() { return Ctx<GateLive>().confirmed; }

}  // namespace DH
