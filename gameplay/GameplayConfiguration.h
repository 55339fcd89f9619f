#pragma once
// What the race hands the configuration's loader at start: the loader of the planet table and the
// apply step of the configuration's planets.
namespace DH {

void RegisterGameplayConfiguration();

}  // namespace DH
