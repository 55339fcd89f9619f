#pragma once
// What the content hands the rover at start: the driving copies of the parts.
namespace DH {
void RegisterContentRaceEntries();
}  // namespace DH
