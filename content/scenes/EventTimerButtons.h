#pragma once
// The build screen's countdown buttons of a running seasonal event and of the game event in
// force, at the screen's upper right; the race controller shows them while their event runs.
#include "platform/object.h"

namespace DH {
class GameController;
}

namespace DH::Content {

void BuildEventTimerButtons(Engine::Transform* buildScreen, GameController* controller);

}  // namespace DH::Content
