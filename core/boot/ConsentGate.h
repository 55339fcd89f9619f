#pragma once
// The player's consent to the privacy policy, asked before anything of the profile is stored.
// The game program turns the gate on at start (tests that build scenes in the process leave it
// off, and so boot at once); while it is on and the stored "PrivacyPolicy" is not 1, the boot
// screen shows the consent dialog and goes on only once the player confirms. Until then the
// program holds the stored settings in memory: a player who leaves without confirming has stored
// nothing, and is asked again at the next start.
#include <functional>

#include "platform/events.h"

namespace DH {

class ConsentGate {
 public:
  struct Store {
    // Keeps every later change in memory, after the changes so far are saved.
    std::function<void()> hold;
    // Writes what is held to the settings file and saves from then on as usual.
    std::function<void()> commit;
  };
  static void Enable(Store store);
  static void Disable();
  static bool Enabled();
  // The gate is on and the player has not (or no longer) accepted the policy.
  static bool Needed();
  static void Hold();
  static void Commit();
  // Raised when the player confirms the accepted policy (the consent dialog's confirm).
  static Engine::Event<>& Confirmed();
};

}  // namespace DH
