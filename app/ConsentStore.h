#pragma once
// The stored settings while the player's consent to the privacy policy is asked: the game program
// keeps them in memory until the player confirms, so a first start that ends without a confirm
// leaves no profile behind (and a device identifier made meanwhile lives in a folder of its own,
// removed at the end). On the confirm everything held goes to the settings file at once.
namespace DH::App {

// Opens the stored settings for a run. `acceptedBefore`: the operator has accepted the policy
// for this environment (automation, tests), so nothing is asked.
void OpenStoredSettings(bool acceptedBefore);
// At the end of the run: what was held for a consent never given is dropped.
void EndStoredSettings();

}  // namespace DH::App
