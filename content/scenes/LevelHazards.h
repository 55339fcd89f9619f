#pragma once
// The hazards and action objects a level file places ("hazard KIND X"), built as the level's
// scene objects drawn from shapes.
#include "content/scenes/LevelFile.h"
#include "platform/object.h"

namespace DH::Content {

// Builds the hazard of each spot under the level's obstacle container (the spots' objects).
void BuildHazards(Engine::GameObject* obstacles, const LevelFile& file);

}  // namespace DH::Content
