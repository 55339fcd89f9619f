#pragma once
// Level ids and kinds. A planet's id is its LevelName value, and stored records are keyed by it.
namespace DH {

struct Level {
  enum class LevelName : int {
    None = 0,
    Polygon = 1000,
    SpecialEvent = 9000,
    Tournament = 8000,
    Earth = 1,
    Mars = 2,
    PSO318 = 3,
    Charon = 4,
    Cyber931 = 5,
    Mercury = 6,
    Pandora = 7,
    Venus = 8,
    Moon = 9,
    Uranus = 10,
    Neptune = 11,
    Polaris = 12,
    Steamcraft = 13,
    Enceladus = 15,
    Comet = 16,
    HalloweenPlanet = 17,
    XmasPlanet = 18,
    Tutorial = 19,
  };
  enum class LevelType : int { None = 0, Simple = 1, SpecialEvent = 2, Moons = 3, Comets = 4, Asteroids = 5, Tournament = 7 };
};

}  // namespace DH
