#pragma once
// What the economy hands the run at start: the money a run earns is credited here.
namespace DH {
void RegisterEconomyRaceEntries();
}  // namespace DH
