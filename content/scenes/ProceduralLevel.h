#pragma once
// The generated level "Tourney_1": its scene file content/levels/Tourney_1.procedural (the
// backdrop, the altitude bounds, the ground's grip and colours, the reference rover and how many
// regions of each kind the drawn track has) and its region templates, one file a region under
// content/levels/regions/easy, medium and hard. A region file is a level file without start,
// finish and backdrop: its ground begins at its left edge at height 0 (`from 0 0`) and ends at
// height 0, and its length is where the ground ends. The templates of a set are numbered in the
// order of their file names; the first easy one is the start region, where the rover's grid stands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/LevelFile.h"
#include "gameplay/level/LevelConstructor.h"

namespace DH::Content {

inline constexpr const char* kProceduralScene = "Tourney_1";

struct RegionFile {
  std::string path, name;  // name: the file name without ".region"
  PartOfLevel::LevelDifficult difficulty = PartOfLevel::LevelDifficult::None;
  float length = 0;  // metres
  LevelFile level;   // ground, loot and hazards in metres from the region's left edge
};

struct ProceduralScene {
  LevelFile settings;  // backdrop, bounds, grip, colours, decoration and the reference rover
  int countEasy = 3, countMedium = 3, countHard = 3;
  std::vector<RegionFile> easy, medium, hard;
  // Why the scene cannot be built (a pool without enough regions, a scene file that does not
  // read); empty when it can.
  std::string refusal;
};

// Where the start region's left edge lies, metres from the start line.
inline constexpr float kStartRegionLeft = -40;

// Reads a region file of the given kind; on failure none and "PATH:LINE: reason" in `error`.
std::optional<RegionFile> ParseRegionText(const std::string& text, const std::string& path,
                                          PartOfLevel::LevelDifficult difficulty, std::string& error);
// Reads the scene file and its region pools from the content's level folder. A region file that
// does not read is left out, with "PATH:LINE: reason" in the log when `logBadRegions`.
ProceduralScene ReadProceduralScene(bool logBadRegions);

// One region of a laid track.
struct LaidRegion {
  int index = 0;       // in the track
  int templateId = 0;  // the template's number: easy, then medium, then hard
  std::string name;
  PartOfLevel::LevelDifficult difficulty = PartOfLevel::LevelDifficult::None;
  float left = 0, length = 0;  // metres
};
struct LaidLevel {
  std::vector<LaidRegion> regions;
  // The track as one level: the regions' ground joined (metres), their loot and hazards, the
  // scene's settings, and its finish at the end of the last region.
  LevelFile file;
};

// Lays the first `regionCount` regions of the track that `seed` draws, as the level lays them
// when it loads; none with the reason when the scene cannot be built.
std::optional<LaidLevel> LayProceduralLevel(const ProceduralScene& scene, std::int32_t seed, int regionCount,
                                            std::string& error);
// The same from the content's scene file and regions.
std::optional<LaidLevel> LayProceduralLevel(std::int32_t seed, int regionCount, std::string& error);

// Registers the scene "Tourney_1" when its scene file exists.
void RegisterProceduralScenes();
// The level loader's check of the scene: false with the reason when it cannot be built.
bool CheckProceduralScene(std::string& error);

}  // namespace DH::Content
