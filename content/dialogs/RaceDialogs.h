#pragma once
// The race scene's own dialogs, built by code: the level-end dialog.
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashLevelEnded;
}

namespace DH::Content {

// Builds the level-end dialog (inactive) and binds it into the registry.
SplashLevelEnded* BuildLevelEndedDialog(SplashController* registry);

}  // namespace DH::Content
