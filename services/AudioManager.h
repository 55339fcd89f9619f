#pragma once
// All sound of the game.
#include "core/boot/PersistentService.h"

namespace DH {

class AudioManager : public PersistentService<AudioManager> {
 public:
  enum class ClipNameID : int {
    Click_base = 50000,
    Click_getpart = 50002,
    Click_putpart = 50003,
    Part_crash = 50011,
    Part_explosion = 50013,
    Part_otherHitGround = 50019,
    Part_smithersHit = 50022,
    Part_wheelgroundHit = 50023,
  };
  enum class SpecialAudioEffect : int { BoostFx = 0, FlightFx = 1, MotorFx = 2 };
  static void InitAudio(const Engine::Template& t) { Init(t); }
  static void PlayFx(ClipNameID) {}
  static bool IsFxActive(ClipNameID) { return false; }
  static void PlayHitFx(ClipNameID, float) {}
  static void PlaySpecialFx(SpecialAudioEffect) {}
  static void StopSpecialFx(SpecialAudioEffect) {}
};

}  // namespace DH
