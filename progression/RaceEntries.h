#pragma once
// What the progression hands the rover, the run and the race at start: experience, the level-up
// dialog and trophy notices, the challenge modes' rules and figures, the seasonal and game events.
namespace DH {
void RegisterProgressionRaceEntries();
}  // namespace DH
