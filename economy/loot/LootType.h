#pragma once
// The kinds of loot on the track. Each value is also the sprite id of the kind's icon in the loot
// sprite collection. BaseLoot::LootType names this enumeration.
namespace DH {

enum class BaseLootType : int {
  Money00 = 67,        // opened drop box / plain coin icon; no reward of its own
  Money01 = 176,       // small coin
  Money03 = 177,       // medium coin
  Money05 = 5,         // large coin
  Battary = 69,        // energy battery
  DropBox = 68,        // drop box with coins
  Pumpkin = 89,        // special-event pumpkin
  Token = 108,         // Christmas token
  HalloweenBox1 = 323, // Halloween box, first weight table
  HalloweenBox2 = 322, // Halloween box, second weight table
  Candy = 598,         // candy (hides itself)
};

}  // namespace DH
