#pragma once
// The sound a button or a card plays when it is clicked. The audio registers who plays it at
// start, so that the framework's controls sound without knowing the audio manager; without it
// a click is silent.
#include <string>

#include "ui/util/AudioClipNameID.h"

namespace DH::UI {

class ClickSound {
 public:
  using Player = void (*)(AudioClipNameID id);
  static bool Register(const std::string& owner, Player play);
  static void Play(AudioClipNameID id);
};

}  // namespace DH::UI
