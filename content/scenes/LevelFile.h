#pragma once
// The level files of content/levels/: one readable text file per level scene ("Lvl_19.level" for
// the scene "Lvl_19"), one statement a line, '#' starting a comment. Distances and heights are in
// metres; x = 0 is the start line, where the rover's grid stands centred.
//
//   level 19                      the level id (a Level::LevelName value; must match the name)
//   top 30 / bottom -20           the critical altitudes (metres)
//   friction 0.9                  the ground's grip
//   sky NAME, sky-object NAME     background sprites (Art/backgrounds.json)
//   layer1 NAME NAME ... layer3   the middle layers' plain and sliced sprites
//   ground-colour RRGGBB RRGGBB   the ground's fill and its top edge
//   from X Y                      where the ground begins
//   flat L | slope L RISE | hills L HEIGHT COUNT | jump L HEIGHT | step RISE | point DX DY
//                                 ground pieces, each going on from where the last ended
//   gap L [RISE]                  a hole of L metres; the ground goes on beyond it
//   checkpoint X                  a checkpoint on the ground at X
//   finish X                      the finish flag (exactly one)
//   coin X [H] [VALUE]            a coin H metres above the ground (default 1), worth 1, 3 or 5
//   dropbox X [H] | battery X [H] a drop box of coins, an energy battery
//   event-loot KIND X [H]         a seasonal event's pickup H metres above the ground (default
//                                 1): token, pumpkin, candy, halloween-box-1 or halloween-box-2
//   hazard KIND X                 a hazard's place
//   rover-part ROW COL TYPE [ROT] the level's reference rover, cell by cell (the cabin once, at
//                                 its lower-left cell)
//   rover-level TYPE LEVEL        the upgrade level the reference rover's parts of TYPE have
//   rover-jet FROM TO             where the level checker lights the reference rover's jets and
//                                 where it drops them (metres of the run)
//   snowfall MIN MAX              snow falling from the top of the view, MIN flakes a second at
//                                 rest and MAX at 120 km/h
//   snow X L                      soft snow over the ground from X for L metres: the rover sinks
//                                 into it by half a metre and is slowed down while inside
//   lightning PAUSE-MIN PAUSE-MAX flashes of lightning in the sky, seconds apart
//   airship                       an airship drifting in the sky
#include <optional>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/math.h"

namespace DH::Content {

struct LevelFile {
  struct Piece {
    std::vector<Engine::Vector2> points;  // metres, left to right
  };
  struct Spot {
    std::string kind;
    float x = 0;
    float height = 0;
    int line = 0;
    int value = 1;  // a coin's worth
  };
  struct PartLevel {
    CoreDataShop::PartType type = CoreDataShop::PartType::None;
    int level = 0;
  };

  std::string path;
  int levelId = 0;
  float top = 30, bottom = -20;
  float friction = 0.9f;
  std::string sky = "sky_day", skyObject = "sun";
  std::string layers[3][2] = {{"dune", "dune"}, {"dune", "dune"}, {"dune", "dune"}};
  Engine::Color groundColour = Engine::Color::FromRGBA(0xC98B4AFF);
  Engine::Color edgeColour = Engine::Color::FromRGBA(0x8A5A2EFF);
  std::vector<Piece> ground;
  std::vector<float> checkpoints;
  float finish = 0;
  std::vector<Spot> loot;
  std::vector<Spot> hazards;
  CoreData::CarConstructor::Zone rover{};
  bool hasRover = false;
  std::vector<PartLevel> roverLevels;
  // Where the checker's driver lights the jets (a one-shot booster: once lit it burns until the
  // next press drops it) and drops them; negative when the reference drive lights none.
  float jetFrom = -1, jetTo = -1;
  // Decoration: snow (flakes a second at rest and at 120 km/h; none when the maximum is 0),
  // lightning (the pause's range in seconds; none when 0) and the airship.
  float snowMin = 0, snowMax = 0;
  struct SnowField {
    float x = 0, length = 0;
  };
  std::vector<SnowField> snowFields;
  float lightningMin = 0, lightningMax = 0;
  bool airship = false;

  // The ground's height at x (metres), or none over a gap or beyond the ends.
  std::optional<float> GroundAt(float x) const;
  // The highest ground between x0 and x1.
  float HighestGround(float x0, float x1) const;
  // The scene name for a level id.
  static std::string SceneName(int levelId) { return "Lvl_" + std::to_string(levelId); }
};

// Reads a level file; on failure, none and "PATH:LINE: reason" in `error`.
std::optional<LevelFile> ReadLevelFile(const std::string& path, std::string& error);
std::optional<LevelFile> ParseLevelText(const std::string& text, const std::string& path, std::string& error);

// The folder of the level files (the content folder's "levels"), and the file of a scene.
std::string LevelFolder();
std::string LevelFilePath(const std::string& sceneName);

}  // namespace DH::Content
