#pragma once
// All sound of the game.
#include <cstdint>
#include <map>

#include "core/boot/PersistentService.h"
#include "core/boot/SceneSwitcher.h"
#include "core/context/GameContext.h"
#include "platform/time.h"

namespace DH {

class AudioManager : public PersistentService<AudioManager> {
 public:
  struct Live;  // what changes while the game runs
  enum class ClipNameID : int {
    Click_base = 50000,
    Click_getpart = 50002,
    Click_putpart = 50003,
    Click_sold = 50004,
    Loot_checkpoint = 50006,
    Loot_newrecord = 50009,
    Part_crash = 50011,
    Part_explosion = 50013,
    Part_otherHitGround = 50019,
    Part_smithersHit = 50022,
    Part_wheelgroundHit = 50023,
    UI_LevelEndFinish = 50025,
  };
  enum class SpecialAudioEffect : int { BoostFx = 0, FlightFx = 1, MotorFx = 2 };
  static void InitAudio(const Engine::Template& t) { Init(t); }
  // Plays the effect once; nothing without the audio manager or while a faded scene change runs.
  // Until sound output exists an effect counts as playing for the frame it was started in.
  static void PlayFx(ClipNameID clip) {
    if (!Instance() || SceneSwitcher::CrossFadeActive()) return;
    startedInFrame_()[static_cast<int>(clip)] = Engine::Time::frameCount();
  }
  static bool IsFxActive(ClipNameID clip) {
    if (!Instance()) return false;
    auto it = startedInFrame_().find(static_cast<int>(clip));
    return it != startedInFrame_().end() && it->second == Engine::Time::frameCount();
  }
  // A hit: a force of -1 plays the clip at its own volume, any other force is its loudness and
  // below 10 the clip stays silent. It counts as playing like PlayFx.
  static void PlayHitFx(ClipNameID clip, float force) {
    if (force != -1 && !(force >= 10)) return;
    PlayFx(clip);
  }
  // Boosts and flight sounds wait for sound output; until then they do nothing.
  static void PlaySpecialFx(SpecialAudioEffect) {}
  static void StopSpecialFx(SpecialAudioEffect) {}
  // The driving sounds (motor, turbo) are on: the race turns them on while it runs.
  struct ControlFx {
    bool enabled = false;
  };
  static bool controlFxAudioEnabled() { return Ctx<ControlFx>().enabled; }
  static void StartControlFxAudio() {
    if (Instance() && !controlFxAudioEnabled()) Ctx<ControlFx>().enabled = true;
  }
  static void StopControlFxAudio() {
    if (Instance() && controlFxAudioEnabled()) Ctx<ControlFx>().enabled = false;
  }

 private:
  static std::map<int, std::int64_t>& startedInFrame_();
};

struct AudioManager::Live {
  std::map<int, std::int64_t> startedInFrame_{};
};

inline auto AudioManager::startedInFrame_() -> std::map<int, std::int64_t>& { return DH::Ctx<Live>().startedInFrame_; }

}  // namespace DH
