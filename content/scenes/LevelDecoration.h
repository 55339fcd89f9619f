#pragma once
// The decoration a level file asks for: snow falling from the top of the view, lightning in the
// sky and an airship drifting over the race.
#include "content/scenes/LevelFile.h"
#include "platform/object.h"

namespace DH::Content {

// Builds the decoration of `file` under `art` (or, for what rides with the view, under the race
// camera when there is one).
void BuildLevelDecoration(Engine::GameObject* art, const LevelFile& file);

}  // namespace DH::Content
