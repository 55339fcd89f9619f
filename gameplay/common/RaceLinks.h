#pragma once
// What the race's dialogs reach of the on-track loot and of the advertising mediation: the switch
// that lets pickups be collected, the restore of the batteries after a continue, and the
// mediation's reward and video-ended notices.
#include "core/context/GameContext.h"
#include "platform/events.h"

namespace DH::RaceLinks {

struct Live {
  bool lootEnabled = true;
  Engine::Event<> adRewardedSuccess;
  Engine::Event<int> adVideoFinished;
  int batteriesRestored = 0;
};

// Pickups can be collected (the pause and level-end dialogs switch it off while open).
inline bool LootEnabled() { return Ctx<Live>().lootEnabled; }
inline void SetLootEnabled(bool on) { Ctx<Live>().lootEnabled = on; }
// Puts the collected batteries of the level back, collectable again.
inline void RestoreBatteries() { ++Ctx<Live>().batteriesRestored; }
inline int BatteriesRestored() { return Ctx<Live>().batteriesRestored; }
// A rewarded video was watched to the end; an ad video ended (with its kind).
inline Engine::Event<>& AdRewardedSuccess() { return Ctx<Live>().adRewardedSuccess; }
inline Engine::Event<int>& AdVideoFinished() { return Ctx<Live>().adVideoFinished; }

}  // namespace DH::RaceLinks
