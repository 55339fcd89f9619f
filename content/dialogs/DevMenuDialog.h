#pragma once
// The developer menu as an editor would have laid it out: a wide panel whose two pages (the
// keypad with the time scale, next free spin and notification test; the switches and the trophy
// giver) scroll sideways under a scrollbar, the frame-rate display and the developer's key-chord
// entry. It rides on `camera` when one is given, so it shows over whichever page is in view.
#include "platform/object.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Content {

// Builds the menu and binds it into the registry; returns the frame-rate display's object, which
// the caller puts on its interface layer.
Engine::GameObject* BuildDevMenu(SplashController* registry, Engine::Transform* camera);

}  // namespace DH::Content
