#pragma once
// The dialogs of the progression as an editor would have made them: the level-up dialog, the
// trophy task notification, the trophy task list and reward dialogs, and the information dialogs
// of a seasonal event and of a game event, bound into a scene's dialog registry.
#include <memory>

#include "platform/sprites.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Content {

// The trophy pictures (one sprite per trophy id).
std::shared_ptr<Engine::SpriteCollection> TrophySprites();

// Builds the progression's dialogs under the registry's scene and binds them into it.
void BuildProgressionDialogs(SplashController* registry);

}  // namespace DH::Content
