/*
 * Holds the player in a function-local static, built on first use, so Register can run even during
 * another file's static initialisation.
 */
#include "ui/widgets/ClickSound.h"

#include "ui/util/Hook.h"

namespace DH::UI {

namespace {
Hook<void(AudioClipNameID)>& ClickSoundHook() {
  static Hook<void(AudioClipNameID)> hook("button click sound");
  return hook;
}
}  // namespace

bool ClickSound::Register(const std::string& owner, Player play) { return ClickSoundHook().Set(owner, play); }

void ClickSound::Play(AudioClipNameID id) {
  if (auto* play = ClickSoundHook().get()) play(id);
}

}  // namespace DH::UI
