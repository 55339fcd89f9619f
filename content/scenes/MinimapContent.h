#pragma once
// The race screen's minimap as an editor would have placed it: under the pause button at the top
// right, the quad that shows the level's picture (its own dark backing), the rover, checkpoint and
// finish icons, and the camera that renders the level's ground once per race.
#include "platform/object.h"

namespace DH {
class Minimap;
}

namespace DH::Content {

DH::Minimap* BuildMinimap(Engine::Transform* upperRight);

}  // namespace DH::Content
