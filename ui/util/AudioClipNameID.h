#pragma once
// The sound ids of the audio manager. They stand below it because the framework's buttons and
// cards name the sound of their click; the audio manager plays them.
namespace DH {

// The sound ids (`AudioManager::ClipNameID`): music from 10000, effects from 50000 (50026 is not
// used; 50028 on are the game's own additions).
enum class AudioClipNameID : int {
  MenuOST_1 = 10000,
  MenuOST_2 = 10001,
  MenuOST_3 = 10002,
  ConstructorOST_1 = 20000,
  GameOST_1 = 30000,
  GameOST_2 = 30001,
  GameOST_3 = 30002,
  TournamentOST_1 = 40000,
  Click_base = 50000,
  Click_clothes = 50001,
  Click_getpart = 50002,
  Click_putpart = 50003,
  Click_sold = 50004,
  Loot_battary = 50005,
  Loot_checkpoint = 50006,
  Loot_coins = 50007,
  Loot_dropbox = 50008,
  Loot_newrecord = 50009,
  Part_boost = 50010,
  Part_crash = 50011,
  Part_energylow = 50012,
  Part_explosion = 50013,
  Part_hithead = 50014,
  Part_metallbox = 50015,
  Part_motorA = 50016,
  Part_motorB = 50017,
  Part_motorC = 50018,
  Part_otherHitGround = 50019,
  Part_otherHitPart = 50020,
  Part_sleightBell = 50021,
  Part_smithersHit = 50022,
  Part_wheelgroundHit = 50023,
  UI_LevelEndFail = 50024,
  UI_LevelEndFinish = 50025,
  Part_energylowlong = 50027,
  // Our own: the pointer ticking over the roulette's sectors while the wheel turns.
  UI_RouletteSpin = 50028,
};

}  // namespace DH
