#pragma once
// What the race hands the boot and the outside services at start: the new player's first race
// (the planet mode on the tutorial planet) and what the audio manager hears of the race.
namespace DH {

void RegisterGameplayBoot();

}  // namespace DH
