#pragma once
// What progression hands the boot and the outside services at start: the trophy and Halloween
// activity managers and the dialog queue, the daily challenge a notification starts, the
// experience of owned content, the new player's closed dialog queue, and the notifications of
// the challenges, the game events and the seasonal events.
namespace DH {

void RegisterProgressionBoot();

}  // namespace DH
