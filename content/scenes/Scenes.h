#pragma once
// The scenes an editor would have made, built by code and registered by name and build index.
#include <memory>

namespace Engine {
class SpriteCollection;
}

namespace DH::Content {

void RegisterScenes();
// The interface sprite table (placeholder art drawn from shapes).
std::shared_ptr<Engine::SpriteCollection> UiSprites();

}  // namespace DH::Content
