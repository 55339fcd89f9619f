#pragma once
// The level scenes built from the level files: the ground as chain colliders and a drawn strip,
// the start, checkpoints, the finish flag, loot and hazard places, the background set and the
// scene's level configuration and initialiser.
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/LevelFile.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace DH::Content {

// Physics and drawing layers of the race scene.
constexpr int kUiLayer = 5;          // drawn by the interface camera only
constexpr int kBackgroundLayer = 8;  // drawn by the background camera only
constexpr int kGroundLayer = 14;     // the drawn ground: the race camera and the minimap's

// The drawn ground of a level: each piece filled down to the level's floor, with its top edge.
class GroundRenderer : public Engine::Renderable {
 public:
  std::vector<std::vector<Engine::Vector2>> pieces;  // world units
  float floorY = -60;
  float edgeThickness = 0.45f;
  Engine::Color fill{0.79f, 0.55f, 0.29f, 1};
  Engine::Color edge{0.54f, 0.35f, 0.18f, 1};
  void Submit(Engine::Renderer& renderer) override;
};

// A place the level keeps for a pick-up or a hazard (the kind and where it stands).
class LevelSpot : public Engine::Component {
 public:
  std::string kind;
};

// The background sprite table.
std::shared_ptr<Engine::SpriteCollection> BackgroundSprites();

// Registers a scene for every level file of the content's level folder, and the check the level
// loader runs before it loads one.
void RegisterLevelScenes();
// Every level file's scene name, sorted by level id.
std::vector<std::string> LevelSceneNames();
// Builds the level scene of `file` into the scene being built; the rover's grid is placed over
// the start when the race scene has a rover builder.
void BuildLevelScene(const LevelFile& file);

// Where the rover's grid cell (0, 0) stands for a level (world units), and the restart area of a
// checkpoint at x metres relative to it (what the rover builder adds when it rebuilds there).
Engine::Vector3 GridOriginFor(const LevelFile& file);
Engine::Vector3 RestartOffsetFor(const LevelFile& file, float checkpointX);
// The level's ground pieces in metres as the race builds them: the file's pieces, the last one
// going on flat well behind the finish and ending in a bank, so a rover rolling on under the
// level-end dialog stays on the ground.
std::vector<std::vector<Engine::Vector2>> LevelGroundWithRunOut(const LevelFile& file);

}  // namespace DH::Content
