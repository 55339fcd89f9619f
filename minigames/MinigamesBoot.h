#pragma once
// What the mini-games hand the outside services at start: the notification of the next free spin.
namespace DH {

void RegisterMinigamesBoot();

}  // namespace DH
