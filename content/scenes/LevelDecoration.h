#pragma once
// The decoration a level file asks for: snow falling from the top of the view, lightning in the
// sky and an airship drifting over the race.
#include "content/scenes/LevelFile.h"
#include "platform/object.h"

namespace DH::Content {

// Builds the decoration of `file` under `art` (or, for what rides with the view, under the race
// camera when there is one).
void BuildLevelDecoration(Engine::GameObject* art, const LevelFile& file);

// The soft snow the file lays over its ground (`snow X L`), under the level's ground container:
// the snow's outline half a metre deep over the ground, the firm ground under it, its drawing and
// the snow it throws up.
void BuildSnowFields(Engine::GameObject* planes, const LevelFile& file);

}  // namespace DH::Content
