#pragma once
// The race scene's own dialogs, built by code: the level-end dialog with its continue panel and
// the pause dialog.
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashLevelEnded;
namespace UI {
class SplashPause;
}
}  // namespace DH

namespace DH::Content {

// Builds the level-end dialog (inactive) and binds it into the registry.
SplashLevelEnded* BuildLevelEndedDialog(SplashController* registry);
// Builds the pause dialog (inactive) and binds it into the registry.
UI::SplashPause* BuildPauseDialog(SplashController* registry);

}  // namespace DH::Content
