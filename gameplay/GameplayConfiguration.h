#pragma once
// What the race hands the configuration's loader at start: the loader of the planet table and the
// apply steps of the configuration's planets and garage slots.
namespace DH {

void RegisterGameplayConfiguration();

}  // namespace DH
