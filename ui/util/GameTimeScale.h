#pragma once
// The game time scale as the dialogs stop and restore it. The core state registers its own
// reading and setting at start (`CoreDataOptions::GameTimeScale`, whose setting is refused while
// advertising holds the scale), so that the dialogs go through it without knowing it; without
// them the engine's time scale is read and set as it is.
#include <string>

namespace DH::UI {

struct GameTimeScale {
  float (*get)();
  void (*set)(float scale);

  static bool Register(const std::string& owner, const GameTimeScale* entry);
  static float Get();
  static void Set(float scale);
};

}  // namespace DH::UI
