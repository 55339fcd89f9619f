#pragma once
// What the sync hands the race at start: the profile check after the tutorial, the planet boards'
// entries and the day's tournament.
namespace DH {
void RegisterSyncRaceEntries();
}  // namespace DH
