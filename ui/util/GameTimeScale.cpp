/*
 * Routes reads and writes of the time scale to a registered table of functions, or to the engine's
 * time when there is none.
 */
#include "ui/util/GameTimeScale.h"

#include "platform/time.h"
#include "ui/util/Hook.h"

namespace DH::UI {

namespace {
Hook<const GameTimeScale>& GameTimeScaleHook() {
  static Hook<const GameTimeScale> hook("game time scale");
  return hook;
}
}  // namespace

bool GameTimeScale::Register(const std::string& owner, const GameTimeScale* entry) {
  return GameTimeScaleHook().Set(owner, entry);
}

float GameTimeScale::Get() {
  const GameTimeScale* entry = GameTimeScaleHook().get();
  // Get and Set each check their own pointer, so a table that fills only one of them leaves the
  // other to the engine.
  return entry && entry->get ? entry->get() : Engine::Time::timeScale();
}

void GameTimeScale::Set(float scale) {
  const GameTimeScale* entry = GameTimeScaleHook().get();
  if (entry && entry->set)
    entry->set(scale);
  else
    Engine::Time::SetTimeScale(scale);
}

}  // namespace DH::UI
